#pragma once

#include "core/wall/wall.h"

#include <QPoint>

#include <variant>
#include <vector>

// Where a drag was released: over the workspace (or a monitor on it), or
// anywhere else.
enum class DropTarget { Workspace, Elsewhere };

// One output of the current device that moves as an outline in a drag:
// where it started and where its outline stands now, in workspace
// coordinates. Kept in output order.
struct Outline
{
    int output = 0;
    QPoint start;
    QPoint now;

    friend bool operator==(const Outline &, const Outline &) = default;
};

// The gestures of the Edit Wall page. `origin` is the mouse position at the
// press on the pressed control (button, marker or monitor), except for the
// rectangles, whose origin and corner are workspace positions.
namespace Drag {
struct None
{};
// A new device's block from GetWall: outlines move, the monitors wait for
// the drop.
struct Block
{
    QPoint origin;
    std::vector<Outline> outlines;
    bool firstOutline = true; // nothing drawn yet, so nothing to erase
};
// A screen taken from GetMonitor or from an output marker: the selected
// outputs follow the mouse.
struct NewScreen
{
    QPoint origin;
    int output = 0;
    bool fromMarker = false;
};
// One screen moved on the workspace.
struct MovedScreen
{
    Monitor *pressed = nullptr; // none once its wall went away
    QPoint origin;
};
// Several selected screens moved together as outlines.
struct Group
{
    Monitor *pressed = nullptr;
    QPoint origin;
    std::vector<Outline> outlines;
    bool firstOutline = true;
};
// A geometry rectangle on the empty workspace.
struct WorkspaceRectangle
{
    QPoint origin;
    QPoint corner;
    bool firstOutline = true;
};
// A geometry rectangle grown from a monitor in "Geom." mode.
struct MonitorRectangle
{
    Monitor *pressed = nullptr;
    QPoint origin;
    QPoint corner;
    bool firstOutline = true;
};
} // namespace Drag

using DragState = std::variant<Drag::None, Drag::Block, Drag::NewScreen, Drag::MovedScreen,
                               Drag::Group, Drag::WorkspaceRectangle, Drag::MonitorRectangle>;

// The gesture in progress, as the windows read it: one name per kind of
// drag state, in the same order.
enum class GestureKind {
    None,
    Block,
    NewScreen,
    Monitor,
    Group,
    WorkspaceRectangle,
    MonitorRectangle
};

inline GestureKind GestureOf(const DragState &drag)
{
    static_assert(std::variant_size_v<DragState> == 7);
    return GestureKind(drag.index());
}
