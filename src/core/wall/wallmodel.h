#pragma once

#include "core/wall/wall.h"

// The state of the wall editor that the application creates once and hands
// to whoever needs it: the devices, the current one and the geometry units.
class WallModel
{
public:
    DeviceList devices;
    TWall *CurrentWall = nullptr;
    qint16 MonitorWidth = 32;
    qint16 MonitorHeight = 24;
    qint16 VerticalLines = 558; // 558 PAL, 470 NTSC

    // Creates a wall at the end of the device list: rows and outputs reset,
    // Address = its position, Top = 16 * Address, label "001", "002" ...
    TWall &CreateWall();

    // Destroys a wall with its monitors and renumbers the walls behind it
    // (Address, Top, label); CurrentWall falls back to the first wall. The
    // first wall is never destroyed: false.
    bool RemoveWall(TWall &wall);
    // Destroys every wall but the first, the second one first.
    void RemoveAllButFirst();

    // Puts the monitor in front of every other one on the workspace.
    void BringToFront(TMonitor &monitor);

    int count() const { return int(devices.size()); }
    TWall &wall(int index) { return *devices[std::size_t(index)]; }

private:
    quint64 m_zCounter = 0;
};

QString DeviceNumberText(int address);
