#pragma once

#include <QWidget>

class Link;
class QCheckBox;
class QComboBox;
class QGroupBox;
class RadioGroup;

// The "SetUp" page.
class SetUpPage : public QWidget
{
    Q_OBJECT
public:
    SetUpPage(Link &link, QWidget *parent = nullptr);

    RadioGroup *serial() const { return m_serial; }
    // "Displays Type": 0 "PIONEER", 1 "HANTAREX SAMBERS", -1 none.
    QComboBox *sel_proiettore() const { return m_sel_proiettore; }
    // "Global Device Properties": property changes go to every device.
    bool globalProperties() const;

    void serialClick();
    void UpdateClick();

private:
    Link &m_link;
    RadioGroup *m_serial;
    QGroupBox *m_groupBox6;
    QCheckBox *m_update;
    QCheckBox *m_checkBox2;
    QGroupBox *m_groupBox8;
    QComboBox *m_sel_proiettore;
};
