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

// Recall numbers of the fixed-layout buttons.
namespace FixedLayouts {
constexpr std::array<quint8, 4> HiRes3x3{46, 62, 46, 62};  // "3x3 HiRes"
constexpr std::array<quint8, 4> Plus3x3_1x1{46, 62, 0, 0}; // "3x3+1x1"
constexpr std::array<quint8, 4> Plus1x1_3x3{0, 0, 46, 62}; // "1x1+3x3"

// The buttons' captions with their recalls, in the order of the page.
struct Named
{
    const char *caption;
    std::array<quint8, 4> recalls;
};
constexpr std::array<Named, 3> ByCaption{{
    {"3x3+1x1", Plus3x3_1x1},
    {"3x3 HiRes", HiRes3x3},
    {"1x1+3x3", Plus1x1_3x3},
}};
} // namespace FixedLayouts
