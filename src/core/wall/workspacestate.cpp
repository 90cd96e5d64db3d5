/*
 * Copies the whole workspace into plain values and writes it back through WallModel::replace().
 * Two comparisons work on these copies: one looks only at what counts as file content, the other
 * also at selection, pictures, stacking and the current wall.
 */
#include "core/wall/workspacestate.h"

#include "core/wall/wallmodel.h"

#include <algorithm>

namespace {

using Output = WorkspaceState::Output;
using Wall = WorkspaceState::Wall;

// Leaves out selected, picture and z, so a change in those alone still counts as the same file.
// sameWall() adds them.
bool sameFileOutput(const Output &a, const Output &b)
{
    return a.hpos == b.hpos && a.hzoom == b.hzoom && a.left == b.left && a.top == b.top
           && a.inUse == b.inUse && a.colorFlag == b.colorFlag;
}

bool sameFileWall(const Wall &a, const Wall &b)
{
    return a.vpos == b.vpos && a.vzoom == b.vzoom && a.properties == b.properties
           && a.washColor == b.washColor
           && std::equal(a.outputs.begin(), a.outputs.end(), b.outputs.begin(), sameFileOutput);
}

bool sameWall(const Wall &a, const Wall &b)
{
    const auto sameOutput = [](const Output &x, const Output &y) {
        return sameFileOutput(x, y) && x.selected == y.selected && x.picture == y.picture
               && x.z == y.z;
    };
    return sameFileWall(a, b) && a.picture == b.picture
           && std::equal(a.outputs.begin(), a.outputs.end(), b.outputs.begin(), sameOutput);
}

Wall stateOf(const TWall &wall)
{
    Wall s;
    for (int n = 0; n < 16; ++n) {
        const TMonitor &m = wall.output(n);
        // Filled by position, so this order must match the order of the fields in Output.
        s.outputs[std::size_t(n)]
            = {m.HPos, m.HZoom, m.Left, m.Top, m.Visible, m.ColorFlag, m.Selected, m.picture, m.z};
    }
    for (std::size_t r = 0; r < 4; ++r) {
        s.vpos[r] = wall.Rows[r].VPos;
        s.vzoom[r] = wall.Rows[r].VZoom;
    }
    s.properties = wall.Properties;
    s.washColor = wall.WashColor;
    s.picture = wall.picture;
    return s;
}

// The reverse of stateOf(): a field added to one has to be added to the other, or undo would lose
// it. It writes the fields without signals, as replace() announces the result once.
void put(const Wall &s, TWall &wall)
{
    for (int n = 0; n < 16; ++n) {
        const Output &o = s.outputs[std::size_t(n)];
        TMonitor &m = wall.output(n);
        m.HPos = o.hpos;
        m.HZoom = o.hzoom;
        m.Left = o.left;
        m.Top = o.top;
        m.Visible = o.inUse;
        m.ColorFlag = o.colorFlag;
        m.Selected = o.selected;
        // Stored apart from the selection because hideOutput() can leave the two out of step.
        m.picture = o.picture;
        m.z = o.z;
    }
    for (std::size_t r = 0; r < 4; ++r) {
        wall.Rows[r].VPos = s.vpos[r];
        wall.Rows[r].VZoom = s.vzoom[r];
    }
    wall.Properties = s.properties;
    wall.WashColor = s.washColor;
    wall.picture = s.picture;
}

} // namespace

WorkspaceState WorkspaceState::of(const WallModel &model)
{
    WorkspaceState state;
    state.m_walls.reserve(std::size_t(model.count()));
    for (int i = 0; i < model.count(); ++i) {
        state.m_walls.push_back(stateOf(model.wall(i)));
        // Kept as an index, since a restore may create new walls and a pointer would not survive
        // that.
        if (&model.wall(i) == model.currentWall())
            state.m_current = std::size_t(i);
    }
    return state;
}

void WorkspaceState::restore(WallModel &model) const
{
    // The state needs at least one wall, because replace() always fills one or more.
    model.replace(m_walls.size(), m_current,
                  [this](TWall &wall, std::size_t i) { put(m_walls[i], wall); });
}

bool WorkspaceState::sameFileAs(const WorkspaceState &other) const
{
    // Both ends are given, so lists of different length compare unequal. The current wall is not
    // looked at.
    return std::equal(m_walls.begin(), m_walls.end(), other.m_walls.begin(), other.m_walls.end(),
                      sameFileWall);
}

// Full equality: selecting an output or raising a monitor makes two states differ here, though
// sameFileAs() still holds.
bool WorkspaceState::operator==(const WorkspaceState &other) const
{
    return m_current == other.m_current
           && std::equal(m_walls.begin(), m_walls.end(), other.m_walls.begin(), other.m_walls.end(),
                         sameWall);
}
