/*
 * A widget that fills itself with two stacked arrow buttons and reports steps through two signals.
 * Mouse clicks and arrow keys end in the same signals, and it keeps no value of its own.
 */
#include "ui/display/spinbutton.h"

#include <QKeyEvent>
#include <QToolButton>

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto arrow = [this](Qt::ArrowType type, const QString &name) {
        auto *button = new QToolButton(this);
        button->setArrowType(type);
        button->setAccessibleName(name);
        // The arrows never take the focus, so it stays on the pair and keyPressEvent() gets the
        // keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(400);
        button->setAutoRepeatInterval(100);
        return button;
    };
    m_up = arrow(Qt::UpArrow, QStringLiteral("Up"));
    m_down = arrow(Qt::DownArrow, QStringLiteral("Down"));
    connect(m_up, &QToolButton::clicked, this, &SpinButton::steppedUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::steppedDown);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        emit steppedUp();
    else if (event->key() == Qt::Key_Down)
        emit steppedDown();
    else
        QWidget::keyPressEvent(event);
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
    QWidget::resizeEvent(event);
}
