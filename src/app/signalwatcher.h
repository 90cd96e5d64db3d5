#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP, delivered on the user-interface thread: the
// handler only writes a byte into a socket pair, a notifier reads it.
//
// Start-up takes a while before the watcher can exist (the application
// object loads the platform), and a signal in that time must not be lost
// nor end the program by its default action. holdSignals() at the top of
// main blocks them, so that they wait; the watcher, once made, takes those
// that waited and every later one.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    // The thread's mask at the first hold is given back on release (and by
    // the watcher), so a start whose parent blocked them stays as it was.
    // Threads started meanwhile keep them blocked, which leaves them to the
    // thread that made the watcher.
    static void holdSignals();
    // For a start that only prints and ends: a signal that waited, or a
    // later one, acts as it would without the program's handler.
    static void releaseSignals();

    // Made on the thread that called holdSignals(), if it did.
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

signals:
    void terminationRequested(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
