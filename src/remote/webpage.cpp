/*
 * Supplies the browser's remote control as one self-contained HTML page, with its styles and
 * script inside, so that no second request is needed for either. In the browser, the script first
 * settles the token, then load() fetches presets, effects, sequences and the state in turn and
 * builds the buttons, and lastly listen() opens the WebSocket. From then on show() redraws the
 * header and the marks at each state event. A button only posts its call; what it changed comes
 * back through the events, not through the reply.
 */
#include "remote/webpage.h"

QByteArray WebRemotePage()
{
    // In a raw string the backslashes of the CSS escapes reach the browser as typed; the text must
    // not contain the closing delimiter, a parenthesis, PAGE and a quote. A token in the address's
    // fragment wins over the stored one, is stored, and is then removed from the address bar. A
    // 401 shows the token field and ends load() before listen(); entering a token runs load()
    // again. A closed socket, also one that never opened, is tried again after two seconds. Every
    // POST has a JSON body, "{}" when there is nothing to say.
    return QByteArrayLiteral(R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Panomura remote</title>
<style>
:root { color-scheme: dark; font-family: system-ui, sans-serif; }
body { margin: 0; background: #1b1e23; color: #e8e8e8; }
header { padding: .6rem 1rem; background: #2a2f36; display: flex; flex-wrap: wrap; gap: .4rem 1.2rem; align-items: baseline; overflow-wrap: anywhere; }
header h1 { font-size: 1.1rem; margin: 0; }
.badge { padding: .1rem .5rem; border-radius: .8rem; background: #555; font-size: .85rem; }
.badge.on { background: #2e7d32; } .badge.off { background: #b71c1c; }
main { padding: .5rem 1rem 2rem; display: grid; gap: 1rem; grid-template-columns: repeat(auto-fit, minmax(min(18rem, 100%), 1fr)); }
section { min-width: 0; background: #252a31; border-radius: .5rem; padding: .6rem .8rem; }
h2 { font-size: 1rem; margin: .2rem 0 .6rem; color: #9ecbff; }
.grid { display: grid; grid-template-columns: repeat(4, 1fr); gap: .5rem; }
button { font: inherit; min-height: 3rem; border: 0; border-radius: .4rem; background: #3b4450; color: inherit; padding: .3rem; touch-action: manipulation; }
button:active { background: #5a6676; }
button.stop { background: #8e2424; }
ul { list-style: none; margin: 0; padding: 0; max-height: 18rem; overflow-y: auto; }
li { display: flex; align-items: center; justify-content: space-between; gap: .5rem; padding: .2rem 0; border-bottom: 1px solid #333; }
li .name { flex: 1 1 auto; min-width: 0; overflow-wrap: anywhere; }
li button { flex: none; min-height: 2.4rem; min-width: 4rem; }
li.active { background: #1f3b57; box-shadow: inset .25rem 0 #64b5f6; padding-left: .6rem; }
li.active .name { font-weight: bold; }
li.active .name::before { content: "\25B6\00A0"; color: #64b5f6; }
li.empty { display: block; padding: .6rem 0; color: #9a9a9a; font-style: italic; }
#message { min-height: 1.2rem; padding: 0 1rem; color: #ffb74d; }
#login { display: none; padding: 1rem; }
#login input { font: inherit; width: 22rem; max-width: 90%; }
</style>
</head>
<body>
<header>
  <h1>Panomura</h1>
  <span id="line" class="badge">line</span>
  <span id="queued"></span>
  <span id="effect"></span>
  <span id="sequence"></span>
  <span id="live" class="badge">not live</span>
</header>
<div id="message" role="status"></div>
<div id="login"><label>Token <input id="token" autocomplete="off"></label> <button id="save-token">Use</button></div>
<main>
  <section><h2>Presets</h2><div class="grid" id="presets"></div></section>
  <section><h2>Memories</h2><div class="grid" id="memories"></div></section>
  <section><h2>Layouts</h2><div class="grid" id="layouts"></div>
    <p><button id="refresh">Refresh</button></p></section>
  <section><h2>Effects</h2><ul id="effects"></ul></section>
  <section><h2>Sequences</h2><p><button id="sequence-stop" class="stop">Stop</button> <button id="sequence-run">Run</button></p><ul id="sequences"></ul></section>
</main>
<script>
'use strict';
const hash = new URLSearchParams(location.hash.slice(1));
let token = hash.get('token') || localStorage.getItem('panomura-token') || '';
if (hash.get('token')) {
  localStorage.setItem('panomura-token', token);
  history.replaceState(null, '', location.pathname);
}
const $ = (id) => document.getElementById(id);
function say(text) { $('message').textContent = text || ''; }
function headers(json) {
  const h = {};
  if (json) h['Content-Type'] = 'application/json';
  if (token) h['Authorization'] = 'Bearer ' + token;
  return h;
}
async function call(method, path, body) {
  const response = await fetch('/api/v1/' + path, {
    method, headers: headers(method === 'POST'),
    body: method === 'POST' ? JSON.stringify(body || {}) : undefined,
  });
  if (response.status === 401) { $('login').style.display = 'block'; say('The token is wanted.'); throw new Error('401'); }
  const text = await response.text();
  const data = text ? JSON.parse(text) : {};
  if (!response.ok) { say(data.error || ('Error ' + response.status)); throw new Error(String(response.status)); }
  return data;
}
function act(path, body) { say(''); return call('POST', path, body).catch(() => {}); }
function button(id, text, onClick) {
  const b = document.createElement('button');
  b.id = id; b.textContent = text; b.addEventListener('click', onClick);
  return b;
}
// Names come from files: they go in as text, never as markup.
function fileList(list, items, path, hint) {
  list.replaceChildren();
  if (!items.length) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = hint;
    list.append(li);
  }
  for (const item of items) {
    const li = document.createElement('li');
    li.dataset.name = item.name;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = item.name;
    li.append(name, button(path + ':' + item.name, 'Run', () => act(path, { name: item.name })));
    list.append(li);
  }
}
// Marks the entry listed as `name`, none for null.
function mark(list, name) {
  for (const li of list.children) {
    const on = name != null && li.dataset.name === name;
    li.classList.toggle('active', on);
    if (on) li.setAttribute('aria-current', 'true'); else li.removeAttribute('aria-current');
  }
}
function show(state) {
  const line = state.line;
  $('line').textContent = (line.port || 'no port') + ' ' + line.state;
  $('line').className = 'badge ' + (line.online ? 'on' : 'off');
  $('queued').textContent = line.queuedSeconds > 0.05 ? line.queuedSeconds.toFixed(1) + ' s queued' : '';
  $('effect').textContent = state.effect.name + (state.effect.modified ? ' *' : '');
  const s = state.sequence;
  $('sequence').textContent = s.running ? ('Running' + (s.item ? ': ' + s.entry.trim() : '') +
    (s.secondsLeft !== null ? ' (' + s.secondsLeft + ' s)' : '') + (s.held ? ', held' : '')) : 'Sequence stopped';
  document.body.dataset.running = s.running;
  mark($('effects'), state.effect.listedAs);
  mark($('sequences'), s.running ? s.listedAs : null);
}
let socket = null;
function listen() {
  const protocols = token ? ['panomura', 'bearer.' + token] : [];
  socket = new WebSocket('ws://' + location.host + '/api/v1/events', protocols);
  socket.onopen = () => { $('live').textContent = 'live'; $('live').className = 'badge on'; document.body.dataset.live = 'true'; };
  socket.onmessage = (e) => { const m = JSON.parse(e.data); if (m.event === 'state') show(m.state); };
  socket.onclose = () => {
    $('live').textContent = 'not live'; $('live').className = 'badge off'; document.body.dataset.live = 'false';
    setTimeout(listen, 2000);
  };
}
async function load() {
  const presets = await call('GET', 'presets');
  $('presets').replaceChildren(...presets.presets.map((p) => button('preset-' + p.number, p.name, () => act('preset/' + p.number))));
  const memories = [];
  for (let n = 1; n <= 8; ++n) memories.push(button('memory-' + n, 'M' + n, () => act('memory/' + n)));
  $('memories').replaceChildren(...memories);
  $('layouts').replaceChildren(...presets.layouts.map((l) => button('layout-' + l, l, () => act('layout/' + encodeURIComponent(l)))));
  const effects = await call('GET', 'effects');
  fileList($('effects'), effects.effects, 'effect', 'No .mur files in ' + effects.directory);
  const sequences = await call('GET', 'sequences');
  fileList($('sequences'), sequences.sequences, 'sequence/run', 'No .seq files in ' + sequences.directory);
  show(await call('GET', 'state'));
  document.body.dataset.ready = 'true';
  listen();
}
$('refresh').addEventListener('click', () => act('refresh'));
$('sequence-stop').addEventListener('click', () => act('sequence/stop'));
$('sequence-run').addEventListener('click', () => act('sequence/run'));
$('save-token').addEventListener('click', () => {
  token = $('token').value.trim();
  localStorage.setItem('panomura-token', token);
  $('login').style.display = 'none';
  load().catch(() => {});
});
load().catch(() => {});
</script>
</body>
</html>
)PAGE");
}
