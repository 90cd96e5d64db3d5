/*
 * Builds splitter frames from the wall's values and hands them to the link, singly or in batches.
 * A frame given to send joins the batch being built, or is written at once when there is none.
 * Routines of several frames open a batch with begin and close it with end; called from within
 * another, they add to the outer batch. The address last selected is kept beside it, so each frame
 * added is labelled with its device. A wall update sends either every value or just those that
 * differ from what the link expects the splitters to hold.
 */
#include "core/line/splitter.h"

#include "core/line/frames.h"
#include "core/line/link.h"

#include <utility>

void Splitter::send(const QByteArray &frame, Sets sets, quint8 index)
{
    if (m_batch)
        m_batch->add(frame, m_address, sets, index);
    else
        m_link.sendFrame(frame);
}

bool Splitter::begin(FrameBatch &batch)
{
    // False tells the caller that an outer routine owns the batch: its own local one stays empty,
    // and end must be given this result so that it sends nothing.
    if (m_batch)
        return false;
    m_batch = &batch;
    // No select is in the new batch yet, so an address from before it is not carried over.
    m_address = FrameBatch::SelectedDevice;
    return true;
}

void Splitter::end(bool began)
{
    if (!began)
        return;
    FrameBatch *batch = m_batch;
    // Cleared before the link is called, because the batch is a local of the routine that is
    // ending and must not be pointed to afterwards.
    m_batch = nullptr;
    m_link.sendBatch(*batch);
}

void Splitter::sendSelectDevice(qint16 address)
{
    // Only the low byte is kept, as in the address sets of the refreshes, so the two can be
    // compared: 0x0102 is noted as 2.
    m_address = address & 0xFF;
    // Alone, it is a barrier on the line that sends full refreshes, whose
    // bytes stay as they always were; sending changes, a refresh after it
    // takes its place.
    if (!m_batch && m_onlyChanges)
        m_link.sendLoneSelect(Frames::SelectDevice(address));
    else
        send(Frames::SelectDevice(address), Sets::Selection);
}

void Splitter::sendSelectAllDevices()
{
    m_address = FrameBatch::AllDevices;
    send(Frames::SelectAllDevices(), Sets::Selection);
}

void Splitter::sendExecute()
{
    send(Frames::Execute(), Sets::Execute);
}

void Splitter::sendExecuteAll()
{
    // Called alone, this sends a batch of two frames; called while a refresh is being built, it
    // adds them to that refresh.
    FrameBatch batch;
    const bool began = begin(batch);
    sendSelectAllDevices();
    sendExecute();
    end(began);
}

void Splitter::sendRecallMemory(quint8 number)
{
    send(Frames::Recall(number), Sets::Recall, number);
}

void Splitter::sendStoreMemory(quint8 index)
{
    send(Frames::StoreMemory(index), Sets::Store, index);
}

void Splitter::sendDeviceProperties(const Device &wall)
{
    send(Frames::DeviceProperties(wall.properties, wall.washColor, Frames::OutputMask(wall)),
         Sets::Properties);
}

void Splitter::sendRowValues(const Device &wall, int row)
{
    FrameBatch batch;
    const bool began = begin(batch);
    const MonitorRow &r = wall.rows[std::size_t(row & 3)];
    send(Frames::RowVPos(row, r.verticalPosition), Sets::RowVPos, quint8(row & 3));
    send(Frames::RowVZoom(row, r.verticalZoom), Sets::RowVZoom, quint8(row & 3));
    end(began);
}

void Splitter::sendMonitorValues(const Monitor &monitor)
{
    FrameBatch batch;
    const bool began = begin(batch);
    // Outputs are numbered along the rows, four to a row: row 2, column 3 is output 11.
    const auto output = quint8(monitor.row() * 4 + monitor.column());
    send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.horizontalPosition),
         Sets::OutputHPos, output);
    send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.horizontalZoom),
         Sets::OutputHZoom, output);
    end(began);
}

void Splitter::sendMonitorParameter(const Monitor &monitor, MonitorValue value)
{
    const MonitorRow &row = monitor.device->rows[std::size_t(monitor.row())];
    const auto output = quint8(monitor.row() * 4 + monitor.column());
    // One value frame and no execute: the splitter holds the value as waiting until the caller
    // sends one.
    switch (value) {
    case MonitorValue::HPos:
        send(Frames::OutputHPos(monitor.row(), monitor.column(), monitor.horizontalPosition),
             Sets::OutputHPos, output);
        break;
    case MonitorValue::HZoom:
        send(Frames::OutputHZoom(monitor.row(), monitor.column(), monitor.horizontalZoom),
             Sets::OutputHZoom, output);
        break;
    case MonitorValue::VPos:
        send(Frames::RowVPos(monitor.row(), row.verticalPosition), Sets::RowVPos,
             quint8(monitor.row()));
        break;
    case MonitorValue::VZoom:
        send(Frames::RowVZoom(monitor.row(), row.verticalZoom), Sets::RowVZoom,
             quint8(monitor.row()));
        break;
    }
}

void Splitter::sendDeviceLayout(const Device &wall)
{
    FrameBatch batch;
    const bool began = begin(batch);
    // The nested calls find this batch open and add to it: 4 rows and 16 outputs with two frames
    // each, 40 in all.
    for (int row = 0; row < 4; ++row)
        sendRowValues(wall, row);
    for (int n = 0; n < 16; ++n)
        sendMonitorValues(wall.output(n));
    end(began);
}

void Splitter::refreshAllDevices(const DeviceList &devices)
{
    FrameBatch batch;
    const bool began = begin(batch);
    for (const auto &wall : devices) {
        // The select has to come first, since the value frames carry no address and go to
        // whichever device is selected.
        sendSelectDevice(wall->address);
        sendDeviceLayout(*wall);
        sendDeviceProperties(*wall);
    }
    end(began);
}

void Splitter::buildRefresh(FrameBatch &batch, const DeviceList &devices)
{
    // A device is a selection, 4 rows and 16 outputs of two values each,
    // and its properties, 171 bytes; select all and execute end it.
    batch.reserve(qsizetype(devices.size()) * 42 + 2, qsizetype(devices.size()) * 171 + 4);
    // With a batch set, the two calls below only add to it, and sending is left to the caller. One
    // device gives 1 + 40 + 1 = 42 frames, and 3 + 40 × 4 + 8 = 171 bytes.
    FrameBatch *outer = std::exchange(m_batch, &batch);
    m_address = FrameBatch::SelectedDevice;
    refreshAllDevices(devices);
    sendExecuteAll();
    m_batch = outer;
}

void Splitter::fullRefresh(const DeviceList &devices)
{
    if (!m_link.serialEnabled)
        return;
    // Each frame names the device it sets, so that a later refresh of the
    // same devices can take the place of this one's unsent frames.
    QSet<int> addresses;
    for (const auto &wall : devices)
        addresses.insert(wall->address & 0xFF);
    FrameBatch batch = FrameBatch::fullRefresh(std::move(addresses));
    buildRefresh(batch, devices);
    m_link.sendBatch(batch);
}

void Splitter::sendHealingRefresh(const DeviceList &devices)
{
    // While another routine is building a batch this does nothing, so the refresh never mixes with
    // that routine's frames.
    if (!m_link.serialEnabled || m_batch)
        return;
    FrameBatch batch;
    buildRefresh(batch, devices);
    m_link.sendInBackground(batch);
}

void Splitter::setSendsOnlyChanges(bool on)
{
    m_onlyChanges = on;
    // The link has to keep its model while this mode is on, because sendChanges compares against
    // it.
    m_link.setKeepsSplitterModel(on);
}

void Splitter::updateWall(const DeviceList &devices)
{
    if (m_onlyChanges)
        sendChanges(devices);
    else
        fullRefresh(devices);
}

void Splitter::sendChanges(const DeviceList &devices)
{
    if (!m_link.serialEnabled || m_batch)
        return;
    QSet<int> addresses;
    for (const auto &wall : devices)
        addresses.insert(wall->address & 0xFF);
    // What earlier refreshes had still to send is judged again below.
    m_link.dropUnsentRefreshes(addresses);
    // Advanced by every frame kept, so that two devices on one address
    // end as a full refresh would leave them.
    SplitterModel splitters = m_link.splittersAfterTheQueue();
    // The order so far matters: the drop comes before the model is read, or the model would count
    // on frames that never go, and the address set is given away only here, after its last use.
    FrameBatch batch = FrameBatch::fullRefresh(std::move(addresses));
    const bool began = begin(batch);
    for (const auto &wall : devices) {
        const int address = wall->address & 0xFF;
        // Takes the device's full set of frames but is never sent itself; the loop below picks
        // from it.
        FrameBatch full;
        m_batch = &full;
        m_address = address;
        sendDeviceLayout(*wall);
        sendDeviceProperties(*wall);
        // Set back before the loop, since sendSelectDevice adds to whatever m_batch points to.
        m_batch = &batch;
        bool selected = false;
        for (const FrameBatch::Frame &frame : full.frames()) {
            const QByteArrayView bytes = full.bytesOf(frame);
            // Looked up again for each frame, as the select taken below may be what first gives
            // this address an entry.
            const SplitterModel::Device *known = splitters.device(address);
            // Waiting values are compared, not shown ones, because the execute at the end makes
            // them current. A value that is not known, as after a recall, equals nothing, so its
            // frame is sent.
            if (known
                && known->pending.value(SplitterModel::SlotOf(bytes))
                       == SplitterModel::DataOf(bytes))
                continue;
            // The select goes just before the first frame that differs, so a device with nothing
            // to change costs no bytes.
            if (!selected) {
                sendSelectDevice(wall->address);
                splitters.take(Frames::SelectDevice(wall->address));
                selected = true;
            }
            batch.add(bytes, address, frame.sets, frame.index);
            splitters.take(bytes);
        }
    }
    // Goes even when no value differed, since a value that matched may still be waiting for its
    // execute.
    sendExecuteAll();
    end(began);
}

void Splitter::sendRecallAll(quint8 number)
{
    FrameBatch batch;
    const bool began = begin(batch);
    sendSelectAllDevices();
    sendRecallMemory(number);
    sendExecute();
    end(began);
}

void Splitter::sendFixedLayout(const std::array<quint8, 4> &recalls)
{
    FrameBatch batch;
    const bool began = begin(batch);
    // Each device gets its recall first and one execute for all ends the batch, so the four change
    // together. With recalls 5, 6, 7, 8, device 2 recalls 7.
    for (int address = 0; address < 4; ++address) {
        sendSelectDevice(qint16(address));
        sendRecallMemory(recalls[std::size_t(address)]);
    }
    sendSelectAllDevices();
    sendExecute();
    end(began);
}
