#include "core/sequence/sequencerunner.h"

#include "core/sequence/sequenceclock.h"
#include "core/sequence/sequenceitem.h"

namespace {
constexpr qint64 TickMs = 1000;
const QString TitlePrefix = QStringLiteral("Korvan Panomura - ");
} // namespace

SequenceRunner::SequenceRunner(SequenceHost &host, SequenceClock &clock)
    : m_host(host), m_clock(clock)
{}

void SequenceRunner::Button11Click()
{
    m_host.selectItem(-1);
    Button10Click();
}

void SequenceRunner::Button10Click()
{
    if (m_host.itemCount() == 0 || m_busy)
        return;
    if (m_host.selectedItem() < 0)
        m_host.selectItem(0);
    m_reported.clear();
    m_clock.cancel();
    const qint64 started = m_clock.now();
    if (!carryOutSelected()) {
        Button12Click();
        return;
    }
    m_running = true;
    // Counted from the press, unless the item took longer than a tick.
    m_nextDue = started + TickMs;
    if (m_clock.now() >= m_nextDue)
        m_nextDue = m_clock.now() + TickMs;
    schedule();
}

void SequenceRunner::Button12Click()
{
    m_running = false;
    m_clock.cancel();
    m_host.setTitle(TitlePrefix + m_host.currentFileName());
}

bool SequenceRunner::carryOutSelected()
{
    m_busy = true;
    const int count = m_host.itemCount();
    bool done = false;
    for (int tried = 0; tried < count && !done; ++tried) {
        const int index = m_host.selectedItem();
        const QString text = m_host.item(index);
        const std::optional<int> wait = SequenceItem::WaitSeconds(text);
        if (!wait) {
            if (!m_reported.contains(text)) {
                m_reported.insert(text);
                m_host.reportBadItem(text);
            }
            m_host.selectItem((index + 1) % count);
            continue;
        }
        if (SequenceItem::IsPreset(text)) {
            // Codes outside "0".."7" and "a".."h" send nothing.
            if (const std::optional<quint8> recall = SequenceItem::PresetRecall(text))
                m_host.recallPreset(*recall);
        } else {
            m_host.runEffect(m_host.companion(index));
        }
        SequenceCountdown = *wait + 1;
        done = true;
    }
    m_busy = false;
    return done;
}

void SequenceRunner::Timer1Timer()
{
    if (!m_running || m_busy)
        return;
    const int count = m_host.itemCount();
    if (count == 0) {
        Button12Click();
        return;
    }
    --SequenceCountdown;
    const int shown = std::max(0, SequenceCountdown);
    const QString item = m_host.item(std::max(0, m_host.selectedItem()));
    m_host.setTitle(TitlePrefix + SequenceItem::TitleName(item) + QStringLiteral(" - ")
                    + QStringLiteral("%1:%2")
                          .arg(shown / 60, 2, 10, QLatin1Char('0'))
                          .arg(shown % 60, 2, 10, QLatin1Char('0')));
    if (SequenceCountdown > 0)
        return;
    m_host.selectItem((m_host.selectedItem() + 1) % count);
    if (!carryOutSelected()) {
        Button12Click();
        return;
    }
    // An item that took longer than a tick to carry out (a box left open)
    // starts its countdown now; the ticks missed meanwhile are not made up.
    const qint64 now = m_clock.now();
    if (now >= m_nextDue)
        m_nextDue = now + TickMs;
}

void SequenceRunner::wake()
{
    if (!m_running)
        return;
    // Ticks that fell due while the thread was held up elsewhere are counted
    // at once, but no more than one item change comes of them.
    const qint64 now = m_clock.now();
    while (m_running && now >= m_nextDue) {
        m_nextDue += TickMs;
        const qint32 before = SequenceCountdown;
        Timer1Timer();
        if (SequenceCountdown > before)
            break; // the next item was carried out and has set the pace
    }
    schedule();
}

void SequenceRunner::schedule()
{
    if (m_running)
        m_clock.wakeAt(m_nextDue, [this] { wake(); });
}
