#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons with an item index that may be -1 (no
// item). Setting the index from code reacts exactly like the operator's
// click: itemIndexChanged is emitted whenever the index really changes.
// So does a button checked from outside (QAbstractButton::setChecked or
// toggle(), a screen reader's toggle action): it chooses its item as a
// click would, and the other items lose their marks.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr,
               int columns = 1);

    int itemIndex() const { return m_index; }
    void setItemIndex(int index);
    int count() const;
    QRadioButton *item(int index) const;

signals:
    void itemIndexChanged(int index);
    // The operator clicked an item, also the one already chosen.
    void itemClicked(int index);

private:
    void showIndex();
    void choose(int id);
    void buttonToggled(int id, bool checked);

    QButtonGroup *m_buttons;
    int m_index = -1;
    // Set while the group itself puts the marks right.
    int m_showing = 0;
    // The item a toggle already chose, whose click then follows: the click
    // must not choose it a second time.
    int m_chosenByToggle = -1;
};
