/*
 * Shows the values of one monitor and forwards the operator's gestures to the adjuster, which owns
 * the choice of monitor. showMonitor() sets the monitor there; the adjuster's signal then brings
 * it back through followMonitor(), which writes the caption and the values, or hides the window
 * when there is none. Arrows run on a repeat timer that lives as long as the adjuster holds the
 * press. Typed values are handed over on Enter.
 */
#include "ui/adjust/monitordialog.h"

#include "core/adjust/monitoradjuster.h"
#include "core/common/messageboxes.h"
#include "core/wall/walleditor.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/classicfont.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

MonitorDialog::MonitorDialog(MonitorAdjuster &adjuster, MessageBoxes &boxes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_adjuster(adjuster), m_boxes(boxes)
{
    setObjectName(QStringLiteral("TMonDialog"));
    setWindowTitle(QStringLiteral("Selected Monitor Parameters"));
    setModal(false);
    setFont(ClassicFont(0, 15, false));
    setFixedSize(632, 149);

    m_c = BuildAdjustControls(this, 133);
    m_color = new QCheckBox(QStringLiteral("Color"), this);
    m_color->setObjectName(QStringLiteral("Color"));
    m_color->setAccessibleName(QStringLiteral("Color"));
    m_color->setGeometry(14, 104, 80, 20);

    for (std::size_t i = 0; i < m_c.arrows.size(); ++i) {
        // The position in the array is the Arrow value, so both orders must agree.
        const Arrow arrow = Arrow(i);
        connect(m_c.arrows[i], &ArrowButton::mouseDown, this,
                [this, arrow](int shiftState) { pressArrow(arrow, shiftState); });
        connect(m_c.arrows[i], &ArrowButton::mouseUp, this, &MonitorDialog::releaseArrow);
    }
    connect(m_c.repeatTimer, &QTimer::timeout, this, &MonitorDialog::tick);
    for (QLineEdit *e : {m_c.horizontalZoomEdit, m_c.verticalZoomEdit, m_c.horizontalPositionEdit,
                         m_c.verticalPositionEdit})
        e->installEventFilter(this);
    // A tick set from code reacts like a click, whenever it changes.
    connect(m_color, &QCheckBox::toggled, this, &MonitorDialog::setColorFlag);
    // OK sends no values itself. A text typed without Enter is not handed over; hiding stops the
    // timer and releases the press through hideEvent().
    connect(m_c.okButton, &QPushButton::clicked, this, &QWidget::hide);

    connect(&m_adjuster, &MonitorAdjuster::monitorChanged, this, &MonitorDialog::followMonitor);
    connect(&m_adjuster, &MonitorAdjuster::valueChanged, this, &MonitorDialog::showValue);
    connect(&m_adjuster, &MonitorAdjuster::colorFlagChanged, this, &MonitorDialog::showColorFlag);
    connect(&m_adjuster, &MonitorAdjuster::stepped, this, &MonitorDialog::showValues);

    // Centres the window on the area free of task bars. With an area of 1920 x 1040 at 0,0 the
    // centres are (959, 519) and (315, 74), so the window goes to (644, 445). Without a screen it
    // is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MonitorDialog::showMonitor(Monitor &m)
{
    // The caption and the values follow the adjuster.
    m_adjuster.setMonitor(&m);
    // Already open, perhaps behind the main window: bring it forward.
    const bool wasOpen = isVisible();
    show();
    if (wasOpen)
        raise();
}

void MonitorDialog::followMonitor(Monitor *monitor)
{
    // The timer stops first, then hide() on a visible window runs hideEvent(), so the adjuster's
    // release() is also called after it has announced the loss of the monitor.
    if (!monitor) {
        // Its wall has gone.
        m_c.repeatTimer->stop();
        hide();
        return;
    }
    setWindowTitle(MonitorPropertiesCaption(*monitor));
    showValues();
}

void MonitorDialog::showValues()
{
    // showEvent() can come here with no monitor set; the edits then keep their texts.
    if (!m_adjuster.monitor())
        return;
    for (MonitorValue value :
         {MonitorValue::HZoom, MonitorValue::HPos, MonitorValue::VZoom, MonitorValue::VPos})
        showValue(value, m_adjuster.value(value));
    // A changed tick runs setColorFlag(), which sends the unchanged flag.
    m_color->setChecked(m_adjuster.colorFlag());
}

void MonitorDialog::showValue(MonitorValue value, quint16 now)
{
    QLineEdit *edit = m_c.edit(value);
    edit->setText(ValueText(value, now));
    // From the first digit on, should a field still be too narrow.
    edit->setCursorPosition(0);
}

void MonitorDialog::showColorFlag(bool on)
{
    // The adjuster has sent it already.
    const QSignalBlocker quiet(m_color);
    // Without the blocker toggled() would run setColorFlag() and pass the same flag back to the
    // adjuster. The blocker ends with this method, so later clicks are heard again.
    m_color->setChecked(on);
}

void MonitorDialog::showEvent(QShowEvent *event)
{
    // Covers a window shown by other means than showMonitor(), where no monitorChanged signal has
    // just filled the edits.
    showValues();
    QDialog::showEvent(event);
}

void MonitorDialog::hideEvent(QHideEvent *event)
{
    // An arrow may still be held when the window goes, so hiding takes the same two steps as
    // releaseArrow().
    m_c.repeatTimer->stop();
    m_adjuster.release();
    QDialog::hideEvent(event);
}

void MonitorDialog::pressArrow(Arrow arrow, int shiftState)
{
    m_adjuster.press(arrow, shiftState);
    // Without a monitor no press is held.
    if (m_adjuster.isHeld())
        m_c.repeatTimer->start();
}

void MonitorDialog::releaseArrow()
{
    m_c.repeatTimer->stop();
    m_adjuster.release();
}

void MonitorDialog::tick()
{
    // The step comes first and the question after it, as the adjuster may drop the press during
    // the tick.
    m_adjuster.tick();
    if (!m_adjuster.isHeld())
        m_c.repeatTimer->stop();
}

void MonitorDialog::enter(MonitorValue value)
{
    QLineEdit *edit = m_c.edit(value);
    const EditResult result = m_adjuster.enter(value, edit->text());
    // On an error the typed text stays for correction; otherwise a text in the result replaces it.
    if (!result.error.isEmpty())
        m_boxes.error(result.error);
    else if (result.text)
        edit->setText(*result.text);
}

void MonitorDialog::setColorFlag(bool on)
{
    m_adjuster.setColorFlag(on);
}

bool MonitorDialog::eventFilter(QObject *watched, QEvent *event)
{
    MonitorValue value = MonitorValue::HPos;
    // valueOf() fills in the edit's value, so the HPos above is never acted on for other objects.
    if (event->type() == QEvent::KeyPress && m_c.valueOf(watched, &value)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter(value);
            // Stops the key here; passed on, it could reach QDialog and click a default button.
            return true;
        }
    }
    // Losing the focus passes through as well: a text left without Enter stays in its edit until
    // the next refresh.
    return QDialog::eventFilter(watched, event);
}
