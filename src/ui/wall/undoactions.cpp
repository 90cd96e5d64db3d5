#include "ui/wall/undoactions.h"

#include "core/wall/workspacehistory.h"
#include "ui/toolkit/standardicon.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

UndoActions::UndoActions(WorkspaceHistory &history, QObject *parent)
    : QObject(parent), m_history(history), m_undo(new QAction(QStringLiteral("&Undo"), this)),
      m_redo(new QAction(QStringLiteral("&Redo"), this))
{
    m_undo->setObjectName(QStringLiteral("Undo1"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setObjectName(QStringLiteral("Redo1"));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *action : {m_undo, m_redo})
        action->setShortcutVisibleInContextMenu(true);
    m_undo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-undo"), LazyStandardIcon(QStyle::SP_ArrowBack)));
    m_redo->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-redo"), LazyStandardIcon(QStyle::SP_ArrowForward)));
    connect(m_undo, &QAction::triggered, this, [this] { m_history.undo(); });
    connect(m_redo, &QAction::triggered, this, [this] { m_history.redo(); });
    connect(&m_history, &WorkspaceHistory::stepsChanged, this, &UndoActions::follow);
    follow();
}

void UndoActions::follow()
{
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
    // Each names the step it would take, as the operator's buttons show.
    const QString undo = m_history.undoText();
    const QString redo = m_history.redoText();
    m_undo->setToolTip(undo.isEmpty() ? QStringLiteral("Nothing to undo")
                                      : QStringLiteral("Undo ") + undo);
    m_redo->setToolTip(redo.isEmpty() ? QStringLiteral("Nothing to redo")
                                      : QStringLiteral("Redo ") + redo);
    m_undo->setStatusTip(QStringLiteral("Undo the last change of the workspace (Ctrl+Z)"));
    m_redo->setStatusTip(
        QStringLiteral("Redo the change of the workspace last undone (Ctrl+Shift+Z, Ctrl+Y)"));
}
