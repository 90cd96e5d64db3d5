/*
 * Turns wall values into frames and passes them one at a time through send() to the link. Most
 * value frames are built without a device address, so a select must go out before them, and the
 * order of calls decides which device they reach. FullRefresh() brackets its frames with
 * beginRefresh() and endRefresh() and tags each with an address; the other routines send untagged
 * frames.
 */
#include "core/line/splitter.h"

#include "core/line/frames.h"
#include "core/line/link.h"

void Splitter::send(const QByteArray &frame)
{
    if (m_refreshAddress)
        m_link.SendRefreshFrame(frame, *m_refreshAddress);
    else
        m_link.SendFrame(frame);
}

void Splitter::SendSelectDevice(qint16 address)
{
    send(Frames::SelectDevice(address));
}

void Splitter::SendSelectAllDevices()
{
    send(Frames::SelectAllDevices());
}

void Splitter::SendExecute()
{
    send(Frames::Execute());
}

void Splitter::SendExecuteAll()
{
    SendSelectAllDevices();
    SendExecute();
}

void Splitter::SendRecallMemory(quint8 number)
{
    send(Frames::Recall(number));
}

void Splitter::SendStoreMemory(quint8 index)
{
    send(Frames::StoreMemory(index));
}

void Splitter::SendDeviceProperties(const TWall &wall)
{
    send(Frames::DeviceProperties(wall.Properties, wall.WashColor, Frames::OutputMask(wall)));
}

void Splitter::SendRowValues(const TWall &wall, int row)
{
    const TRow &r = wall.Rows[std::size_t(row & 3)];
    send(Frames::RowVPos(row, r.VPos));
    send(Frames::RowVZoom(row, r.VZoom));
}

void Splitter::SendMonitorValues(const TMonitor &monitor)
{
    send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.HPos));
    send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.HZoom));
}

void Splitter::SendMonitorParameter(const TMonitor &monitor, MonitorValue value)
{
    // VPos and VZoom are read from the row, so sending them affects every monitor in it. The
    // monitor's Wall must be set, even for HPos and HZoom.
    const TRow &row = monitor.Wall->Rows[std::size_t(monitor.row())];
    switch (value) {
    case MonitorValue::HPos:
        send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.HPos));
        break;
    case MonitorValue::HZoom:
        send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.HZoom));
        break;
    case MonitorValue::VPos:
        send(Frames::RowVPos(monitor.row(), row.VPos));
        break;
    case MonitorValue::VZoom:
        send(Frames::RowVZoom(monitor.row(), row.VZoom));
        break;
    }
}

void Splitter::SendDeviceLayout(const TWall &wall)
{
    // Four rows and sixteen outputs with two values each make 8 + 32 = 40 frames.
    for (int row = 0; row < 4; ++row)
        SendRowValues(wall, row);
    for (int n = 0; n < 16; ++n)
        SendMonitorValues(wall.output(n));
}

void Splitter::RefreshAllDevices(const DeviceList &devices)
{
    for (const auto &wall : devices) {
        // No execute follows here; sending one is left to the caller.
        SendSelectDevice(wall->Address);
        SendDeviceLayout(*wall);
        SendDeviceProperties(*wall);
    }
}

void Splitter::FullRefresh(const DeviceList &devices)
{
    // Each frame names the device it sets, so that a later refresh of the
    // same devices can take the place of this one's unsent frames.
    QSet<int> addresses;
    // The mask keeps an address in 0..255, so none can equal AllDevices, which is -1.
    for (const auto &wall : devices)
        addresses.insert(wall->Address & 0xFF);
    m_link.beginRefresh(addresses);
    // With the serial line off the devices' frames are not even built, but the refresh is still
    // begun and ended as a pair.
    if (m_link.SerialEnabled) {
        for (const auto &wall : devices) {
            m_refreshAddress = wall->Address & 0xFF;
            SendSelectDevice(wall->Address);
            SendDeviceLayout(*wall);
            SendDeviceProperties(*wall);
        }
    }
    // The closing select and execute belong to no single device. Tagged this way, they are dropped
    // by a later refresh of whichever devices.
    m_refreshAddress = SendQueue::AllDevices;
    SendExecuteAll();
    // Left set, it would make the next ordinary frame go out as part of a refresh.
    m_refreshAddress.reset();
    m_link.endRefresh();
}

void Splitter::SendRecallAll(quint8 number)
{
    SendSelectAllDevices();
    SendRecallMemory(number);
    SendExecute();
}

void Splitter::SendFixedLayout(const std::array<quint8, 4> &recalls)
{
    // The recalls differ by device, so each is selected in turn: {46, 62, 0, 0} sends 46 to device
    // 0 and 62 to device 1. One execute then serves all four.
    for (int address = 0; address < 4; ++address) {
        SendSelectDevice(qint16(address));
        SendRecallMemory(recalls[std::size_t(address)]);
    }
    SendSelectAllDevices();
    SendExecute();
}
