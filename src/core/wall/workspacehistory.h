#pragma once

#include "core/wall/workspacestate.h"

#include <QObject>

#include <deque>

class FrameSink;
class OperateOnly;
class WallModel;

// Undo and redo of the workspace, and whether it differs from its file.
//
// Every gesture that may change the workspace (a drag from its press to its
// release, a click, a dialog's arrow from press to release or its Enter, a
// load) runs between begin() and end(); the workspace is taken whole at
// the outermost begin(), and when end() finds that the effect file it would
// write has changed, the step from that state to the new one is kept.
// Selecting, stacking and changing the current device alone make no step,
// but undo and redo put them back too. Undo and redo restore a state
// through the model, whose signals redraw the views, and send the
// splitters the full refresh of it.
//
// A stack of whole states, not QUndoStack: that lives in QtGui in Qt 6 and
// this layer uses QtCore only. The semantics are the same: a limit, redo
// lost by a new step, a clean state.
class WorkspaceHistory : public QObject
{
    Q_OBJECT
public:
    // Steps kept; older ones are forgotten.
    static constexpr int DefaultLimit = 100;

    WorkspaceHistory(WallModel &model, FrameSink &line, QObject *parent = nullptr);

    void setLimit(int steps);
    int limit() const { return m_limit; }
    // Under the operate-only lock undo and redo refuse: they would edit
    // the wall (a load, which the lock allows, is a step too).
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    // Gestures nest: only the outermost pair makes a step.
    void begin();
    void end();
    bool inGesture() const { return m_depth > 0; }

    // Neither works while a gesture is in progress.
    bool canUndo() const { return !inGesture() && !m_undo.empty(); }
    bool canRedo() const { return !inGesture() && !m_redo.empty(); }
    int undoSteps() const { return int(m_undo.size()); }
    int redoSteps() const { return int(m_redo.size()); }
    bool undo();
    bool redo();
    // What the step undo or redo would take back or do again, in words
    // after "Undo " or "Redo " ("move of 3 screens"); empty with no step.
    QString undoText() const;
    QString redoText() const;
    // Gives the step in progress a name the states cannot tell, such as
    // the load of a file; the outermost gesture's first name holds.
    void nameStep(const QString &what);

    // The workspace is what its file holds now: it was loaded or saved.
    void markClean();
    // The workspace differs from its file.
    bool isModified() const { return m_modified; }
    // Start-up: no steps, and the workspace as it is counts as its file.
    void reset();

signals:
    // canUndo() or canRedo() may have changed.
    void stepsChanged();
    void modifiedChanged(bool modified);
    // Undo or redo put a state back.
    void restored();

private:
    struct Step
    {
        WorkspaceState before;
        WorkspaceState after;
        QString what;
    };
    void put(const WorkspaceState &state);
    void updateModified();

    WallModel &m_model;
    FrameSink &m_line;
    OperateOnly *m_lock = nullptr;
    int m_limit = DefaultLimit;
    int m_depth = 0;
    WorkspaceState m_before;
    QString m_stepName;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    WorkspaceState m_clean;
    bool m_modified = false;
};

// begin() at its making and end() at its end; nothing without a history.
class HistoryStep
{
public:
    explicit HistoryStep(WorkspaceHistory *history) : m_history(history)
    {
        if (m_history)
            m_history->begin();
    }
    ~HistoryStep()
    {
        if (m_history)
            m_history->end();
    }
    HistoryStep(const HistoryStep &) = delete;
    HistoryStep &operator=(const HistoryStep &) = delete;

private:
    WorkspaceHistory *m_history;
};
