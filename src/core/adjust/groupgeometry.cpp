/*
 * Works out which part of a group's picture each monitor shows. applyGroup() turns the group's
 * zoom words into cell sizes through cells(), then writes zoom and position into the monitors and
 * their rows. Nothing is returned; the result is in the devices' own data.
 */
#include "core/adjust/groupgeometry.h"

#include <cmath>

namespace {

// 32768 / zoom monitor cells, in pixels, rounded to the nearest (halves to
// even). 0 when the zoom word has no factor.
int cells(quint16 zoom, qint16 cell)
{
    if (zoom == 0)
        return 0;
    // The division is done in double, so its fraction counts: zoom 3000 and cell 100 give 1092,
    // where whole numbers would give 1000.
    return int(std::nearbyint(32768.0 / zoom * cell));
}

} // namespace

void applyGroup(const DeviceList &devices, const MonitorGroup &g)
{
    const int w = cells(g.hzoom, g.cellWidth);
    const int h = cells(g.vzoom, g.cellHeight);
    const int lines = g.lines;
    const int left = g.topLeft.x();
    const int top = g.topLeft.y();
    const int right = g.bottomRight.x();
    const int bottom = g.bottomRight.y();
    for (const auto &wall : devices) {
        for (int n = 0; n < 16; ++n) {
            Monitor &m = wall->output(n);
            // The right and bottom edges are exclusive: a monitor starting exactly there is
            // outside.
            if (m.left < left || m.left >= right || m.top < top || m.top >= bottom)
                continue;
            if (w > 0) {
                m.horizontalZoom = g.hzoom;
                // With w 1024, a monitor 256 pixels in and hpos 400, 256 * 512 / 1024 is 128, and
                // 528 wraps to 16.
                m.horizontalPosition = quint16(((m.left - left) * 512 / w + g.hpos) % 512);
            }
            if (h > 0 && lines > 0) {
                MonitorRow &row = wall->rows[std::size_t(m.row())];
                row.verticalZoom = g.vzoom;
                row.verticalPosition = quint16(((m.top - top) * lines / h + g.vpos) % lines);
            }
        }
    }
}
