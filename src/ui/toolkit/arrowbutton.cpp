/*
 * Draws an arrow on a push button bevel and turns mouse, Space and hide events into mouseDown and
 * mouseUp. Every handler that starts a press goes through pressWith, and every one that ends it
 * through releaseIfDown, with the button's down flag as their shared state. Mouse events and Space
 * are not passed on to QAbstractButton, so its own click handling takes no part.
 */
#include "ui/toolkit/arrowbutton.h"

#include "core/common/shiftstate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>

namespace {

QPixmap arrowGlyph(ArrowButton::Direction direction)
{
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Without a pen only the fill is drawn, with no outline to thicken the arrow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    QPolygon triangle;
    switch (direction) {
    case ArrowButton::Direction::Up:
        triangle << QPoint(5, 1) << QPoint(10, 8) << QPoint(0, 8);
        break;
    case ArrowButton::Direction::Down:
        triangle << QPoint(0, 2) << QPoint(10, 2) << QPoint(5, 9);
        break;
    case ArrowButton::Direction::Left:
        triangle << QPoint(1, 5) << QPoint(8, 0) << QPoint(8, 10);
        break;
    case ArrowButton::Direction::Right:
        triangle << QPoint(2, 0) << QPoint(9, 5) << QPoint(2, 10);
        break;
    }
    p.drawPolygon(triangle);
    return pixmap;
}

} // namespace

ArrowButton::ArrowButton(Direction direction, QWidget *parent)
    : QAbstractButton(parent), m_direction(direction), m_glyph(arrowGlyph(direction))
{
    // StrongFocus accepts Tab as well as a click, so the button can be reached and pressed with
    // Space without a mouse.
    setFocusPolicy(Qt::StrongFocus);
    resize(sizeHint());
}

void ArrowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    QRect target(QPoint(0, 0), m_glyph.size());
    // At 25 by 25 the centre is (12, 12), which puts the 11 pixel glyph at (7, 7), or at (8, 8)
    // while pressed, so it moves with the sunken bevel.
    target.moveCenter(rect().center());
    if (isDown())
        target.translate(1, 1);
    p.drawPixmap(target, m_glyph);
}

void ArrowButton::pressWith(int shiftState)
{
    // Set before the signal, so a slot that hides the button during mouseDown still gets its
    // mouseUp through hideEvent.
    setDown(true);
    emit mouseDown(shiftState);
}

void ArrowButton::releaseIfDown()
{
    // A release that arrives after hideEvent has already ended the press stops here, so mouseUp is
    // not sent twice.
    if (!isDown())
        return;
    setDown(false);
    emit mouseUp();
}

void ArrowButton::mousePressEvent(QMouseEvent *event)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    pressWith(ShiftStateOf(event->modifiers(), event->buttons()));
    event->accept();
}

// The second press of a double click carries the double-click flag, so it
// steps by nothing; the frames of the press still go out.
void ArrowButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    pressWith(ShiftStateOf(event->modifiers(), event->buttons(), true));
    event->accept();
}

void ArrowButton::mouseMoveEvent(QMouseEvent *event)
{
    // The base class would lift the button when the pointer leaves it, so the event is taken here
    // and the press goes on.
    event->accept();
}

void ArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    releaseIfDown();
    event->accept();
}

void ArrowButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // The held key's own repeats are not presses: the timer repeats.
    if (!event->isAutoRepeat() && !isDown())
        pressWith(ShiftStateOf(event->modifiers(), Qt::LeftButton));
    event->accept();
}

void ArrowButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    // Some platforms send a release before each repeat of a held key; counting those would end the
    // press early.
    if (!event->isAutoRepeat())
        releaseIfDown();
    event->accept();
}

// A button hidden while held (its window closes) would never see the
// release.
void ArrowButton::hideEvent(QHideEvent *event)
{
    releaseIfDown();
    QAbstractButton::hideEvent(event);
}
