#pragma once

#include "core/sequence/sequenceclock.h"

#include <algorithm>

// A clock that tests move by hand. Each wake-up arrives `lateness()` ms
// after it fell due, as a busy event loop would deliver it.
class ManualClock : public SequenceClock
{
public:
    qint64 time = 0;
    std::function<qint64()> lateness = [] { return qint64(0); };

    qint64 now() const override { return time; }
    void wakeAt(qint64 dueMs, std::function<void()> wake) override
    {
        m_due = dueMs;
        m_late = lateness();
        m_wake = std::move(wake);
    }
    void cancel() override { m_wake = nullptr; }
    bool pending() const { return bool(m_wake); }

    // Runs every wake-up that arrives up to `target`, then stands there.
    void advanceTo(qint64 target)
    {
        while (m_wake && m_due + m_late <= target) {
            time = std::max(time, m_due + m_late);
            auto wake = std::move(m_wake);
            m_wake = nullptr;
            wake();
        }
        time = std::max(time, target);
    }
    void advance(qint64 ms) { advanceTo(time + ms); }

private:
    qint64 m_due = 0;
    qint64 m_late = 0;
    std::function<void()> m_wake;
};
