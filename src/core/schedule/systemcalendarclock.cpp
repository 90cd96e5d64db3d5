/*
 * Calls one function back when a calendar time is reached, by timer legs that each end in a fresh
 * look at the clock.
 */
#include "core/schedule/systemcalendarclock.h"

#include <algorithm>

namespace {
constexpr qint64 LookAgainMs = 60'000;
}

SystemCalendarClock::SystemCalendarClock(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SystemCalendarClock::fire);
}

QDateTime SystemCalendarClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemCalendarClock::wakeAt(const QDateTime &due, std::function<void()> wake)
{
    m_due = due;
    m_wake = std::move(wake);
    arm();
}

void SystemCalendarClock::cancel()
{
    m_timer.stop();
    m_wake = nullptr;
}

void SystemCalendarClock::arm()
{
    const qint64 left = now().msecsTo(m_due);
    // A wake-up 150 s ahead takes legs of 60, 60 and 30 s; one already past gets 0 and fires from
    // the event loop.
    m_timer.start(int(std::clamp<qint64>(left, 0, LookAgainMs)));
}

void SystemCalendarClock::fire()
{
    if (!m_wake)
        return;
    if (now() < m_due) {
        arm();
        return;
    }
    // Moved out before the call, because the callback may itself call cancel() or wakeAt(), which
    // replace m_wake while it runs.
    auto wake = std::move(m_wake);
    m_wake = nullptr;
    wake();
}
