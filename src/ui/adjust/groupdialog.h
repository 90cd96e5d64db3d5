#pragma once

#include "ui/adjust/adjustlayout.h"

#include <QDialog>

class GroupAdjuster;
class MessageBoxes;
struct MonitorGroup;

// "Monitor group parameters": shows the group adjuster's zoom and position
// for every monitor whose corner lies in a rectangle drawn with "Move
// Wall", and forwards the arrows, Enter and leaving an edit to it. Not
// modal, on top.
class GroupDialog : public QDialog
{
    Q_OBJECT
public:
    GroupDialog(GroupAdjuster &adjuster, MessageBoxes &boxes, QWidget *parent = nullptr);

    // The editor's "Move Wall" rectangle: new values and rectangle, then
    // the window shows.
    void takeGroup(const MonitorGroup &group);
    // Shows the four group values in the edits.
    void showValues();

    // The operator's gestures, forwarded to the adjuster.
    void pressArrow(Arrow arrow, int shiftState);
    void releaseArrow();
    // One repeat of the held arrow (Timer1's timeout).
    void tick();
    // Enter in the edit of `value`, and leaving it for another control.
    void enter(MonitorValue value);
    void leave(MonitorValue value);
    // "OK": apply once more, then hide.
    void applyAndHide();

    GroupAdjuster &adjuster() const { return m_adjuster; }
    const AdjustControls &controls() const { return m_c; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValue(MonitorValue value, quint16 now);
    void showResult(MonitorValue value, const EditResult &result);

    GroupAdjuster &m_adjuster;
    MessageBoxes &m_boxes;
    AdjustControls m_c;
};
