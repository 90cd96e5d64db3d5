#pragma once

#include "ui/adjust/adjustlayout.h"

#include <QDialog>

class ArrowButton;
class AutoRepeat;
class MessageBoxes;
class QCheckBox;
class QLineEdit;
class Splitter;
class TMonitor;
class TWall;

// "Selected Monitor Parameters": the zoom and position of the picture on
// one output, its horizontal values and its row's vertical ones. Every step
// is stored in the model and sent at once. Not modal, on top.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    MonitorDialog(Splitter &splitter, MessageBoxes &boxes, QWidget *parent = nullptr);

    // The monitor popup's "&Properties": points the dialog at `m`, sets the
    // caption, shows its values and the window.
    void openFor(TMonitor &m);
    // The monitor the dialog adjusts; nullptr once its wall has gone.
    TMonitor *monitor() const { return m_monitor; }
    void setMonitor(TMonitor *m) { m_monitor = m; }
    // The wall is about to be destroyed: a monitor of it is let go for good
    // and the window hides.
    void forgetWall(const TWall *wall);

    // Shows the monitor's values in the edits and the "Color" box.
    void getmonitorinfo();

    // Handlers.
    void VZUPMouseDown(ArrowButton *button, int shiftState);
    void VZUPMouseUp();
    void Timer1Timer();
    void HZKeyDown();
    void VZKeyDown();
    void HPKeyDown();
    void VPKeyDown();
    void ColorClick();
    void OKBtnClick();

    AutoRepeat *repeat() const { return m_repeat; }
    const AdjustControls &controls() const { return m_c; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick(ArrowButton *button, int step);
    void sendGroup(MonitorValue kind);
    void zoomEntered(QLineEdit *edit, quint16 &word, MonitorValue kind);
    void positionEntered(QLineEdit *edit, quint16 &value, int max, MonitorValue kind, bool showStored);

    Splitter &m_splitter;
    MessageBoxes &m_boxes;
    TMonitor *m_monitor = nullptr;
    AutoRepeat *m_repeat;
    AdjustControls m_c;
    QCheckBox *m_color;
};
