/*
 * Turns a held button into a run of ticks: press stores the button and its shift state and sends
 * the first tick itself, then the timer sends the rest until release stops it.
 */
#include "ui/toolkit/autorepeat.h"

#include "core/common/shiftstate.h"

#include <QTimer>

AutoRepeat::AutoRepeat(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &AutoRepeat::Timer1Timer);
}

int AutoRepeat::step() const
{
    return ArrowStep(m_pressedShift);
}

void AutoRepeat::press(ArrowButton *button, int shiftState)
{
    m_pressedButton = button;
    m_pressedShift = shiftState;
    // Set before the tick, so that a slot calling release clears it and the timer is not started
    // afterwards.
    m_held = true;
    emit tick(button, step());
    // The tick may have ended the press (its window let go of the value).
    if (m_held)
        m_timer->start();
}

bool AutoRepeat::release()
{
    m_timer->stop();
    const bool was = m_held;
    m_held = false;
    return was;
}

void AutoRepeat::Timer1Timer()
{
    if (m_held)
        emit tick(m_pressedButton, step());
}
