#include "core/line/splitter.h"

#include "core/line/frames.h"
#include "core/line/link.h"

void Splitter::send(const QByteArray &frame, Sets sets, quint8 index)
{
    if (m_batch)
        m_batch->add(frame, m_address, sets, index);
    else
        m_link.SendFrame(frame);
}

bool Splitter::begin(FrameBatch &batch)
{
    if (m_batch)
        return false;
    m_batch = &batch;
    m_address = FrameBatch::SelectedDevice;
    return true;
}

void Splitter::end(bool began)
{
    if (!began)
        return;
    FrameBatch *batch = m_batch;
    m_batch = nullptr;
    m_link.sendBatch(*batch);
}

void Splitter::SendSelectDevice(qint16 address)
{
    m_address = address & 0xFF;
    send(Frames::SelectDevice(address), Sets::Selection);
}

void Splitter::SendSelectAllDevices()
{
    m_address = FrameBatch::AllDevices;
    send(Frames::SelectAllDevices(), Sets::Selection);
}

void Splitter::SendExecute()
{
    send(Frames::Execute(), Sets::Execute);
}

void Splitter::SendExecuteAll()
{
    FrameBatch batch;
    const bool began = begin(batch);
    SendSelectAllDevices();
    SendExecute();
    end(began);
}

void Splitter::SendRecallMemory(quint8 number)
{
    send(Frames::Recall(number), Sets::Recall, number);
}

void Splitter::SendStoreMemory(quint8 index)
{
    send(Frames::StoreMemory(index), Sets::Store, index);
}

void Splitter::SendDeviceProperties(const TWall &wall)
{
    send(Frames::DeviceProperties(wall.Properties, wall.WashColor, Frames::OutputMask(wall)),
         Sets::Properties);
}

void Splitter::SendRowValues(const TWall &wall, int row)
{
    FrameBatch batch;
    const bool began = begin(batch);
    const TRow &r = wall.Rows[std::size_t(row & 3)];
    send(Frames::RowVPos(row, r.VPos), Sets::RowVPos, quint8(row & 3));
    send(Frames::RowVZoom(row, r.VZoom), Sets::RowVZoom, quint8(row & 3));
    end(began);
}

void Splitter::SendMonitorValues(const TMonitor &monitor)
{
    FrameBatch batch;
    const bool began = begin(batch);
    const auto output = quint8(monitor.row() * 4 + monitor.column());
    send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.HPos), Sets::OutputHPos,
         output);
    send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.HZoom), Sets::OutputHZoom,
         output);
    end(began);
}

void Splitter::SendMonitorParameter(const TMonitor &monitor, MonitorValue value)
{
    const TRow &row = monitor.Wall->Rows[std::size_t(monitor.row())];
    const auto output = quint8(monitor.row() * 4 + monitor.column());
    switch (value) {
    case MonitorValue::HPos:
        send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.HPos), Sets::OutputHPos,
             output);
        break;
    case MonitorValue::HZoom:
        send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.HZoom),
             Sets::OutputHZoom, output);
        break;
    case MonitorValue::VPos:
        send(Frames::RowVPos(monitor.row(), row.VPos), Sets::RowVPos, quint8(monitor.row()));
        break;
    case MonitorValue::VZoom:
        send(Frames::RowVZoom(monitor.row(), row.VZoom), Sets::RowVZoom, quint8(monitor.row()));
        break;
    }
}

void Splitter::SendDeviceLayout(const TWall &wall)
{
    FrameBatch batch;
    const bool began = begin(batch);
    for (int row = 0; row < 4; ++row)
        SendRowValues(wall, row);
    for (int n = 0; n < 16; ++n)
        SendMonitorValues(wall.output(n));
    end(began);
}

void Splitter::RefreshAllDevices(const DeviceList &devices)
{
    FrameBatch batch;
    const bool began = begin(batch);
    for (const auto &wall : devices) {
        SendSelectDevice(wall->Address);
        SendDeviceLayout(*wall);
        SendDeviceProperties(*wall);
    }
    end(began);
}

void Splitter::FullRefresh(const DeviceList &devices)
{
    if (!m_link.SerialEnabled)
        return;
    // Each frame names the device it sets, so that a later refresh of the
    // same devices can take the place of this one's unsent frames.
    QSet<int> addresses;
    for (const auto &wall : devices)
        addresses.insert(wall->Address & 0xFF);
    FrameBatch batch = FrameBatch::fullRefresh(std::move(addresses));
    // A device is a selection, 4 rows and 16 outputs of two values each,
    // and its properties, 171 bytes; select all and execute end it.
    batch.reserve(qsizetype(devices.size()) * 42 + 2, qsizetype(devices.size()) * 171 + 4);
    const bool began = begin(batch);
    RefreshAllDevices(devices);
    SendExecuteAll();
    end(began);
}

void Splitter::SendRecallAll(quint8 number)
{
    FrameBatch batch;
    const bool began = begin(batch);
    SendSelectAllDevices();
    SendRecallMemory(number);
    SendExecute();
    end(began);
}

void Splitter::SendFixedLayout(const std::array<quint8, 4> &recalls)
{
    FrameBatch batch;
    const bool began = begin(batch);
    for (int address = 0; address < 4; ++address) {
        SendSelectDevice(qint16(address));
        SendRecallMemory(recalls[std::size_t(address)]);
    }
    SendSelectAllDevices();
    SendExecute();
    end(began);
}
