#pragma once

#include "core/adjust/adjuststeps.h"

#include <QObject>

class Splitter;
class OperateOnly;
class WorkspaceHistory;

// The selected monitor's four values (its horizontal zoom and position,
// its row's vertical ones) and what the arrows, Enter and the colour flag
// do to them. Every change is stored in the model and sent to the
// monitor's splitter at once; the signals let views follow.
class MonitorAdjuster : public QObject
{
    Q_OBJECT
public:
    explicit MonitorAdjuster(Splitter &splitter, QObject *parent = nullptr);

    // An arrow from press to release, an Enter and a click of the colour
    // flag are each one step of `history`.
    void setHistory(WorkspaceHistory *history) { m_history = history; }
    // Under the operate-only lock its arrows, edits and colour box refuse: they
    // would change the screens' share of the picture.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    // Points at `monitor` (nullptr: at none). monitorChanged follows, also
    // when it is the one already pointed at, so that views show it afresh.
    void setMonitor(Monitor *monitor);
    // nullptr once its wall has gone.
    Monitor *monitor() const { return m_monitor; }
    // The wall is about to be destroyed: a monitor of it is let go for good
    // and a held arrow ends.
    void forgetWall(const Device *wall);
    // The workspace changed under the monitor (cleared, loaded, the output
    // taken out of use): one out of use is let go, one still in use has its
    // values shown afresh. Nothing is sent.
    void recheckMonitor();

    // The monitor's value, its row's for VPos and VZoom; 0 without one.
    quint16 value(MonitorValue value) const;
    bool colorFlag() const;

    // An arrow pressed with the toolkit's shift state of the press: one
    // select frame, then the first tick at once. Without a monitor nothing
    // happens and no press is held.
    void press(Arrow arrow, int shiftState);
    // One repeat of the held arrow: its step (1, 10 or 100 by the shift
    // state, 0 otherwise), then the value's frame, the properties and an
    // execute, also when the bound refused the step. Nothing when no arrow
    // is held.
    void tick();
    // Ends the press; nothing is sent.
    void release();
    bool isHeld() const { return m_held; }

    // Enter in the edit of `value`: a number in range is stored; the
    // select, value, properties and execute frames go out also when it was
    // refused. The horizontal position's edit keeps the number as read, the
    // others show the stored value.
    EditResult enter(MonitorValue value, const QString &text);

    // The "Color" box: stores the flag and sends select, properties and
    // execute, also when it did not change (the output mask carries it).
    void setColorFlag(bool on);

signals:
    void monitorChanged(Monitor *monitor);
    void valueChanged(MonitorValue value, quint16 now);
    void colorFlagChanged(bool on);
    // A tick ran; its step may have been refused.
    void stepped();

private:
    quint16 &stored(MonitorValue value);
    void store(MonitorValue value, quint16 now);
    void sendValue(MonitorValue value);
    // The held arrow is let go, and its step ends.
    void letGo();

    Splitter &m_splitter;
    Monitor *m_monitor = nullptr;
    Arrow m_arrow = Arrow::VZUP;
    int m_step = 0;
    bool m_held = false;
    WorkspaceHistory *m_history = nullptr;
    OperateOnly *m_lock = nullptr;
};
