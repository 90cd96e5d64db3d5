/*
 * Keeps one pending wake-up in m_due and m_wake; a new request overwrites both and restarts the
 * timer.
 */
#include "core/sequence/steadyclock.h"

SteadyClock::SteadyClock(QObject *parent) : QObject(parent)
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SteadyClock::fire);
}

qint64 SteadyClock::now() const
{
    return m_elapsed.elapsed();
}

void SteadyClock::wakeAt(qint64 dueMs, std::function<void()> wake)
{
    m_due = dueMs;
    m_wake = std::move(wake);
    // A due time already past gives 0, so the timer fires once control returns to the event loop.
    m_timer.start(int(std::max<qint64>(0, dueMs - now())));
}

void SteadyClock::cancel()
{
    m_timer.stop();
    m_wake = nullptr;
}

void SteadyClock::fire()
{
    const qint64 left = m_due - now();
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    // The callback may ask for the next wake-up itself.
    auto wake = std::move(m_wake);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    m_wake = nullptr;
    if (wake)
        wake();
}
