#pragma once

#include <QObject>
#include <QString>

// The operate-only lock of one run (`--operate-only`, or `[Run]
// operateOnly=true` in the per-user settings): presets, memories, layouts,
// effects and sequences may be recalled, run and stopped, and the cube
// window used, but nothing may edit the wall, save or delete a file, or
// change a setting or a port. Once on it stays on until the program ends;
// a start without it is the only way out. The objects that edit ask it
// before they act, so that a path the windows did not close cannot edit
// either; the windows only show it.
class OperateOnly : public QObject
{
    Q_OBJECT
public:
    // What the window's title and status carry while the lock is on.
    static const QString Caption;

    explicit OperateOnly(QObject *parent = nullptr) : QObject(parent) {}

    bool isOn() const { return m_on; }
    // For the rest of the run.
    void lock() { m_on = true; }

    // While the lock is on: tells why `what` ("Saving the effect") does
    // not happen and answers true, and the caller then changes nothing.
    // Off, false and silent.
    bool refuses(const QString &what);

    // "Operate only: Saving the effect is locked. ..." as said for `what`.
    static QString refusalText(const QString &what);

signals:
    // An edit was refused; `message` says which and how to leave the lock.
    void refused(const QString &message);

private:
    bool m_on = false;
};

// Asks `lock` when there is one: an object that may be made without a lock
// (a test's own) edits freely.
inline bool Refuses(OperateOnly *lock, const QString &what)
{
    return lock && lock->refuses(what);
}
