#pragma once

#include "core/schedule/calendarclock.h"

#include <QObject>
#include <QTimer>

// The system's clock. The timer runs for at most a minute at a time and
// looks at the calendar again, so that a jump of the clock delays a
// wake-up by a minute at most.
class SystemCalendarClock : public QObject, public CalendarClock
{
    Q_OBJECT
public:
    explicit SystemCalendarClock(QObject *parent = nullptr);

    QDateTime now() const override;
    void wakeAt(const QDateTime &due, std::function<void()> wake) override;
    void cancel() override;

private:
    void arm();
    void fire();

    QTimer m_timer;
    QDateTime m_due;
    std::function<void()> m_wake;
};
