/*
 * Lays one picture over the monitors inside a rectangle by turning each one's pixel offset into a
 * zoom and a start position; horizontal results go into the monitor, vertical ones into its row.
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
            TMonitor &m = wall->output(n);
            // Right and bottom are exclusive, so groups that share an edge do not both claim a
            // monitor.
            if (m.Left < left || m.Left >= right || m.Top < top || m.Top >= bottom)
                continue;
            if (w > 0) {
                m.HZoom = g.hzoom;
                // With w 1440, a monitor 720 pixels in and hpos 0: 720 * 512 / 1440 = 256.
                m.HPos = quint16(((m.Left - left) * 512 / w + g.hpos) % 512);
            }
            if (h > 0 && lines > 0) {
                // Outputs with the same row() write the same fields; the last one stays.
                TRow &row = wall->Rows[std::size_t(m.row())];
                row.VZoom = g.vzoom;
                row.VPos = quint16(((m.Top - top) * lines / h + g.vpos) % lines);
            }
        }
    }
}
