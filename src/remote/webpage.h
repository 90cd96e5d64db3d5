#pragma once

#include <QByteArray>

// The web remote: one page, its style and its script in it, nothing from
// elsewhere. For a phone or a tablet: the presets and memories, the
// layouts, the effects and sequences with run and stop, the line's state,
// kept live by the events.
QByteArray WebRemotePage();
