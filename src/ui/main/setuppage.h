#pragma once

#include <QWidget>

class DirectoryListBox;
class FileListBox;
class LineSettings;
class Link;
class Preferences;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class RadioGroup;
class RemovedControls;
class OscPanel;
class PortRouter;
class OscSettings;
class RemotePanel;
class RemoteSettings;
class SourceDirectory;

// The "SetUp" page: a view of the preferences. Its controls show them and
// write the operator's choices into them; what a change does is up to
// whoever listens to the preferences.
class SetUpPage : public QWidget
{
    Q_OBJECT
public:
    // The default file's lists move `directory`.
    SetUpPage(Preferences &preferences, Link &link, SourceDirectory &directory,
              QWidget *parent = nullptr);

    // "Serial Port": COM1..COM4.
    RadioGroup *portChoice() const { return m_portChoice; }
    // "Port Names...": the dialog that maps COM1..COM4 to devices.
    QPushButton *portNamesButton() const { return m_portNames; }
    QCheckBox *showHelpBox() const { return m_showHelp; }
    QCheckBox *enableSerialPortBox() const { return m_enableSerialPort; }
    QCheckBox *globalPropertiesBox() const { return m_globalProperties; }
    // "Send only changes": shows and sets the line's settings once given.
    void setLineSettings(LineSettings *settings);
    QCheckBox *changesOnlyBox() const { return m_changesOnly; }
    // "Presets vertical lines": "625 (PAL)", "525 (NTSC)".
    RadioGroup *lineStandardChoice() const { return m_lineStandard; }
    // "Displays Type": "PIONEER", "HANTAREX SAMBERS".
    QComboBox *displayTypeChoice() const { return m_displayType; }
    // "Default file to load": the directory, its files, the name field.
    DirectoryListBox *defaultDirectoryList() const { return m_defaultDirectory; }
    FileListBox *defaultFileList() const { return m_defaultFiles; }
    QLineEdit *defaultNameField() const { return m_defaultName; }

    // Which ports this run gives to the simulated wall whatever they are
    // mapped to, for the port names and tooltips to say so.
    void setPortRouter(const PortRouter *router);
    // What COMn opens in this run when the ports file does not decide it
    // ("/dev/pts/3, from PANOMURA_COM1"); empty when it does.
    QString portInUse(int n) const;
    // "Remote Control": the view of the remote control's settings.
    void setRemoteSettings(RemoteSettings *settings);
    // An operate-only run: every control that changes a setting or a port
    // goes to `removed`, the remote control's panel too when it comes
    // later; "Line Traffic...", "Simulated Wall..." and the labels stay.
    void removeSettingControls(RemovedControls &removed);
    RemotePanel *remotePanel() const { return m_remote; }
    // "OSC": where OSC listens.
    void setOscSettings(OscSettings *settings);
    OscPanel *oscPanel() const { return m_osc; }

    void editPortNames();
    // Each "Serial Port" item tells the device it opens, and what the
    // system says the device is.
    void showPortDevices();

signals:
    // The operator clicked the chosen port while no port is open (it was
    // lost): open it again.
    void reopenPortRequested();
    // "Line Traffic...".
    void lineTrafficRequested();
    // "Simulated Wall...".
    void simulatedWallRequested();
    // "Schedule...".
    void scheduleRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The device paths alone, without asking the system which ports it
    // has: that scan waits until the page is first shown.
    void showPortPaths();
    // What COMn opens, as the port tooltips name it.
    QString shownDevice(int n) const;
    void bindPreferences();
    void showSplitterPort();
    void showLineStandard();
    void showDisplayType();
    void showDefaultFile();

    Preferences &m_preferences;
    Link &m_link;
    RadioGroup *m_portChoice;
    QPushButton *m_portNames;
    QCheckBox *m_showHelp;
    QCheckBox *m_enableSerialPort;
    QCheckBox *m_globalProperties;
    QCheckBox *m_changesOnly;
    LineSettings *m_lineSettings = nullptr;
    QComboBox *m_displayType;
    RadioGroup *m_lineStandard;
    DirectoryListBox *m_defaultDirectory;
    FileListBox *m_defaultFiles;
    QLineEdit *m_defaultName;
    bool m_portsScanned = false;
    const PortRouter *m_router = nullptr;
    RemotePanel *m_remote = nullptr;
    RemovedControls *m_removed = nullptr;
    OscPanel *m_osc = nullptr;
};
