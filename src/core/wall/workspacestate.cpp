/*
 * Copies the model's walls into plain values, writes them back and compares two such copies. of()
 * builds a copy through stateOf(), and restore() hands put() to the model as a callback for each
 * wall. The comparisons come in two strengths: sameFileAs() looks at what the effect file keeps,
 * and operator== adds what is only shown. A new field has to be entered in stateOf(), put() and
 * the comparison it belongs to.
 */
#include "core/wall/workspacestate.h"

#include "core/wall/wallmodel.h"

#include <algorithm>

namespace {

using Output = WorkspaceState::Output;
using Wall = WorkspaceState::Wall;

// Selection, picture and z are left out on purpose, so that choosing or stacking screens does not
// count as a change to the file.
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

// Builds on sameFileWall(), so a field added there counts here as well.
bool sameWall(const Wall &a, const Wall &b)
{
    const auto sameOutput = [](const Output &x, const Output &y) {
        return sameFileOutput(x, y) && x.selected == y.selected && x.picture == y.picture
               && x.z == y.z;
    };
    return sameFileWall(a, b) && a.picture == b.picture
           && std::equal(a.outputs.begin(), a.outputs.end(), b.outputs.begin(), sameOutput);
}

Wall stateOf(const Device &wall)
{
    Wall s;
    for (int n = 0; n < 16; ++n) {
        const Monitor &m = wall.output(n);
        // The values must follow the order in which Output declares its fields. Several neighbours
        // have the same type, so a swapped pair would still compile.
        s.outputs[std::size_t(n)]
            = {m.horizontalPosition, m.horizontalZoom, m.left,    m.top, m.inUse,
               m.colorFlag,          m.selected,       m.picture, m.z};
    }
    for (std::size_t r = 0; r < 4; ++r) {
        s.vpos[r] = wall.rows[r].verticalPosition;
        s.vzoom[r] = wall.rows[r].verticalZoom;
    }
    s.properties = wall.properties;
    s.washColor = wall.washColor;
    s.picture = wall.picture;
    return s;
}

// Writes straight into the device and announces nothing; that is left to the model, which calls it
// from replace().
void put(const Wall &s, Device &wall)
{
    for (int n = 0; n < 16; ++n) {
        const Output &o = s.outputs[std::size_t(n)];
        Monitor &m = wall.output(n);
        m.horizontalPosition = o.hpos;
        m.horizontalZoom = o.hzoom;
        m.left = o.left;
        m.top = o.top;
        m.inUse = o.inUse;
        m.colorFlag = o.colorFlag;
        m.selected = o.selected;
        m.picture = o.picture;
        m.z = o.z;
    }
    for (std::size_t r = 0; r < 4; ++r) {
        wall.rows[r].verticalPosition = s.vpos[r];
        wall.rows[r].verticalZoom = s.vzoom[r];
    }
    wall.properties = s.properties;
    wall.washColor = s.washColor;
    wall.picture = s.picture;
}

} // namespace

WorkspaceState WorkspaceState::of(const WallModel &model)
{
    WorkspaceState state;
    state.m_walls.reserve(std::size_t(model.count()));
    for (int i = 0; i < model.count(); ++i) {
        state.m_walls.push_back(stateOf(model.wall(i)));
        // Compared by address. If no wall is current, m_current keeps its 0.
        if (&model.wall(i) == model.currentWall())
            state.m_current = std::size_t(i);
    }
    return state;
}

void WorkspaceState::restore(WallModel &model) const
{
    model.replace(m_walls.size(), m_current,
                  [this](Device &wall, std::size_t i) { put(m_walls[i], wall); });
}

bool WorkspaceState::sameFileAs(const WorkspaceState &other) const
{
    // With both ends given, std::equal also compares the lengths, so states with different numbers
    // of walls differ.
    return std::equal(m_walls.begin(), m_walls.end(), other.m_walls.begin(), other.m_walls.end(),
                      sameFileWall);
}

bool WorkspaceState::operator==(const WorkspaceState &other) const
{
    return m_current == other.m_current
           && std::equal(m_walls.begin(), m_walls.end(), other.m_walls.begin(), other.m_walls.end(),
                         sameWall);
}
