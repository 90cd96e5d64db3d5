#include "ui/adjust/groupdialog.h"

#include "core/line/splitter.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/autorepeat.h"
#include "ui/toolkit/classicfont.h"
#include "core/common/conversions.h"
#include "core/common/messageboxes.h"
#include "core/wall/monitorgroup.h"
#include "core/wall/wallmodel.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

GroupDialog::GroupDialog(WallModel &model, Splitter &splitter, MessageBoxes &boxes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_model(model), m_splitter(splitter), m_boxes(boxes), m_repeat(new AutoRepeat(this))
{
    setObjectName(QStringLiteral("TWoDialog"));
    setWindowTitle(QStringLiteral("Monitor group parameters"));
    setModal(false);
    setFont(ClassicFont(0, 15, false));
    setFixedSize(632, 118);

    m_c = BuildAdjustControls(this, 102);
    for (ArrowButton *b : m_c.arrows) {
        connect(b, &ArrowButton::mouseDown, this,
                [this, b](int shiftState) { VZUPMouseDown(b, shiftState); });
        connect(b, &ArrowButton::mouseUp, this, &GroupDialog::VZUPMouseUp);
    }
    connect(m_repeat, &AutoRepeat::tick, this, &GroupDialog::tick);
    for (QLineEdit *e : {m_c.HZ, m_c.VZ, m_c.HP, m_c.VP})
        e->installEventFilter(this);
    connect(m_c.OKBtn, &QPushButton::clicked, this, &GroupDialog::OKBtnClick);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void GroupDialog::FormCreate()
{
    GroupHPos = 0;
    GroupVPos = 0;
    GroupHZoom = 0x8000;
    GroupVZoom = 0x8000;
    showValues();
}

void GroupDialog::takeGroup(const MonitorGroup &group)
{
    GroupHPos = group.hpos;
    GroupVPos = group.vpos;
    GroupHZoom = group.hzoom;
    GroupVZoom = group.vzoom;
    GroupRect.left = qint16(group.topLeft.x());
    GroupRect.top = qint16(group.topLeft.y());
    GroupRect.right = qint16(group.bottomRight.x());
    GroupRect.bottom = qint16(group.bottomRight.y());
    CellWidth = group.cellWidth;
    CellHeight = group.cellHeight;
    GroupLines = group.lines;
    // Already open: showing it again does not run FormShow.
    showValues();
    // Already open, perhaps behind the main window: bring it forward.
    const bool wasOpen = isVisible();
    show();
    if (wasOpen)
        raise();
}

void GroupDialog::showValues()
{
    m_c.HZ->setText(FactorText(GroupHZoom));
    m_c.VZ->setText(FactorText(GroupVZoom));
    m_c.HP->setText(QString::number(GroupHPos));
    m_c.VP->setText(QString::number(GroupVPos));
}

void GroupDialog::showEvent(QShowEvent *event)
{
    showValues();
    QDialog::showEvent(event);
}

void GroupDialog::hideEvent(QHideEvent *event)
{
    m_repeat->release();
    GroupTickCount = 0;
    QDialog::hideEvent(event);
}

void GroupDialog::updatewall()
{
    ApplyGroupFields(m_model.devices(), *this);
    m_splitter.FullRefresh(m_model.devices());
}

void GroupDialog::VZUPMouseDown(ArrowButton *button, int shiftState)
{
    // No select frame: the first tick applies the group, which selects
    // every device in turn.
    m_repeat->press(button, shiftState);
}

void GroupDialog::VZUPMouseUp()
{
    if (!m_repeat->release())
        return;
    GroupTickCount = 0;
    // The monitors keep what the last application gave them; the steps
    // since then wait for the next one.
    m_splitter.FullRefresh(m_model.devices());
}

void GroupDialog::Timer1Timer()
{
    m_repeat->Timer1Timer();
}

void GroupDialog::tick(ArrowButton *button, int step)
{
    Arrow arrow;
    if (!m_c.arrowOf(button, &arrow))
        return;
    switch (ArrowValue(arrow)) {
    case MonitorValue::HPos:
        GroupHPos = GroupTick(arrow, GroupHPos, step);
        break;
    case MonitorValue::HZoom:
        GroupHZoom = GroupTick(arrow, GroupHZoom, step);
        break;
    case MonitorValue::VPos:
        GroupVPos = GroupTick(arrow, GroupVPos, step);
        break;
    case MonitorValue::VZoom:
        GroupVZoom = GroupTick(arrow, GroupVZoom, step);
        break;
    }
    // A full refresh takes about 0.2 s of line time per device: only every
    // 20th tick applies.
    GroupTickCount = quint16((GroupTickCount + 1) % 20);
    if (GroupTickCount == 1)
        updatewall();
    showValues();
}

void GroupDialog::zoomEntered(QLineEdit *edit, quint16 &word)
{
    const Converted<double> x = StrToFloat(edit->text());
    if (!x.ok()) {
        m_boxes.error(x.error);
        return;
    }
    word = ZoomFromFactor(x.value, word);
    edit->setText(FactorText(word));
    updatewall();
}

void GroupDialog::positionEntered(QLineEdit *edit, quint16 &value, int max, bool showStored)
{
    const Converted<qint32> n = StrToInt(edit->text());
    if (!n.ok()) {
        m_boxes.error(n.error);
        return;
    }
    value = PositionFromNumber(n.value, max, value);
    edit->setText(QString::number(showStored ? qint32(value) : n.value));
    // Applied also when the number was refused.
    updatewall();
}

void GroupDialog::HZKeyDown()
{
    zoomEntered(m_c.HZ, GroupHZoom);
}

void GroupDialog::VZKeyDown()
{
    zoomEntered(m_c.VZ, GroupVZoom);
}

void GroupDialog::HPKeyDown()
{
    positionEntered(m_c.HP, GroupHPos, MaxTypedHPos, false);
}

// Enter shows the stored vertical position again; leaving the edit keeps
// the number as typed.
void GroupDialog::VPKeyDown()
{
    positionEntered(m_c.VP, GroupVPos, MaxTypedVPos, true);
}

void GroupDialog::HZExit()
{
    zoomEntered(m_c.HZ, GroupHZoom);
}

void GroupDialog::VZExit()
{
    zoomEntered(m_c.VZ, GroupVZoom);
}

void GroupDialog::HPExit()
{
    positionEntered(m_c.HP, GroupHPos, MaxTypedHPos, false);
}

void GroupDialog::VPExit()
{
    positionEntered(m_c.VP, GroupVPos, MaxTypedVPos, false);
}

void GroupDialog::OKBtnClick()
{
    updatewall();
    hide();
}

void GroupDialog::edited(QLineEdit *edit, Way way)
{
    const bool enter = way == Way::Enter;
    if (edit == m_c.HZ)
        enter ? HZKeyDown() : HZExit();
    else if (edit == m_c.VZ)
        enter ? VZKeyDown() : VZExit();
    else if (edit == m_c.HP)
        enter ? HPKeyDown() : HPExit();
    else if (edit == m_c.VP)
        enter ? VPKeyDown() : VPExit();
}

bool GroupDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edited(edit, Way::Enter);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the edit for another control of this window; the window
        // losing the focus to another one, or a popup, is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edited(edit, Way::Exit);
    }
    return QDialog::eventFilter(watched, event);
}
