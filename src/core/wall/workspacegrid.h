#pragma once

#include "core/wall/dragstate.h"
#include "core/wall/monitorgroup.h"
#include "core/wall/wall.h"

#include <QPoint>
#include <QRect>

#include <vector>

class EditorHost;
class WallModel;

// The arithmetic of the workspace grid and the grid operations the editor
// builds its gestures from: the snap step and the corners it rounds to,
// keeping screens on the workspace, the geometry a rectangle assigns, the
// first free place for a new screen, the keyboard's steps and the order in
// which screens are chosen. It changes the model and sends nothing.
class WorkspaceGrid
{
public:
    WorkspaceGrid(WallModel &model, const EditorHost &host);

    // The grid divisions per monitor the view shows, 0..4; 0 = no grid.
    int snapSteps() const;
    // The step of the grid, or one pixel each way without one.
    QPoint step() const;
    // A drag offset from `origin` to `pos`, rounded to the nearest grid line.
    QPoint snappedOffset(QPoint pos, QPoint origin) const;
    // The monitor corner of the 32x24 grid nearest to `pos`, halves upwards.
    QPoint nearestCorner(QPoint pos) const;
    // The corner of a rectangle on the empty workspace under the mouse.
    QPoint workspaceCorner(QPoint pos) const;
    // The corner of a rectangle grown from `pressed`: one monitor beyond the
    // grid step under the mouse, so that the monitor under it is inside.
    QPoint monitorCorner(QPoint pos, const Monitor &pressed) const;

    // What moves `bounds` onto the workspace, as little as it can.
    static QPoint intoWorkspace(QRect bounds);
    // What moves a drop onto the workspace as one piece: the outlines, or
    // without them `wall`'s selected screens in use.
    QPoint dropShift(const Device &wall, const std::vector<Outline> *outlines) const;
    // Every selected output of `wall`: placed at `by`, or moved by it.
    void moveSelected(Device &wall, QPoint by, bool absolute);
    // Every monitor of every device, in use or not, to its nearest grid place.
    void snapToGrid();
    // The current device's selected screens in use, `steps` grid steps
    // across and down. False, and nothing moves, when none is selected or a
    // screen on the workspace would leave it.
    bool nudge(Device &wall, QPoint steps);

    // The rectangle spans at least one monitor each way.
    bool spansMonitors(QPoint origin, QPoint corner) const;
    // The group dialog's starting values for a rectangle that spans monitors.
    MonitorGroup groupOf(QPoint origin, QPoint corner) const;
    // The crop values for every monitor whose top-left corner lies in the
    // rectangle, at least (marginX, marginY) from its right and bottom edges.
    void assignGeometry(QPoint origin, QPoint corner, int marginX, int marginY);

    // The first device in list order with an output out of use, and that
    // output; none when every device is full.
    Device *firstFreePlace(int &output) const;
    // The screen in use after (or before) the current device's first
    // selected one, in device and output order and round; none when no
    // screen is in use.
    const Monitor *steppedScreen(bool forward) const;
    // The topmost monitor in use under a workspace position, or none.
    static Monitor *monitorAt(const WallModel &model, QPoint pos);

private:
    WallModel &m_model;
    const EditorHost &m_host;
};
