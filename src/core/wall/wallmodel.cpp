#include "core/wall/wallmodel.h"

#include <algorithm>

QString DeviceNumberText(int address)
{
    return QStringLiteral("%1").arg(address + 1, 3, 10, QLatin1Char('0'));
}

TWall &WallModel::CreateWall()
{
    auto created = std::make_unique<TWall>();
    TWall &wall = *created;
    CreateOutputs(std::move(created), devices);
    wall.Address = qint16(devices.size() - 1);
    wall.Top = 16 * wall.Address;
    wall.CaptionTop = wall.Top;
    wall.CaptionText = DeviceNumberText(wall.Address);
    // New monitors stack in creation order, above everything before them.
    for (int n = 0; n < 16; ++n)
        wall.output(n).z = ++m_zCounter;
    return wall;
}

void WallModel::BringToFront(TMonitor &monitor)
{
    monitor.z = ++m_zCounter;
}

bool WallModel::RemoveWall(TWall &wall)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&wall](const auto &w) { return w.get() == &wall; });
    if (found == devices.end() || found == devices.begin())
        return false;
    // Never left dangling; the callers make the first wall current anyway.
    if (CurrentWall == &wall)
        CurrentWall = devices.front().get();
    devices.erase(found);
    for (std::size_t k = 0; k < devices.size(); ++k) {
        TWall &w = *devices[k];
        w.Address = qint16(k);
        w.Top = 16 * w.Address;
        w.CaptionTop = w.Top;
        w.CaptionText = DeviceNumberText(w.Address);
    }
    return true;
}

void WallModel::RemoveAllButFirst()
{
    // Nothing behind the removed ones needs renumbering.
    if (!devices.empty() && CurrentWall != devices.front().get())
        CurrentWall = devices.front().get();
    if (devices.size() > 1)
        devices.erase(devices.begin() + 1, devices.end());
}
