#pragma once

#include "core/wall/wall.h"

// The frames the wall editor sends, and no more of the line than that: the
// splitter link implements them. Each call writes its frames at once.
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    virtual void SendSelectDevice(qint16 address) = 0;
    virtual void SendSelectAllDevices() = 0;
    // The wall's properties, wash colour and output colour mask.
    virtual void SendDeviceProperties(const TWall &wall) = 0;
    virtual void SendExecute() = 0;
    // Select all devices, then execute.
    virtual void SendExecuteAll() = 0;
    // Every device's layout and properties in device order, then select all
    // and execute.
    virtual void FullRefresh(const DeviceList &devices) = 0;
};
