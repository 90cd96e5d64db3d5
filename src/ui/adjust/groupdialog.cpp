/*
 * Shows the two zooms and two positions of a monitor group and turns the operator's gestures into
 * calls on the adjuster, which holds the values. Arrow presses, timer ticks, Enter and leaving an
 * edit go out to the adjuster; its signals come back to showValues() and showValue(), which
 * rewrite the edits. The repeat timer starts after a press the adjuster reports as held, and stops
 * on release, on hiding, or after a tick that leaves nothing held.
 */
#include "ui/adjust/groupdialog.h"

#include "core/adjust/groupadjuster.h"
#include "core/common/messageboxes.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/classicfont.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

GroupDialog::GroupDialog(GroupAdjuster &adjuster, MessageBoxes &boxes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_adjuster(adjuster), m_boxes(boxes)
{
    setObjectName(QStringLiteral("TWoDialog"));
    setWindowTitle(QStringLiteral("Monitor group parameters"));
    setModal(false);
    setFont(ClassicFont(0, 15, false));
    setFixedSize(632, 118);

    m_c = BuildAdjustControls(this, 102);
    // The index itself becomes the Arrow, so the buttons must stand in the order of that enum.
    // Each handler keeps its own copy, as the loop variable is gone by the time of a press.
    for (std::size_t i = 0; i < m_c.arrows.size(); ++i) {
        const Arrow arrow = Arrow(i);
        connect(m_c.arrows[i], &ArrowButton::mouseDown, this,
                [this, arrow](int shiftState) { pressArrow(arrow, shiftState); });
        connect(m_c.arrows[i], &ArrowButton::mouseUp, this, &GroupDialog::releaseArrow);
    }
    connect(m_c.repeatTimer, &QTimer::timeout, this, &GroupDialog::tick);
    for (QLineEdit *e : {m_c.horizontalZoomEdit, m_c.verticalZoomEdit, m_c.horizontalPositionEdit,
                         m_c.verticalPositionEdit})
        e->installEventFilter(this);
    connect(m_c.okButton, &QPushButton::clicked, this, &GroupDialog::applyAndHide);

    connect(&m_adjuster, &GroupAdjuster::groupChanged, this, &GroupDialog::showValues);
    connect(&m_adjuster, &GroupAdjuster::valueChanged, this, &GroupDialog::showValue);
    connect(&m_adjuster, &GroupAdjuster::stepped, this, &GroupDialog::showValues);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The signals report later changes; the values the adjuster holds already have to be fetched
    // once.
    showValues();
}

void GroupDialog::takeGroup(const MonitorGroup &group)
{
    // The values follow the adjuster, also in a window already open.
    m_adjuster.takeGroup(group);
    // Already open, perhaps behind the main window: bring it forward.
    const bool wasOpen = isVisible();
    // Visibility had to be read first, as this call makes it true.
    show();
    if (wasOpen)
        raise();
}

void GroupDialog::showValues()
{
    for (MonitorValue value :
         {MonitorValue::HZoom, MonitorValue::VZoom, MonitorValue::HPos, MonitorValue::VPos})
        showValue(value, m_adjuster.value(value));
}

void GroupDialog::showValue(MonitorValue value, quint16 now)
{
    QLineEdit *edit = m_c.edit(value);
    edit->setText(ValueText(value, now));
    // From the first digit on, should a field still be too narrow.
    edit->setCursorPosition(0);
}

void GroupDialog::showEvent(QShowEvent *event)
{
    showValues();
    QDialog::showEvent(event);
}

void GroupDialog::hideEvent(QHideEvent *event)
{
    // Hidden with an arrow held: the press ends without its refresh.
    m_c.repeatTimer->stop();
    m_adjuster.abandonPress();
    QDialog::hideEvent(event);
}

void GroupDialog::pressArrow(Arrow arrow, int shiftState)
{
    m_adjuster.press(arrow, shiftState);
    // A press the adjuster does not hold gets no repeats, so the timer stays off.
    if (m_adjuster.isHeld())
        m_c.repeatTimer->start();
}

void GroupDialog::releaseArrow()
{
    m_c.repeatTimer->stop();
    m_adjuster.release();
}

void GroupDialog::tick()
{
    m_adjuster.tick();
    // The adjuster may end the press during a tick; the timer then stops without waiting for the
    // mouse button.
    if (!m_adjuster.isHeld())
        m_c.repeatTimer->stop();
}

// An error goes before a text: the box appears and this method leaves the edit as typed. With
// neither, the edit is not touched here.
void GroupDialog::showResult(MonitorValue value, const EditResult &result)
{
    if (!result.error.isEmpty())
        m_boxes.error(result.error);
    else if (result.text)
        m_c.edit(value)->setText(*result.text);
}

void GroupDialog::enter(MonitorValue value)
{
    showResult(value, m_adjuster.enter(value, m_c.edit(value)->text(), EditExit::Enter));
}

void GroupDialog::leave(MonitorValue value)
{
    showResult(value, m_adjuster.enter(value, m_c.edit(value)->text(), EditExit::Leave));
}

void GroupDialog::applyAndHide()
{
    // Applied before hiding, because hide() leads to hideEvent(), which abandons a press still
    // held.
    m_adjuster.apply();
    hide();
}

bool GroupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A mere start value, read after valueOf() has recognised the watched object as one of the
    // edits.
    MonitorValue value = MonitorValue::HPos;
    if (!m_c.valueOf(watched, &value))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter(value);
            // Consumed here, or the key would travel on to QDialog, which clicks its default
            // button on Enter.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the edit for another control of this window; the window
        // losing the focus to another one, or a popup, is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leave(value);
    }
    return QDialog::eventFilter(watched, event);
}
