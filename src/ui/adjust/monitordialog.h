#pragma once

#include "ui/adjust/adjustlayout.h"

#include <QDialog>

class MessageBoxes;
class MonitorAdjuster;
class QCheckBox;
class Monitor;

// "Selected Monitor Parameters": shows the values of the monitor the
// adjuster points at, the horizontal ones of the monitor and the vertical
// ones of its row, and forwards the arrows, Enter and the "Color" box to
// it. Not modal, on top; it hides when its monitor goes.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    MonitorDialog(MonitorAdjuster &adjuster, MessageBoxes &boxes, QWidget *parent = nullptr);

    // The monitor popup's "&Properties": points the adjuster at `m`, then
    // shows the window with the monitor's caption and values.
    void showMonitor(Monitor &m);
    // Shows the monitor's values in the edits and the "Color" box.
    void showValues();

    // The operator's gestures, forwarded to the adjuster.
    void pressArrow(Arrow arrow, int shiftState);
    void releaseArrow();
    // One repeat of the held arrow (Timer1's timeout).
    void tick();
    // Enter in the edit of `value`.
    void enter(MonitorValue value);
    // The "Color" box was ticked or cleared, by the operator or by
    // showValues().
    void setColorFlag(bool on);

    MonitorAdjuster &adjuster() const { return m_adjuster; }
    const AdjustControls &controls() const { return m_c; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followMonitor(Monitor *monitor);
    void showValue(MonitorValue value, quint16 now);
    void showColorFlag(bool on);

    MonitorAdjuster &m_adjuster;
    MessageBoxes &m_boxes;
    AdjustControls m_c;
    QCheckBox *m_color;
};
