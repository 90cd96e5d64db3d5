/*
 * Changes the selected monitor's values from arrows, typed text and the colour flag. press()
 * selects the device and runs the first tick(); later ticks rely on that select and send only the
 * value, properties and execute. Ticks and enter() write through store(), which signals real
 * changes, and then call sendValue(), which sends whether or not the value changed. m_held ties
 * press(), tick() and letGo() together and marks an open history step.
 */
#include "core/adjust/monitoradjuster.h"

#include "core/common/operateonly.h"
#include "core/common/shiftstate.h"
#include "core/line/splitter.h"
#include "core/wall/workspacehistory.h"

namespace {

const QString AdjustingText = QStringLiteral("Adjusting the screens");

// Where a value lives: the monitor's own horizontal ones, its row's
// vertical ones.
quint16 &valueOf(Monitor &m, MonitorValue value)
{
    // The row belongs to the device, so a vertical value set through one monitor holds for the
    // others of that row too.
    MonitorRow &row = m.device->rows[std::size_t(m.row())];
    switch (value) {
    case MonitorValue::HPos:
        return m.horizontalPosition;
    case MonitorValue::HZoom:
        return m.horizontalZoom;
    case MonitorValue::VPos:
        return row.verticalPosition;
    case MonitorValue::VZoom:
        // Leaves the switch for the return below, so that the function also returns a reference
        // for a value outside the cases.
        break;
    }
    return row.verticalZoom;
}

} // namespace

MonitorAdjuster::MonitorAdjuster(Splitter &splitter, QObject *parent)
    : QObject(parent), m_splitter(splitter)
{}

void MonitorAdjuster::setMonitor(Monitor *monitor)
{
    m_monitor = monitor;
    emit monitorChanged(monitor);
}

void MonitorAdjuster::forgetWall(const Device *wall)
{
    if (!m_monitor || m_monitor->device != wall)
        return;
    // The arrow is let go first, so that its history step has ended before views hear
    // monitorChanged.
    letGo();
    setMonitor(nullptr);
}

void MonitorAdjuster::recheckMonitor()
{
    if (!m_monitor)
        return;
    if (!m_monitor->inUse) {
        m_held = false;
        setMonitor(nullptr);
        return;
    }
    // Emitted without comparing, since the model was changed elsewhere and store() saw nothing of
    // it.
    for (MonitorValue v :
         {MonitorValue::HZoom, MonitorValue::HPos, MonitorValue::VZoom, MonitorValue::VPos})
        emit valueChanged(v, value(v));
    emit colorFlagChanged(m_monitor->colorFlag);
}

quint16 &MonitorAdjuster::stored(MonitorValue value)
{
    // Needs a monitor: callers test m_monitor first, while value() does its own test.
    return valueOf(*m_monitor, value);
}

quint16 MonitorAdjuster::value(MonitorValue value) const
{
    return m_monitor ? valueOf(*m_monitor, value) : 0;
}

bool MonitorAdjuster::colorFlag() const
{
    return m_monitor && m_monitor->colorFlag;
}

void MonitorAdjuster::store(MonitorValue value, quint16 now)
{
    quint16 &v = stored(value);
    // An equal value emits nothing; the frames do not depend on this, as the callers send them
    // afterwards.
    if (v == now)
        return;
    v = now;
    emit valueChanged(value, now);
}

// Sends no select frame, so the caller must have selected the monitor's device before.
void MonitorAdjuster::sendValue(MonitorValue value)
{
    m_splitter.sendMonitorParameter(*m_monitor, value);
    m_splitter.sendDeviceProperties(*m_monitor->device);
    m_splitter.sendExecute();
}

void MonitorAdjuster::press(Arrow arrow, int shiftState)
{
    if (!m_monitor || Refuses(m_lock, AdjustingText))
        return;
    // One select at the press; the repeats go to the same device.
    m_splitter.sendSelectDevice(m_monitor->device->address);
    m_arrow = arrow;
    m_step = ArrowStep(shiftState);
    // A second press before release() replaces the arrow and step but does not call begin() again,
    // because letGo() calls end() only once.
    if (!m_held && m_history)
        m_history->begin();
    m_held = true;
    tick();
}

void MonitorAdjuster::tick()
{
    if (!m_held)
        return;
    if (!m_monitor) {
        letGo();
        return;
    }
    const MonitorValue value = ArrowValue(m_arrow);
    // The new value is computed from the stored one at each tick, so a change made between two
    // repeats is kept and stepped on from.
    store(value, MonitorTick(m_arrow, stored(value), m_step));
    // Sent also when the bound refused the step.
    sendValue(value);
    emit stepped();
}

void MonitorAdjuster::release()
{
    letGo();
}

void MonitorAdjuster::letGo()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_history)
        m_history->end();
}

EditResult MonitorAdjuster::enter(MonitorValue value, const QString &text)
{
    if (!m_monitor || Refuses(m_lock, AdjustingText))
        return {};
    const TypedValue typed = ReadTypedValue(value, text, stored(value));
    if (!typed.error.isEmpty())
        return {typed.error, {}};
    // Made only after the text was read without error: unreadable text returns above with no
    // history step, no change and no frame.
    const HistoryStep step(m_history);
    store(value, typed.value);
    // A refused number still sends the unchanged value.
    m_splitter.sendSelectDevice(m_monitor->device->address);
    sendValue(value);
    if (value == MonitorValue::HPos)
        return {{}, typed.asRead};
    return {{}, ValueText(value, stored(value))};
}

void MonitorAdjuster::setColorFlag(bool on)
{
    if (!m_monitor || Refuses(m_lock, AdjustingText))
        return;
    const HistoryStep step(m_history);
    // Compared before the flag is overwritten; the frames go out either way, but the signal only
    // follows a real change.
    const bool changed = m_monitor->colorFlag != on;
    m_monitor->colorFlag = on;
    m_splitter.sendSelectDevice(m_monitor->device->address);
    m_splitter.sendDeviceProperties(*m_monitor->device);
    m_splitter.sendExecute();
    if (changed)
        emit colorFlagChanged(on);
}
