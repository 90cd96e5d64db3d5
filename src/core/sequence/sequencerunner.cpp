/*
 * Plays the sequence as a chain of single wake-ups. resume() carries out the selected item and
 * arms the clock; wake() counts the ticks that are due through tick(), which at 0 selects and
 * carries out the next item, and then arms the clock again. m_countdown holds the ticks left and
 * m_nextDue the time of the next one. While an item is being carried out m_busy is set, so a call
 * that comes back into resume() or tick() does nothing.
 */
#include "core/sequence/sequencerunner.h"

#include "core/common/messageboxes.h"
#include "core/effects/document.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequenceclock.h"
#include "core/sequence/sequenceitem.h"

#include <algorithm>

namespace {
constexpr qint64 TickMs = 1000;
const QString &TitlePrefix = Document::TitlePrefix;
} // namespace

SequenceRunner::SequenceRunner(Sequence &sequence, SequenceHost &host, SequenceClock &clock,
                               MessageBoxes &boxes)
    : m_sequence(sequence), m_host(host), m_clock(clock), m_boxes(boxes)
{}

void SequenceRunner::start()
{
    m_sequence.select(-1);
    resume();
}

void SequenceRunner::resume()
{
    if (m_sequence.count() == 0 || m_busy)
        return;
    m_held = false;
    if (m_sequence.selected() < 0)
        m_sequence.select(0);
    // Each "Run" or "Go" warns afresh about items without a valid time.
    m_reported.clear();
    // Drops the wake-up of a run already going on, so that it does not fire while the item is
    // carried out again.
    m_clock.cancel();
    const qint64 started = m_clock.now();
    if (!carryOutSelected()) {
        stop();
        return;
    }
    setRunning(true);
    // Counted from the press, unless the item took longer than a tick.
    m_nextDue = started + TickMs;
    // Started at 5000, an item that takes 300 ms has its first tick at 6000; one that takes 1500
    // ms ends at 6500, past that tick, and gets it at 7500.
    if (m_clock.now() >= m_nextDue)
        m_nextDue = m_clock.now() + TickMs;
    schedule();
    emit changed();
}

void SequenceRunner::stop()
{
    m_held = false;
    setRunning(false);
    m_clock.cancel();
    m_host.setTitle(TitlePrefix + m_host.titleFileName());
    emit changed();
}

void SequenceRunner::hold()
{
    if (!m_running || m_held)
        return;
    // m_running stays true, so the sequence remains locked during the hold and release() knows
    // that there is a run to resume.
    m_held = true;
    m_clock.cancel();
    const SequenceItem item = m_sequence.sequenceItem(std::max(0, m_sequence.selected()));
    m_host.setTitle(TitlePrefix + item.titleName() + QStringLiteral(" - offline"));
    emit changed();
}

void SequenceRunner::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_running)
        resume();
    else
        emit changed();
}

void SequenceRunner::setRunning(bool running)
{
    m_running = running;
    m_sequence.setLocked(running);
}

bool SequenceRunner::carryOutSelected()
{
    m_busy = true;
    const int count = m_sequence.count();
    bool done = false;
    // Each item gets at most one try, so a sequence without a single valid time ends in false
    // instead of circling forever. With three items and the second selected, the order is 1, 2, 0.
    for (int tried = 0; tried < count && !done; ++tried) {
        const int index = m_sequence.selected();
        const SequenceItem item = m_sequence.sequenceItem(index);
        const std::optional<int> wait = item.waitSeconds();
        if (!wait) {
            // Remembered by text, since the loop comes past the same item every round and would
            // otherwise open the box each time.
            if (!m_reported.contains(item.text())) {
                m_reported.insert(item.text());
                m_boxes.warning(QStringLiteral("The sequence item \"%1\" has no valid waiting"
                                               " time; it is skipped.")
                                    .arg(item.text()));
            }
            m_sequence.select((index + 1) % count);
            continue;
        }
        if (item.isPreset()) {
            // Codes outside "0".."7" and "a".."h" send nothing.
            if (const std::optional<quint8> recall = item.recall())
                m_host.recallPreset(*recall);
        } else {
            m_host.runEffect(m_sequence.companion(index));
        }
        // The extra tick lets the full time be shown: "00:10" starts at 11, the first tick shows
        // 00:10 and the eleventh reaches 0. It also gives "00:00" one tick before the next item.
        m_countdown = *wait + 1;
        done = true;
    }
    m_busy = false;
    return done;
}

void SequenceRunner::tick()
{
    if (!m_running || m_busy)
        return;
    const int count = m_sequence.count();
    if (count == 0) {
        stop();
        return;
    }
    --m_countdown;
    const int shown = std::max(0, m_countdown);
    const SequenceItem item = m_sequence.sequenceItem(std::max(0, m_sequence.selected()));
    m_host.setTitle(TitlePrefix + item.titleName() + QStringLiteral(" - ")
                    + QStringLiteral("%1:%2")
                          .arg(shown / 60, 2, 10, QLatin1Char('0'))
                          .arg(shown % 60, 2, 10, QLatin1Char('0')));
    if (m_countdown > 0) {
        emit changed();
        return;
    }
    // After the last item comes index 0 again; a sequence of one item repeats that item.
    m_sequence.select((m_sequence.selected() + 1) % count);
    if (!carryOutSelected()) {
        stop();
        return;
    }
    // An item that took longer than a tick to carry out (a box left open)
    // starts its countdown now; the ticks missed meanwhile are not made up.
    const qint64 now = m_clock.now();
    if (now >= m_nextDue)
        m_nextDue = now + TickMs;
    emit changed();
}

void SequenceRunner::wake()
{
    if (!m_running)
        return;
    // Ticks that fell due while the thread was held up elsewhere are counted
    // at once, but no more than one item change comes of them.
    const qint64 now = m_clock.now();
    while (m_running && now >= m_nextDue) {
        // Steps from the due time, not from now, so that a late wake-up does not shift later
        // ticks: due at 6000 and woken at 6020, the next is still 7000. This comes before tick(),
        // which may set a later time itself.
        m_nextDue += TickMs;
        const qint32 before = m_countdown;
        tick();
        if (m_countdown > before)
            break; // the next item was carried out and has set the pace
    }
    // Arms nothing when tick() has stopped the run.
    schedule();
}

void SequenceRunner::schedule()
{
    if (m_running)
        m_clock.wakeAt(m_nextDue, [this] { wake(); });
}
