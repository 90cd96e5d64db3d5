#pragma once

#include <QObject>

class QAction;
class WorkspaceHistory;

// "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Shift+Z, Ctrl+Y) of the workspace:
// the main window takes their shortcuts, the workspace's popups show them
// for the mouse, and the Edit Wall page has a button for each. Each is
// enabled while the history has a step for it, and its tooltip names the
// step ("Undo move of 3 screens").
class UndoActions : public QObject
{
    Q_OBJECT
public:
    explicit UndoActions(WorkspaceHistory &history, QObject *parent = nullptr);

    QAction *undo() const { return m_undo; }
    QAction *redo() const { return m_redo; }

private:
    void follow();

    WorkspaceHistory &m_history;
    QAction *m_undo;
    QAction *m_redo;
};
