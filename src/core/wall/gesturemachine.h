#pragma once

#include "core/wall/dragstate.h"
#include "core/wall/monitorgroup.h"

#include <QObject>
#include <QPoint>

class EditorHost;
class LineRequests;
class WallModel;
class WorkspaceGrid;
struct EditorSettings;

// The drags of the Edit Wall page on workspace coordinates: the one drag
// state, what each press starts, what a move does to it and how a release
// over which target ends it. A press in the middle of a gesture starts
// nothing; which input reaches which call is the GestureArbiter's to say.
class GestureMachine : public QObject
{
    Q_OBJECT
public:
    GestureMachine(WallModel &model, WorkspaceGrid &grid, LineRequests &line, EditorHost &host,
                   const EditorSettings &settings, QObject *parent = nullptr);

    // Presses that start a drag; `pos` on the pressed control. A right
    // click alone on GetWall asks for the wall size dialog.
    void pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressOutputMarker(int output, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                           QPoint pos);
    // "Scene" mode moves the screen; "Geom." grows a rectangle from it.
    void pressMonitor(Monitor &monitor, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      QPoint pos);
    // A move during one of those drags; `pos` in workspace coordinates.
    void moveDrag(QPoint pos);
    void endDrag(DropTarget target);

    // The empty workspace; positions in workspace coordinates.
    void pressWorkspace(Qt::MouseButtons buttons, QPoint pos);
    void moveOnWorkspace(QPoint pos);
    void releaseWorkspace();

    // A drag goes on without the monitors of a wall that went away.
    void forget(const Device &wall);

    const DragState &drag() const { return m_drag; }
    GestureKind gesture() const { return GestureOf(m_drag); }
    bool idle() const { return std::holds_alternative<Drag::None>(m_drag); }
    // A drag started on a button, a marker or a monitor, and not yet ended.
    bool dragging() const;
    bool drawingOnWorkspace() const
    {
        return std::holds_alternative<Drag::WorkspaceRectangle>(m_drag);
    }
    // The last geometry rectangle, kept after it ended.
    QPoint rectangleOrigin() const { return m_rectangleOrigin; }
    QPoint rectangleCorner() const { return m_rectangleCorner; }

signals:
    void wallSizeDialogRequested();
    void groupHandedOver(const MonitorGroup &group);
    void groupApplyRequested();
    // A rectangle went to the group dialog: "Move Wall" is to be cleared.
    void moveWallUsed();

private:
    Device &current() const;
    // A new screen at the view origin, selected, and its drag.
    void takeScreen(Device &wall, int output, QPoint pos, bool fromMarker);
    void startMonitorDrag(Monitor &monitor, Qt::KeyboardModifiers modifiers, QPoint pos);
    void startMonitorRectangle(Monitor &monitor);
    void moveOutlines(std::vector<Outline> &outlines, bool &firstOutline, QPoint delta);
    void endSceneDrag(const std::vector<Outline> *outlines, DropTarget target);
    void endMonitorRectangle();

    // The rectangles: the figure drawn and erased, the corner followed.
    void drawFigure(QPoint origin, QPoint corner);
    void setCorner(QPoint &corner, bool &firstOutline, QPoint origin, QPoint to);
    bool goesToGroup(QPoint origin, QPoint corner) const;

    WallModel &m_model;
    WorkspaceGrid &m_grid;
    LineRequests &m_line;
    EditorHost &m_host;
    const EditorSettings &m_settings;
    DragState m_drag;
    QPoint m_rectangleOrigin;
    QPoint m_rectangleCorner;
};
