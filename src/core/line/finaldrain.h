#pragma once

#include <QObject>
#include <QTimer>

#include <limits>

class Link;

// The wait at the end of the program for what is still queued for the
// wall: until the line is idle, for at most the backlog's line time plus
// a grace of two seconds, or until stop() (a second close or signal).
class FinalDrain : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 GraceNs = 2'000'000'000;

    explicit FinalDrain(Link &link, QObject *parent = nullptr);

    // finished() follows at once when nothing waits or no port is open.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // The backlog's line time, in whole seconds rounded up.
    int secondsLeft() const;

signals:
    // Four times a second while it runs.
    void progressed();
    void finished();

private:
    void check();
    void finish();

    Link &m_link;
    QTimer m_ticks;
    QTimer m_deadline;
    bool m_running = false;
};
