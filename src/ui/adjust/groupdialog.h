#pragma once

#include "ui/adjust/adjustlayout.h"
#include "core/adjust/groupgeometry.h"

#include <QDialog>

class ArrowButton;
class AutoRepeat;
class MessageBoxes;
class QLineEdit;
class Splitter;
class WallModel;
struct MonitorGroup;

// "Monitor group parameters": one zoom and one position for every monitor
// whose corner lies in a rectangle drawn with "Move Wall". Applying gives
// each monitor its share of the picture and sends the whole workspace.
// Not modal, on top.
class GroupDialog : public QDialog, public GroupFields
{
    Q_OBJECT
public:
    // The walls searched are those of `model`'s device list.
    GroupDialog(WallModel &model, Splitter &splitter, MessageBoxes &boxes, QWidget *parent = nullptr);

    // The editor's "Move Wall" rectangle: new values and rectangle, then
    // the window shows.
    void takeGroup(const MonitorGroup &group);

    // Apply: every monitor of the group its share, then the full refresh.
    void updatewall();

    // Shows the four group values in the edits.
    void showValues();

    // Handlers.
    void FormCreate();
    void VZUPMouseDown(ArrowButton *button, int shiftState);
    void VZUPMouseUp();
    void Timer1Timer();
    void HZKeyDown();
    void VZKeyDown();
    void HPKeyDown();
    void VPKeyDown();
    void HZExit();
    void VZExit();
    void HPExit();
    void VPExit();
    void OKBtnClick();

    // Ticks of the current press, modulo 20: the group is applied when it
    // comes to 1 (ticks 1, 21, 41 ...).
    quint16 GroupTickCount = 0;

    AutoRepeat *repeat() const { return m_repeat; }
    const AdjustControls &controls() const { return m_c; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Way { Enter, Exit };
    void tick(ArrowButton *button, int step);
    void zoomEntered(QLineEdit *edit, quint16 &word);
    void positionEntered(QLineEdit *edit, quint16 &value, int max, bool showStored);
    void edited(QLineEdit *edit, Way way);

    WallModel &m_model;
    Splitter &m_splitter;
    MessageBoxes &m_boxes;
    AutoRepeat *m_repeat;
    AdjustControls m_c;
};
