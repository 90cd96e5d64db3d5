#pragma once

#include "core/line/framebatch.h"
#include "core/wall/framesink.h"
#include "core/wall/wall.h"

#include <array>

class Link;

// The splitter routines: each builds its frames from the model. A routine
// of one frame hands it to the link as one write; one of several frames
// builds them into one batch and hands the link the batch, whose frames
// still go one write each. Each one is muted while the link's
// SerialEnabled is false.
class Splitter : public FrameSink
{
public:
    explicit Splitter(Link &link) : m_link(link) {}

    void sendSelectDevice(qint16 address) override;
    void sendSelectAllDevices() override;
    void sendExecute() override;
    void sendExecuteAll() override;
    void sendRecallMemory(quint8 number);
    void sendStoreMemory(quint8 index);
    void sendDeviceProperties(const Device &wall) override;
    void sendRowValues(const Device &wall, int row);
    void sendMonitorValues(const Monitor &monitor);
    // One of the monitor's values (VPos and VZoom are its row's).
    void sendMonitorParameter(const Monitor &monitor, MonitorValue value);
    void sendDeviceLayout(const Device &wall);
    void refreshAllDevices(const DeviceList &devices);
    // The "Refresh" button's full refresh: every device, then select all
    // and execute. It takes the place of the unsent frames of an earlier
    // one that it sets again.
    void fullRefresh(const DeviceList &devices);
    // A full refresh, or while changes only are sent, for each device whose
    // values the splitters will not hold once the queue has gone, its
    // select and the frames that differ, in the full refresh's order; then
    // select all and execute. Unsent frames of earlier refreshes of these
    // devices are dropped first and what they would have set is sent again
    // where it still differs.
    void updateWall(const DeviceList &devices) override;
    // The full refresh as background work of the link, which any other
    // work cuts short (at a frame's end).
    void sendHealingRefresh(const DeviceList &devices);
    // Changes only: the link keeps its model of the splitters meanwhile.
    void setSendsOnlyChanges(bool on);
    bool sendsOnlyChanges() const { return m_onlyChanges; }
    // Every device recalls preset or memory bank `number`: select all,
    // recall, execute.
    void sendRecallAll(quint8 number);
    // Devices 0..3 each recall the given number, then select all, execute.
    void sendFixedLayout(const std::array<quint8, 4> &recalls);

private:
    using Sets = FrameBatch::Sets;
    void send(const QByteArray &frame, Sets sets, quint8 index = 0);
    // The routine that begins a batch sends it when it ends; one called
    // from within another adds its frames to the batch being built.
    bool begin(FrameBatch &batch);
    void end(bool began);

    void sendChanges(const DeviceList &devices);
    // The frames of a full refresh of `devices`, added to `batch`.
    void buildRefresh(FrameBatch &batch, const DeviceList &devices);

    Link &m_link;
    bool m_onlyChanges = false;
    FrameBatch *m_batch = nullptr;
    // The device the frames being added address: the last one selected.
    int m_address = FrameBatch::SelectedDevice;
};
