#include "ui/adjust/monitordialog.h"

#include "core/line/splitter.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/autorepeat.h"
#include "ui/toolkit/classicfont.h"
#include "core/common/conversions.h"
#include "core/common/messageboxes.h"
#include "core/wall/walleditor.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

MonitorDialog::MonitorDialog(Splitter &splitter, MessageBoxes &boxes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_splitter(splitter), m_boxes(boxes), m_repeat(new AutoRepeat(this))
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

    for (ArrowButton *b : m_c.arrows) {
        connect(b, &ArrowButton::mouseDown, this,
                [this, b](int shiftState) { VZUPMouseDown(b, shiftState); });
        connect(b, &ArrowButton::mouseUp, this, &MonitorDialog::VZUPMouseUp);
    }
    connect(m_repeat, &AutoRepeat::tick, this, &MonitorDialog::tick);
    for (QLineEdit *e : {m_c.HZ, m_c.VZ, m_c.HP, m_c.VP})
        e->installEventFilter(this);
    // A tick set from code reacts like a click, whenever it changes.
    connect(m_color, &QCheckBox::toggled, this, &MonitorDialog::ColorClick);
    connect(m_c.OKBtn, &QPushButton::clicked, this, &MonitorDialog::OKBtnClick);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MonitorDialog::openFor(TMonitor &m)
{
    m_monitor = &m;
    setWindowTitle(MonitorPropertiesCaption(m));
    getmonitorinfo();
    // Already open, perhaps behind the main window: bring it forward.
    const bool wasOpen = isVisible();
    show();
    if (wasOpen)
        raise();
}

void MonitorDialog::forgetWall(const TWall *wall)
{
    if (!m_monitor || m_monitor->Wall != wall)
        return;
    m_repeat->release();
    m_monitor = nullptr;
    hide();
}

void MonitorDialog::getmonitorinfo()
{
    if (!m_monitor)
        return;
    const TRow &row = m_monitor->Wall->Rows[std::size_t(m_monitor->row())];
    m_c.HZ->setText(FactorText(m_monitor->HZoom));
    m_c.HP->setText(QString::number(m_monitor->HPos));
    m_c.VZ->setText(FactorText(row.VZoom));
    m_c.VP->setText(QString::number(row.VPos));
    m_color->setChecked(m_monitor->ColorFlag);
}

void MonitorDialog::showEvent(QShowEvent *event)
{
    getmonitorinfo();
    QDialog::showEvent(event);
}

void MonitorDialog::hideEvent(QHideEvent *event)
{
    m_repeat->release();
    QDialog::hideEvent(event);
}

void MonitorDialog::VZUPMouseDown(ArrowButton *button, int shiftState)
{
    if (!m_monitor)
        return;
    // One select at the press; the repeats go to the same device.
    m_splitter.SendSelectDevice(m_monitor->Wall->Address);
    m_repeat->press(button, shiftState);
}

void MonitorDialog::VZUPMouseUp()
{
    m_repeat->release();
}

void MonitorDialog::Timer1Timer()
{
    m_repeat->Timer1Timer();
}

void MonitorDialog::tick(ArrowButton *button, int step)
{
    Arrow arrow;
    if (!m_monitor) {
        m_repeat->release();
        return;
    }
    if (!m_c.arrowOf(button, &arrow))
        return;
    TRow &row = m_monitor->Wall->Rows[std::size_t(m_monitor->row())];
    const MonitorValue kind = ArrowValue(arrow);
    quint16 &value = kind == MonitorValue::HPos    ? m_monitor->HPos
                     : kind == MonitorValue::HZoom ? m_monitor->HZoom
                     : kind == MonitorValue::VPos  ? row.VPos
                                                 : row.VZoom;
    value = MonitorTick(arrow, value, step);
    // Sent also when the bound refused the step.
    m_splitter.SendMonitorParameter(*m_monitor, kind);
    m_splitter.SendDeviceProperties(*m_monitor->Wall);
    m_splitter.SendExecute();
    getmonitorinfo();
}

void MonitorDialog::sendGroup(MonitorValue kind)
{
    m_splitter.SendSelectDevice(m_monitor->Wall->Address);
    m_splitter.SendMonitorParameter(*m_monitor, kind);
    m_splitter.SendDeviceProperties(*m_monitor->Wall);
    m_splitter.SendExecute();
}

void MonitorDialog::zoomEntered(QLineEdit *edit, quint16 &word, MonitorValue kind)
{
    const Converted<double> x = StrToFloat(edit->text());
    if (!x.ok()) {
        m_boxes.error(x.error);
        return;
    }
    word = ZoomFromFactor(x.value, word);
    edit->setText(FactorText(word));
    // A refused factor still sends the unchanged value.
    sendGroup(kind);
}

void MonitorDialog::positionEntered(QLineEdit *edit, quint16 &value, int max, MonitorValue kind,
                                 bool showStored)
{
    const Converted<qint32> n = StrToInt(edit->text());
    if (!n.ok()) {
        m_boxes.error(n.error);
        return;
    }
    value = PositionFromNumber(n.value, max, value);
    edit->setText(QString::number(showStored ? qint32(value) : n.value));
    sendGroup(kind);
}

void MonitorDialog::HZKeyDown()
{
    if (m_monitor)
        zoomEntered(m_c.HZ, m_monitor->HZoom, MonitorValue::HZoom);
}

void MonitorDialog::VZKeyDown()
{
    if (m_monitor)
        zoomEntered(m_c.VZ, m_monitor->Wall->Rows[std::size_t(m_monitor->row())].VZoom,
                    MonitorValue::VZoom);
}

// The horizontal edit keeps the number as typed, even a refused one.
void MonitorDialog::HPKeyDown()
{
    if (m_monitor)
        positionEntered(m_c.HP, m_monitor->HPos, MaxTypedHPos, MonitorValue::HPos, false);
}

void MonitorDialog::VPKeyDown()
{
    if (m_monitor)
        positionEntered(m_c.VP, m_monitor->Wall->Rows[std::size_t(m_monitor->row())].VPos,
                        MaxTypedVPos, MonitorValue::VPos, true);
}

void MonitorDialog::ColorClick()
{
    if (!m_monitor)
        return;
    m_monitor->ColorFlag = m_color->isChecked();
    // The output mask of the properties frame carries the flag.
    m_splitter.SendSelectDevice(m_monitor->Wall->Address);
    m_splitter.SendDeviceProperties(*m_monitor->Wall);
    m_splitter.SendExecute();
}

void MonitorDialog::OKBtnClick()
{
    hide();
}

bool MonitorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_c.HZ)
                HZKeyDown();
            else if (watched == m_c.VZ)
                VZKeyDown();
            else if (watched == m_c.HP)
                HPKeyDown();
            else if (watched == m_c.VP)
                VPKeyDown();
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
