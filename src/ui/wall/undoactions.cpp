/*
 * Ties two menu actions to the workspace history. Triggering one calls undo() or redo() on the
 * history, and its stepsChanged signal runs follow(), which enables each action to match. The
 * handlers do not touch the enabled state themselves, so it depends on that signal.
 */
#include "ui/wall/undoactions.h"

#include "core/wall/workspacehistory.h"

#include <QAction>
#include <QKeySequence>

UndoActions::UndoActions(WorkspaceHistory &history, QObject *parent)
    : QObject(parent), m_history(history), m_undo(new QAction(QStringLiteral("&Undo"), this)),
      m_redo(new QAction(QStringLiteral("&Redo"), this))
{
    m_undo->setObjectName(QStringLiteral("Undo1"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setToolTip(QStringLiteral("Undo the last change of the workspace (Ctrl+Z)"));
    m_redo->setObjectName(QStringLiteral("Redo1"));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redo->setToolTip(
        QStringLiteral("Redo the change of the workspace last undone (Ctrl+Shift+Z, Ctrl+Y)"));
    for (QAction *action : {m_undo, m_redo})
        action->setShortcutVisibleInContextMenu(true);
    connect(m_undo, &QAction::triggered, this, [this] { m_history.undo(); });
    connect(m_redo, &QAction::triggered, this, [this] { m_history.redo(); });
    connect(&m_history, &WorkspaceHistory::stepsChanged, this, &UndoActions::follow);
    // The signal reports later changes only, so the state at construction is read here.
    follow();
}

void UndoActions::follow()
{
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
}
