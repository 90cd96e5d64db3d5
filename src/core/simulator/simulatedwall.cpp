/*
 * Plays the devices at the end of a line, changing their state from received bytes alone.
 * receive() has the decoder cut the bytes into frames, and take() counts each one and passes it on
 * by family if the baud suits. Splitter frames go through m_model first, which also holds the
 * selection, and the outcome is copied into m_splitters; cube commands act on m_cubes directly.
 * Signals announce the changes, so a view need only read the state again.
 */
#include "core/simulator/simulatedwall.h"

SimulatedWall::SimulatedWall(QObject *parent) : QObject(parent) {}

void SimulatedWall::setVerticalLines(int lines)
{
    // Zero or less leaves the last good value. Presets already recalled keep their positions; the
    // new count applies from the next recall on.
    if (lines > 0)
        m_lines = lines;
}

const SplitterState *SimulatedWall::splitter(int address) const
{
    const auto it = m_splitters.find(address);
    return it == m_splitters.end() ? nullptr : &it->second;
}

const CubeState *SimulatedWall::cube(const QByteArray &address) const
{
    // The first match in joining order wins. An empty address finds a cube that is waiting for
    // one.
    for (const CubeState &c : m_cubes) {
        if (c.address == address)
            return &c;
    }
    return nullptr;
}

void SimulatedWall::reset()
{
    // Decoder, model and device lists go together, or an old selection would outlive its splitter.
    // The picture lines and the cubes' baud are settings and stay.
    m_decoder = LineDecoder();
    m_model = SplitterModel(SplitterModel::Fresh::Defaults);
    m_splitters.clear();
    m_cubes.clear();
    m_counts = {};
    m_lastProblem.clear();
    emit cubesChanged();
    emit countsChanged();
}

void SimulatedWall::restartLine()
{
    // What waits of a frame does not go on after the reopening.
    const QList<LineFrame> cut = m_decoder.finish();
    // Devices, their settings and the selection in m_model outlive the reopening; only the decoder
    // starts afresh.
    m_decoder = LineDecoder();
    for (const LineFrame &frame : cut)
        m_counts.unknown += frame.bytes.size();
    if (!cut.isEmpty())
        emit countsChanged();
}

void SimulatedWall::receive(const QByteArray &bytes, qint32 baud)
{
    // Compared as a whole, so that one call emits countsChanged() at most once, however many
    // frames it held.
    const Counts before = m_counts;
    for (const LineFrame &frame : m_decoder.feed(bytes))
        take(frame, baud);
    if (m_counts != before)
        emit countsChanged();
}

void SimulatedWall::take(const LineFrame &frame, qint32 baud)
{
    if (!frame.isFrame()) {
        m_counts.unknown += frame.bytes.size();
        m_lastProblem = frame.meaning;
        return;
    }
    switch (frame.family) {
    case LineFrame::Family::Splitter:
        // A frame at the wrong baud must not reach m_model either, or it could move the selection
        // or change pending values.
        if (baud != SplitterBaud) {
            m_counts.unheard += frame.bytes.size();
            return;
        }
        ++m_counts.frames;
        takeSplitterFrame(frame);
        return;
    case LineFrame::Family::Cube:
        if (baud != m_cubeBaud) {
            m_counts.unheard += frame.bytes.size();
            return;
        }
        ++m_counts.frames;
        takeCubeCommand(frame);
        return;
    case LineFrame::Family::Keypad:
        ++m_counts.keypad;
        return;
    case LineFrame::Family::Other:
        m_counts.unknown += frame.bytes.size();
        return;
    }
}

SplitterState &SimulatedWall::splitterAt(int address)
{
    auto it = m_splitters.find(address);
    if (it != m_splitters.end())
        return it->second;
    SplitterState fresh;
    fresh.address = address;
    // Stored before the signal, so that a slot can already look the splitter up. Map entries do
    // not move when others are added, so the reference returned stays good until reset().
    it = m_splitters.emplace(address, fresh).first;
    emit splitterAdded(address);
    return it->second;
}

std::vector<SplitterState *> SimulatedWall::addressed()
{
    std::vector<SplitterState *> to;
    // "All" means the splitters that have joined so far; it adds none. With nothing selected the
    // list is empty and the frame changes no splitter.
    if (m_model.allSelected()) {
        for (auto &[address, state] : m_splitters)
            to.push_back(&state);
    } else if (m_model.selected() >= 0) {
        to.push_back(&splitterAt(m_model.selected()));
    }
    return to;
}

void SimulatedWall::takeSplitterFrame(const LineFrame &frame)
{
    using Kind = LineFrame::Kind;
    if (frame.kind == Kind::SelectDevice)
        splitterAt(frame.address);
    // The model takes the frame before the switch, so the cases below read its values as they are
    // after the frame.
    m_model.take(frame.bytes);
    switch (frame.kind) {
    case Kind::SelectDevice:
    case Kind::SelectAll:
        return;
    case Kind::Execute:
        for (SplitterState *s : addressed()) {
            const SplitterSettings shown = SettingsOf(m_model.at(s->address).shown);
            // An execute that changes nothing sends no signals. One that does also reports the
            // pending side, because hasPending() compares it with what is shown.
            if (shown == s->shown)
                continue;
            s->shown = shown;
            emit splitterShown(s->address);
            emit splitterPendingChanged(s->address);
        }
        return;
    case Kind::StoreMemory:
        for (SplitterState *s : addressed()) {
            // Checked before it indexes the eight memories; a wrong index leaves them alone and
            // only sets the note.
            if (frame.storeIndex < 0 || frame.storeIndex > 7) {
                s->note = frame.meaning + QStringLiteral(": no such memory");
                continue;
            }
            // What it shows now, not what waits for an execute.
            s->memories[std::size_t(frame.storeIndex)] = s->shown;
            s->note.clear();
            emit splitterPendingChanged(s->address);
        }
        return;
    case Kind::Recall:
        for (SplitterState *s : addressed()) {
            s->lastRecall = frame.recall;
            s->note.clear();
            // 0 to 7 are presets, 16 to 23 memories: recall 18 reads memories[2], which the note
            // calls memory 3. An empty memory or another number leaves the pending values as they
            // were, but the signal still goes out for the new lastRecall and note.
            if (frame.recall >= 0 && frame.recall <= 7) {
                s->pending = PresetSettings(frame.recall, s->pending, m_lines);
            } else if (frame.recall >= 16 && frame.recall <= 23) {
                const auto &bank = s->memories[std::size_t(frame.recall - 16)];
                if (bank)
                    s->pending = *bank;
                else
                    s->note = QStringLiteral("memory %1 is empty").arg(frame.recall - 15);
            } else {
                s->note = QStringLiteral("recall %1 is no preset or memory").arg(frame.recall);
            }
            // The model knows no recall: this wall tells it what came of it.
            m_model.at(s->address).pending = ValuesOf(s->pending);
            emit splitterPendingChanged(s->address);
        }
        return;
    default:
        break;
    }
    // Any other kind is a value frame to this wall: the model has worked it in, and its pending
    // values are copied over whole.
    for (SplitterState *s : addressed()) {
        s->pending = SettingsOf(m_model.at(s->address).pending);
        emit splitterPendingChanged(s->address);
    }
}

CubeState &SimulatedWall::cubeAt(const QByteArray &address)
{
    for (CubeState &c : m_cubes) {
        if (c.address == address)
            return c;
    }
    CubeState fresh;
    fresh.address = address;
    // Adding may move the whole vector, so pointers and references to cubes hold only until the
    // next one joins.
    m_cubes.push_back(fresh);
    return m_cubes.back();
}

void SimulatedWall::takeCubeCommand(const LineFrame &frame)
{
    const QByteArray &body = frame.cubeBody;
    if (frame.cubeAddress.isEmpty()) {
        if (body == "IDC") {
            // Every cube forgets its address and waits for an "IDS".
            for (CubeState &c : m_cubes) {
                c.address.clear();
                c.lastCommand = body;
            }
        } else if (body.endsWith("IDS") && body.size() > 3) {
            // The first cube without an address takes this one; with none
            // waiting, another cube is on the line.
            const QByteArray address = body.chopped(3);
            // Waiting cubes are served in joining order: after an "IDC", "01IDS" names the first
            // cube 01 and "02IDS" the second 02.
            auto waiting = std::find_if(m_cubes.begin(), m_cubes.end(),
                                        [](const CubeState &c) { return c.address.isEmpty(); });
            CubeState &c = waiting != m_cubes.end() ? *waiting : cubeAt(address);
            c.address = address;
            c.lastCommand = body;
        }
        emit cubesChanged();
        return;
    }
    // "**" reaches the cubes that have an address and adds none, while a single address not seen
    // before adds its cube.
    if (frame.cubeAddress == "**") {
        for (CubeState &c : m_cubes) {
            if (!c.address.isEmpty())
                c.apply(body);
        }
    } else {
        cubeAt(frame.cubeAddress).apply(body);
    }
    emit cubesChanged();
}
