#pragma once

#include <QDateTime>

#include <functional>

// The date and time for the schedule, and one wake-up at a time. Unlike
// the sequence's steady clock it follows the system's calendar, which may
// jump (a suspended computer, a corrected clock). Tests move a manual one.
class CalendarClock
{
public:
    virtual ~CalendarClock() = default;
    // Now, in UTC.
    virtual QDateTime now() const = 0;
    // Calls `wake` once at `due` or soon after; replaces an earlier request.
    virtual void wakeAt(const QDateTime &due, std::function<void()> wake) = 0;
    virtual void cancel() = 0;
};
