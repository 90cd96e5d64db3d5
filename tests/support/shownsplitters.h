#pragma once

#include "core/simulator/simulatedwall.h"
#include "core/wall/wallmodel.h"

#include <map>

// A workspace of `devices` devices whose values all differ, so that nothing
// a splitter holds matches the workspace by chance.
inline void FillDistinct(WallModel &model, int devices)
{
    while (model.count() < devices)
        model.createWall();
    for (int i = 0; i < devices; ++i) {
        Device &d = *model.devices()[size_t(i)];
        for (int n = 0; n < 16; ++n) {
            d.output(n).horizontalPosition = quint16((i * 7 + n * 3) % 512);
            d.output(n).horizontalZoom = quint16(0x2000 + i * 16 + n);
        }
        for (int r = 0; r < 4; ++r) {
            d.rows[size_t(r)].verticalPosition = quint16(2 * (i + r));
            d.rows[size_t(r)].verticalZoom = quint16(0x4000 + i + r);
        }
        d.properties = quint16(i & 3);
        d.washColor = quint16(0x0100 + i);
    }
}

// What the splitters of the workspace's devices show on a simulated wall;
// none for one never addressed.
inline std::map<int, SplitterSettings> ShownBy(const SimulatedWall &wall, const DeviceList &devices)
{
    std::map<int, SplitterSettings> shown;
    for (const auto &d : devices) {
        if (const SplitterState *state = wall.splitter(d->address))
            shown[d->address] = state->shown;
    }
    return shown;
}

// The same after `bytes`, as splitters just switched on take them.
inline std::map<int, SplitterSettings> ShownAfter(const QByteArray &bytes,
                                                  const DeviceList &devices)
{
    SimulatedWall wall;
    wall.receive(bytes, SimulatedWall::SplitterBaud);
    return ShownBy(wall, devices);
}
