#pragma once

#include "core/simulator/simulatedwall.h"
#include "core/wall/wallmodel.h"

#include <map>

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
