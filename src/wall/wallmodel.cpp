/*
 * Makes walls with their numbers and places, and stacks monitors by a counter that only grows.
 */
#include "wallmodel.h"

QString DeviceNumberText(int address)
{
    return QStringLiteral("%1").arg(address + 1, 3, 10, QLatin1Char('0'));
}

TWall &WallModel::CreateWall()
{
    auto created = std::make_unique<TWall>();
    // Taken before the pointer is moved away; the wall itself stays where it is, so the reference
    // holds.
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
