/*
 * Turns mouse positions and keyboard steps into places on the monitor grid, and writes the
 * resulting positions and crop values into the model's devices. Monitor size and snap divisions
 * are read afresh on each call, so a changed setting needs no refresh here. The rounding is
 * integer arithmetic: add an amount, then drop the remainder. The snapping functions leave a
 * position unrounded when snapping is off or a monitor is too small to divide. Callers combine the
 * pieces: spansMonitors() has to hold before groupOf(), and dropShift() returns an offset that the
 * caller applies.
 */
#include "core/wall/workspacegrid.h"

#include "core/wall/editorhost.h"
#include "core/wall/wallmodel.h"

#include <algorithm>

namespace {

// Rounds a drag offset to the nearest grid line: half a step is added, then
// the remainder is dropped. The remainder keeps the sign of d, so negative
// offsets move towards zero.
int snapped(int d, int unit, int s)
{
    // With unit 32 and s 4 the step is 8 and half of it 4: 13 becomes 17 and then 16, while 11
    // becomes 15 and then 8.
    const int step = unit / s;
    // A unit smaller than s gives a step of zero, which the remainder below cannot divide by.
    if (step <= 0)
        return d;
    d += unit / (2 * s);
    return d - d % step;
}

QRect boundsOf(const Monitor &m)
{
    return {m.left, m.top, m.width, m.height};
}

} // namespace

WorkspaceGrid::WorkspaceGrid(WallModel &model, const EditorHost &host)
    : m_model(model), m_host(host)
{}

int WorkspaceGrid::snapSteps() const
{
    // The clamp holds whatever the host returns; zero must stay possible, because the callers read
    // it as no grid.
    return std::clamp(m_host.snapDivisions(), 0, 4);
}

QPoint WorkspaceGrid::step() const
{
    const int s = snapSteps();
    const int w = m_model.monitorWidth;
    const int h = m_model.monitorHeight;
    // Both axes fall back together: if either one cannot be divided, the step is one pixel each
    // way.
    return s > 0 && w / s > 0 && h / s > 0 ? QPoint(w / s, h / s) : QPoint(1, 1);
}

// It is the offset that is rounded, not the destination, so a screen that starts off the grid
// stays as far off it. snapToGrid() rounds the positions themselves.
QPoint WorkspaceGrid::snappedOffset(QPoint pos, QPoint origin) const
{
    QPoint d = pos - origin;
    if (const int s = snapSteps(); s > 0)
        d = QPoint(snapped(d.x(), m_model.monitorWidth, s),
                   snapped(d.y(), m_model.monitorHeight, s));
    return d;
}

QPoint WorkspaceGrid::nearestCorner(QPoint pos) const
{
    const int w = std::max<int>(1, m_model.monitorWidth);
    const int h = std::max<int>(1, m_model.monitorHeight);
    // With a width of 32, x 47 becomes 63 and then 32, while 48 becomes 64 and stays there. The
    // snap divisions play no part.
    const int x = pos.x() + w / 2;
    const int y = pos.y() + h / 2;
    return {x - x % w, y - y % h};
}

QPoint WorkspaceGrid::workspaceCorner(QPoint pos) const
{
    int x = pos.x();
    int y = pos.y();
    const int w = m_model.monitorWidth;
    const int h = m_model.monitorHeight;
    const int s = snapSteps();
    if (s > 0 && w / s > 0 && h / s > 0) {
        // Less than half a step is added for two or more divisions to... with width 32 and s 4 the
        // step is 8 and a is 6, so x 1 goes to 0 but x 2 already goes to 8.
        const int a = w / (s + 1);
        const int b = h / (s + 1);
        x = (x + a) - (x + a) % (w / s);
        y = (y + b) - (y + b) % (h / s);
    }
    return {x, y};
}

QPoint WorkspaceGrid::monitorCorner(QPoint pos, const Monitor &pressed) const
{
    const int w = m_model.monitorWidth;
    const int h = m_model.monitorHeight;
    const int s = snapSteps();
    if (s > 0 && w / s > 0 && h / s > 0) {
        // The remainder is counted from the pressed monitor, so the steps line up with it even
        // when it lies off the grid. With width 32, s 4 and left 0, x 45 loses 5 and gains 32,
        // giving 72: step 40 plus one monitor.
        pos += QPoint(w - (pos.x() - pressed.left) % (w / s),
                      h - (pos.y() - pressed.top) % (h / s));
    }
    return pos;
}

QPoint WorkspaceGrid::intoWorkspace(QRect bounds)
{
    const auto shift = [](int from, int length, int room) {
        // In a room of 100, a length of 20 at 90 shifts by -10. A length of 120 at 10 would need
        // -30, but the second operand stops it at -10, which puts its start on 0.
        if (from + length > room)
            return std::max(room - (from + length), -from);
        return from < 0 ? -from : 0;
    };
    // Larger than the workspace: the top-left corner stays on it.
    return {shift(bounds.x(), bounds.width(), WorkspaceWidth),
            shift(bounds.y(), bounds.height(), WorkspaceHeight)};
}

QPoint WorkspaceGrid::dropShift(const Device &wall, const std::vector<Outline> *outlines) const
{
    // A default QRect is null, and uniting with it yields the other rectangle, so the first screen
    // sets the bounds. If nothing is added they stay invalid and the shift is zero.
    QRect bounds;
    if (outlines) {
        const QSize size(m_model.monitorWidth, m_model.monitorHeight);
        for (const Outline &outline : *outlines)
            bounds |= QRect(outline.now, size);
    } else {
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall.output(n);
            if (m.selected && m.inUse)
                bounds |= boundsOf(m);
        }
    }
    return bounds.isValid() ? intoWorkspace(bounds) : QPoint();
}

// Goes by the selection alone, so outputs out of use move too, unlike in nudge().
void WorkspaceGrid::moveSelected(Device &wall, QPoint by, bool absolute)
{
    for (int n = 0; n < 16; ++n) {
        if (!wall.output(n).selected)
            continue;
        if (absolute)
            m_model.moveOutput(wall, n, by);
        else
            m_model.offsetOutput(wall, n, by);
    }
}

void WorkspaceGrid::snapToGrid()
{
    const int s = snapSteps();
    if (s == 0)
        return;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall->output(n);
            m_model.moveOutput(*wall, n,
                               QPoint(snapped(m.left, m_model.monitorWidth, s),
                                      snapped(m.top, m_model.monitorHeight, s)));
        }
    }
}

// Works in two passes so that the move is all or nothing: the first checks each screen and changes
// nothing, the second repeats the same test and moves.
bool WorkspaceGrid::nudge(Device &wall, QPoint steps)
{
    const QPoint unit = step();
    const QPoint by(steps.x() * unit.x(), steps.y() * unit.y());
    // The workspace the view shows; a screen beyond it could not be reached.
    const QRect workspace(0, 0, WorkspaceWidth, WorkspaceHeight);
    bool any = false;
    for (int n = 0; n < 16; ++n) {
        const Monitor &m = wall.output(n);
        if (!m.selected || !m.inUse)
            continue;
        // One already outside may still move, so that it can be brought back.
        const QRect now = boundsOf(m);
        if (workspace.contains(now) && !workspace.contains(now.translated(by)))
            return false;
        any = true;
    }
    if (!any)
        return false;
    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).selected && wall.output(n).inUse)
            m_model.offsetOutput(wall, n, by);
    }
    return true;
}

bool WorkspaceGrid::spansMonitors(QPoint origin, QPoint corner) const
{
    // Integer division drops part monitors: with a width of 32, 31 pixels count as 0 and 70 as 2.
    // A backwards rectangle gives zero or less and fails.
    return (corner.x() - origin.x()) / std::max<int>(1, m_model.monitorWidth) > 0
           && (corner.y() - origin.y()) / std::max<int>(1, m_model.monitorHeight) > 0;
}

MonitorGroup WorkspaceGrid::groupOf(QPoint origin, QPoint corner) const
{
    // Only asked when spansMonitors(): both monitor counts are at least 1.
    MonitorGroup group;
    group.hpos = 0;
    group.vpos = 0;
    // The zoom is 0x8000 shared among the monitors across: 1 gives 32768, which still fits in 16
    // bits, and 3 give 10922.
    group.hzoom = quint16(0x8000 / ((corner.x() - origin.x()) / m_model.monitorWidth));
    group.vzoom = quint16(0x8000 / ((corner.y() - origin.y()) / m_model.monitorHeight));
    group.topLeft = origin;
    group.bottomRight = corner;
    group.cellWidth = m_model.monitorWidth;
    group.cellHeight = m_model.monitorHeight;
    group.lines = m_model.verticalLines;
    return group;
}

void WorkspaceGrid::assignGeometry(QPoint origin, QPoint corner, int marginX, int marginY)
{
    const int x1 = origin.x();
    const int y1 = origin.y();
    const int x2 = corner.x();
    const int y2 = corner.y();
    const int w = m_model.monitorWidth;
    const int h = m_model.monitorHeight;
    if (w <= 0 || h <= 0)
        return;
    const int across = (x2 - x1) / w;
    const int down = (y2 - y1) / h;
    // A rectangle less than one monitor wide or high (a few pixels dragged
    // from a monitor, or a backwards one) would spread the picture over no
    // monitors at all: it assigns nothing. The caller still sends the layout.
    if (across <= 0 || down <= 0)
        return;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            // Outputs out of use are included, since the test looks at position only.
            Monitor &m = wall->output(n);
            if (m.top < y1 || m.top >= y2 - marginY || m.left < x1 || m.left >= x2 - marginX)
                continue;
            // The vertical values belong to the row, not the monitor. Monitors with the same row()
            // share them, and the last one in output order sets them.
            MonitorRow &row = wall->rows[std::size_t(m.row())];
            m.horizontalZoom = quint16(0x8000 / across);
            // Multiplied before dividing, to keep the fraction: in a rectangle 96 wide, a monitor
            // 32 from its left edge gets 512 * 32 / 96 = 170.
            m.horizontalPosition = quint16(512 * (m.left - x1) / (x2 - x1));
            row.verticalZoom = quint16(0x8000 / down);
            row.verticalPosition = quint16(m_model.verticalLines * (m.top - y1) / (y2 - y1));
        }
    }
}

Device *WorkspaceGrid::firstFreePlace(int &output) const
{
    for (const auto &wall : m_model.devices()) {
        output = FirstFreeOutput(*wall);
        // A negative output means that this device is full, so the search goes on to the next.
        if (output >= 0)
            return wall.get();
    }
    output = -1;
    return nullptr;
}

const Monitor *WorkspaceGrid::steppedScreen(bool forward) const
{
    std::vector<const Monitor *> inUse;
    int at = -1;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall->output(n);
            if (!m.inUse)
                continue;
            if (at < 0 && m.selected && wall.get() == m_model.currentWall())
                at = int(inUse.size());
            inUse.push_back(&m);
        }
    }
    if (inUse.empty())
        return nullptr;
    const int count = int(inUse.size());
    // Going back adds count - 1 rather than subtracting 1, which keeps the remainder from turning
    // negative: from 0 of 3 it gives 2. With no selected screen to start from, forward begins at
    // the first and back at the last.
    const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    return inUse[std::size_t(next)];
}

Monitor *WorkspaceGrid::monitorAt(const WallModel &model, QPoint pos)
{
    Monitor *top = nullptr;
    for (const auto &wall : model.devices()) {
        for (int n = 0; n < 16; ++n) {
            Monitor &m = wall->output(n);
            // The highest z wins; on equal z the monitor found first stays.
            if (m.inUse && boundsOf(m).contains(pos) && (!top || m.z > top->z))
                top = &m;
        }
    }
    return top;
}
