#pragma once

#include <QtGlobal>

#include <functional>

// Monotonic time for the sequence runner, and one wake-up at a time. The
// real clock is a steady timer; tests advance a manual one.
class SequenceClock
{
public:
    virtual ~SequenceClock() = default;
    // Milliseconds on a monotonic scale.
    virtual qint64 now() const = 0;
    // Calls `wake` once at `dueMs` or soon after; replaces an earlier request.
    virtual void wakeAt(qint64 dueMs, std::function<void()> wake) = 0;
    virtual void cancel() = 0;
};
