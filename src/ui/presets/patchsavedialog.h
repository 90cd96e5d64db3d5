#pragma once

#include <QDialog>

class QLabel;
class QScrollBar;
class RadioGroup;
class WallCommands;

// "Patch Save": tells one splitter, or all of them, to store the effect it
// shows now into one of its memory banks. Not modal; it keeps its bank and
// device from one opening to the next.
class PatchSaveDialog : public QDialog
{
    Q_OBJECT
public:
    PatchSaveDialog(WallCommands &commands, QWidget *parent = nullptr);

    // Opening from the main window: the device range follows the workspace.
    void openFor(int deviceCount);

    void showDevice();        // the device number beside the scroll bar
    void storeOnDevice();     // "Download"
    void storeOnAllDevices(); // "Download to all devices"
    void finish();            // "Finish"

    RadioGroup *patch() const { return m_patch; }
    QScrollBar *device() const { return m_scrollBar1; }
    QLabel *deviceLabel() const { return m_label2; }

private:
    // 1..8
    int chosenBank() const;

    WallCommands &m_commands;
    RadioGroup *m_patch;
    QScrollBar *m_scrollBar1;
    QLabel *m_label2;
};
