#pragma once

#include "core/adjust/adjuststeps.h"
#include "core/wall/monitorgroup.h"

#include <QObject>

class Splitter;
class WallModel;
class OperateOnly;
class WorkspaceHistory;

// How a typed value leaves its edit in the group dialog.
enum class EditExit { Enter, Leave };

// The monitor group's values: one zoom and one position for every monitor
// whose corner lies in a rectangle of the workspace, what the arrows and
// the edits do to them, and applying them: every monitor of the group its
// share of the picture, then the whole workspace to the splitters.
//
// A held arrow steps the values at every tick but applies them only at
// ticks 1, 21, 41 ... of the press, since a full refresh takes about 0.2 s
// of line time per device.
class GroupAdjuster : public QObject
{
    Q_OBJECT
public:
    // The walls searched are those of `model`'s device list.
    GroupAdjuster(WallModel &model, Splitter &splitter, QObject *parent = nullptr);

    // An arrow from press to release, an Enter and an application by OK
    // are each one step of `history`.
    void setHistory(WorkspaceHistory *history) { m_history = history; }
    // Under the operate-only lock its arrows, edits and applying refuse: they
    // would change the screens' share of the picture.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    const MonitorGroup &group() const { return m_group; }
    // New values and rectangle, not applied yet. groupChanged follows.
    void takeGroup(const MonitorGroup &group);

    quint16 value(MonitorValue value) const;
    // Stores one of the four values without applying it.
    void setValue(MonitorValue value, quint16 now);

    // Every monitor of the group its share, then the full refresh.
    void apply();

    // An arrow pressed with the toolkit's shift state of the press: the
    // first tick at once. No select frame: the first tick applies.
    void press(Arrow arrow, int shiftState);
    // One repeat of the held arrow: its step, then the application at
    // every 20th tick of the press counting from the first. Nothing when
    // no arrow is held.
    void tick();
    // The arrow is let go: one full refresh without applying, so the
    // monitors keep what the last application gave them and the steps
    // since then wait for the next one.
    void release();
    // The press ends without the release (the window went away with the
    // arrow held): nothing is sent.
    void abandonPress();
    bool isHeld() const { return m_held; }
    // Ticks of the current press, modulo 20.
    int tickCount() const { return m_tickCount; }

    // A number typed in the edit of `value`, on Enter or on leaving the
    // edit: a number in range is stored, and the group is applied also when
    // it was refused. The horizontal position's edit keeps the number as
    // read; the vertical position's shows the stored value on Enter and the
    // number as read on leaving; the zooms show the stored factor.
    EditResult enter(MonitorValue value, const QString &text, EditExit exit);

signals:
    void groupChanged(const MonitorGroup &group);
    void valueChanged(MonitorValue value, quint16 now);
    // A tick ran; its step may have been refused.
    void stepped();
    // The values reached the monitors and the splitters.
    void applied();

private:
    quint16 &stored(MonitorValue value);

    WallModel &m_model;
    Splitter &m_splitter;
    MonitorGroup m_group;
    Arrow m_arrow = Arrow::VZUP;
    int m_step = 0;
    bool m_held = false;
    int m_tickCount = 0;
    WorkspaceHistory *m_history = nullptr;
    OperateOnly *m_lock = nullptr;
};
