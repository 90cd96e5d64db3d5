/*
 * Builds the Undo and Redo actions and keeps them in step with the workspace's history. A
 * triggered action only calls the history. The history answers through stepsChanged, which runs
 * follow() to set the enabled state and the tooltips again, so nothing about the steps is stored
 * here.
 */
#include "ui/wall/undoactions.h"

#include "core/wall/workspacehistory.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The usual arrow that turns back (undo) or on (redo), drawn: the style's
// and the desktop theme's icons cost a megabyte and a millisecond at every
// start.
QIcon TurnArrow(bool forward)
{
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    // Mirrors the picture about its middle, x becoming 18 - x: the arrow head between 1.5 and 8.5
    // lands between 9.5 and 16.5.
    if (forward)
        paint.setTransform(QTransform(-1, 0, 0, 1, 18, 0));
    paint.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath arc;
    arc.moveTo(15, 14);
    // The half circle starts at (15, 10), so arcTo first joins it to (15, 14) by a short straight
    // tail. It then runs over the top to (5, 10), where the head covers its end.
    arc.arcTo(QRectF(5, 5, 10, 10), 0, 180);
    paint.drawPath(arc);
    paint.setPen(Qt::NoPen);
    paint.setBrush(QColor(40, 40, 40));
    paint.drawPolygon(QPolygonF({QPointF(1.5, 9), QPointF(8.5, 9), QPointF(5, 14.5)}));
    // The painter must let go of the pixmap before the icon copies it.
    paint.end();
    return QIcon(picture);
}

} // namespace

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
    m_undo->setIcon(TurnArrow(false));
    m_redo->setIcon(TurnArrow(true));
    connect(m_undo, &QAction::triggered, this, [this] { m_history.undo(); });
    connect(m_redo, &QAction::triggered, this, [this] { m_history.redo(); });
    connect(&m_history, &WorkspaceHistory::stepsChanged, this, &UndoActions::follow);
    // The signal tells only of later changes; without this call both actions would start enabled,
    // whatever the history holds.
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
