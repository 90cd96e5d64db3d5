#pragma once

#include "core/schedule/calendarclock.h"

#include <algorithm>

// A calendar that tests move by hand: no wait for real time.
class ManualCalendarClock : public CalendarClock
{
public:
    QDateTime time;

    explicit ManualCalendarClock(QDateTime start = {}) : time(start.toUTC()) {}

    QDateTime now() const override { return time; }
    void wakeAt(const QDateTime &due, std::function<void()> wake) override
    {
        m_due = due;
        m_wake = std::move(wake);
    }
    void cancel() override { m_wake = nullptr; }
    bool pending() const { return bool(m_wake); }
    QDateTime due() const { return m_due; }

    // Runs every wake-up that falls due up to `target`, each at its time,
    // then stands there.
    void advanceTo(const QDateTime &target)
    {
        while (m_wake && m_due <= target) {
            time = std::max(time, m_due.toUTC());
            auto wake = std::move(m_wake);
            m_wake = nullptr;
            wake();
        }
        time = std::max(time, target.toUTC());
    }

private:
    QDateTime m_due;
    std::function<void()> m_wake;
};
