#pragma once

#include "core/wall/framesink.h"
#include "core/wall/wall.h"

#include <array>
#include <optional>

class Link;

// The splitter routines: each builds its frames from the model and hands
// every frame to the link in one write. Each one is muted while the link's
// SerialEnabled is false.
class Splitter : public FrameSink
{
public:
    explicit Splitter(Link &link) : m_link(link) {}

    void SendSelectDevice(qint16 address) override;
    void SendSelectAllDevices() override;
    void SendExecute() override;
    void SendExecuteAll() override;
    void SendRecallMemory(quint8 number);
    void SendStoreMemory(quint8 index);
    void SendDeviceProperties(const TWall &wall) override;
    void SendRowValues(const TWall &wall, int row);
    void SendMonitorValues(const TMonitor &monitor);
    // One of the monitor's values (VPos and VZoom are its row's).
    void SendMonitorParameter(const TMonitor &monitor, MonitorValue value);
    void SendDeviceLayout(const TWall &wall);
    void RefreshAllDevices(const DeviceList &devices);
    // The "Refresh" button's full refresh: every device, then select all
    // and execute. It takes the place of the unsent frames of an earlier
    // one that it sets again.
    void FullRefresh(const DeviceList &devices) override;
    // Every device recalls preset or memory bank `number`: select all,
    // recall, execute.
    void SendRecallAll(quint8 number);
    // Devices 0..3 each recall the given number, then select all, execute.
    void SendFixedLayout(const std::array<quint8, 4> &recalls);

private:
    void send(const QByteArray &frame);

    Link &m_link;
    // The device the frames of a full refresh address while one is made.
    std::optional<int> m_refreshAddress;
};
