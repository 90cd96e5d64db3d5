/*
 * Keeps one set of zoom and position values for a group of monitors and turns arrow presses and
 * typed numbers into changes of it. Both paths store through setValue() and reach the monitors
 * through apply(), which writes the devices first and then has the splitter send them. A press
 * must be closed by release() or abandonPress(), as it holds a history step open until then.
 */
#include "core/adjust/groupadjuster.h"

#include "core/adjust/groupgeometry.h"
#include "core/common/operateonly.h"
#include "core/common/shiftstate.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

#include <utility>

namespace {

const QString AdjustingText = QStringLiteral("Adjusting the screens");

// Ticks between two applications of a held arrow.
constexpr int TicksPerApplication = 20;

// One of the group's four values, for a group and a const one alike.
template <typename Group>
auto &valueIn(Group &group, MonitorValue value)
{
    // VZoom leaves the switch for the last return, so every path yields a reference.
    switch (value) {
    case MonitorValue::HPos:
        return group.hpos;
    case MonitorValue::HZoom:
        return group.hzoom;
    case MonitorValue::VPos:
        return group.vpos;
    case MonitorValue::VZoom:
        break;
    }
    return group.vzoom;
}

} // namespace

GroupAdjuster::GroupAdjuster(WallModel &model, Splitter &splitter, QObject *parent)
    : QObject(parent), m_model(model), m_splitter(splitter)
{}

void GroupAdjuster::takeGroup(const MonitorGroup &group)
{
    m_group = group;
    emit groupChanged(m_group);
}

quint16 &GroupAdjuster::stored(MonitorValue value)
{
    return valueIn(m_group, value);
}

quint16 GroupAdjuster::value(MonitorValue value) const
{
    return valueIn(m_group, value);
}

void GroupAdjuster::setValue(MonitorValue value, quint16 now)
{
    if (Refuses(m_lock, AdjustingText))
        return;
    quint16 &v = stored(value);
    // An unchanged value emits nothing, so a refused step gives stepped() but no valueChanged().
    if (v == now)
        return;
    v = now;
    emit valueChanged(value, now);
}

void GroupAdjuster::apply()
{
    if (Refuses(m_lock, AdjustingText))
        return;
    const HistoryStep step(m_history);
    applyGroup(m_model.devices(), m_group);
    m_splitter.updateWall(m_model.devices());
    emit applied();
}

void GroupAdjuster::press(Arrow arrow, int shiftState)
{
    if (Refuses(m_lock, AdjustingText))
        return;
    m_arrow = arrow;
    m_step = ArrowStep(shiftState);
    // A second press while one is held joins the open history step and goes on with its tick
    // count, so it may not apply at once.
    if (!m_held && m_history)
        m_history->begin();
    m_held = true;
    tick();
}

void GroupAdjuster::tick()
{
    if (!m_held)
        return;
    const MonitorValue value = ArrowValue(m_arrow);
    setValue(value, GroupTick(m_arrow, stored(value), m_step));
    // The count runs 1, 2 ... 19, 0, 1: ticks 1 and 21 both give 1 and apply, tick 20 gives 0.
    m_tickCount = (m_tickCount + 1) % TicksPerApplication;
    if (m_tickCount == 1)
        apply();
    emit stepped();
}

void GroupAdjuster::release()
{
    if (!m_held)
        return;
    abandonPress();
    m_splitter.updateWall(m_model.devices());
}

void GroupAdjuster::abandonPress()
{
    // Cleared before the history is closed, so that a repeated call does not end the step twice.
    const bool held = std::exchange(m_held, false);
    m_tickCount = 0;
    if (held && m_history)
        m_history->end();
}

EditResult GroupAdjuster::enter(MonitorValue value, const QString &text, EditExit exit)
{
    if (Refuses(m_lock, AdjustingText))
        return {};
    const TypedValue typed = ReadTypedValue(value, text, stored(value));
    if (!typed.error.isEmpty())
        return {typed.error, {}};
    const HistoryStep step(m_history);
    setValue(value, typed.value);
    // Applied also when the number was refused.
    apply();
    // A horizontal 600, above the limit of 512, stays in the edit although the old position is the
    // one applied.
    const bool showStored = value == MonitorValue::HZoom || value == MonitorValue::VZoom
                            || (value == MonitorValue::VPos && exit == EditExit::Enter);
    return {{}, showStored ? ValueText(value, stored(value)) : typed.asRead};
}
