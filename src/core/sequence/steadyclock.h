#pragma once

#include "core/sequence/sequenceclock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The real clock: QElapsedTimer for the time, a precise single-shot timer
// for the wake-up, re-armed when it fires early.
class SteadyClock : public QObject, public SequenceClock
{
    Q_OBJECT
public:
    explicit SteadyClock(QObject *parent = nullptr);

    qint64 now() const override;
    void wakeAt(qint64 dueMs, std::function<void()> wake) override;
    void cancel() override;

private:
    void fire();

    QElapsedTimer m_elapsed;
    QTimer m_timer;
    qint64 m_due = 0;
    std::function<void()> m_wake;
};
