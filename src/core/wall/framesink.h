#pragma once

#include "core/wall/wall.h"

// The frames the wall editor sends, and no more of the line than that: the
// splitter link implements them. Each call writes its frames at once.
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    virtual void sendSelectDevice(qint16 address) = 0;
    virtual void sendSelectAllDevices() = 0;
    // The wall's properties, wash colour and output colour mask.
    virtual void sendDeviceProperties(const Device &wall) = 0;
    virtual void sendExecute() = 0;
    // Select all devices, then execute.
    virtual void sendExecuteAll() = 0;
    // The wall brought to what the devices hold: a full refresh (every
    // device's layout and properties in device order, then select all and
    // execute), or, while the line sends only changes, the frames of it
    // whose values the splitters do not hold already.
    virtual void updateWall(const DeviceList &devices) = 0;
};
