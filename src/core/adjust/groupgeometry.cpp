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

void ApplyGroupFields(const DeviceList &devices, const GroupFields &g)
{
    const int w = cells(g.GroupHZoom, g.CellWidth);
    const int h = cells(g.GroupVZoom, g.CellHeight);
    const int lines = g.GroupLines;
    for (const auto &wall : devices) {
        for (int n = 0; n < 16; ++n) {
            TMonitor &m = wall->output(n);
            if (m.Left < g.GroupRect.left || m.Left >= g.GroupRect.right || m.Top < g.GroupRect.top
                || m.Top >= g.GroupRect.bottom)
                continue;
            if (w > 0) {
                m.HZoom = g.GroupHZoom;
                m.HPos = quint16(((m.Left - g.GroupRect.left) * 512 / w + g.GroupHPos) % 512);
            }
            if (h > 0 && lines > 0) {
                TRow &row = wall->Rows[std::size_t(m.row())];
                row.VZoom = g.GroupVZoom;
                row.VPos = quint16(((m.Top - g.GroupRect.top) * lines / h + g.GroupVPos) % lines);
            }
        }
    }
}
