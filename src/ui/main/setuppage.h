#pragma once

#include <QWidget>

class DirectoryListBox;
class FileListBox;
class Link;
class QLineEdit;
class WallModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class RadioGroup;

// The "SetUp" page.
class SetUpPage : public QWidget
{
    Q_OBJECT
public:
    SetUpPage(Link &link, WallModel &model, QWidget *parent = nullptr);

    RadioGroup *serial() const { return m_serial; }
    // "Displays Type": 0 "PIONEER", 1 "HANTAREX SAMBERS", -1 none.
    QComboBox *sel_proiettore() const { return m_sel_proiettore; }
    // "Global Device Properties": property changes go to every device.
    bool globalProperties() const;

    QCheckBox *checkBox1() const { return m_checkBox1; }
    QCheckBox *update() const { return m_update; }
    QCheckBox *checkBox2() const { return m_checkBox2; }
    RadioGroup *radioGroup1() const { return m_radioGroup1; }
    DirectoryListBox *directoryListBox4() const { return m_directoryListBox4; }
    QLineEdit *edit1() const { return m_edit1; }

    void serialClick();
    void CheckBox1Click();
    void UpdateClick();
    void RadioGroup1Click();
    // "Port Names...": the dialog that maps COM1..COM4 to devices.
    QPushButton *portNames() const { return m_portNames; }
    void portNamesClick();
    // Each "Serial Port" item tells the device it opens.
    void showPortDevices();

signals:
    // "Show Help" changed: hints on or off.
    void hintsChanged(bool on);

private:
    Link &m_link;
    WallModel &m_model;
    QCheckBox *m_checkBox1;
    RadioGroup *m_radioGroup1;
    DirectoryListBox *m_directoryListBox4;
    FileListBox *m_fileListBox4;
    QLineEdit *m_edit1;
    RadioGroup *m_serial;
    QPushButton *m_portNames;
    QGroupBox *m_groupBox6;
    QCheckBox *m_update;
    QCheckBox *m_checkBox2;
    QGroupBox *m_groupBox8;
    QComboBox *m_sel_proiettore;
};
