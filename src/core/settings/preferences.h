#pragma once

#include <QObject>
#include <QString>

#include <optional>

class SourceDirectory;

// The operator's preferences: what the settings file keeps from one run to
// the next, and the display type, which lasts for one run. The "SetUp" page
// (and the Edit Wall page's "Move Wall" box) show them and write into them;
// whoever acts on a preference listens to its signal. Every setter emits
// its signal only when the value really changes.
class Preferences : public QObject
{
    Q_OBJECT
public:
    // "Presets vertical lines": the video input new geometries are made for.
    // None when the settings named no known standard.
    enum class LineStandard { None = -1, Pal = 0, Ntsc = 1 };
    Q_ENUM(LineStandard)
    // "Displays Type": which window drives the display units.
    enum class DisplayType { None = -1, Cubes = 0, KeypadMonitors = 1 };
    Q_ENUM(DisplayType)

    // The splitters' port is one of COM1..COM4.
    static constexpr int PortCount = 4;

    // The start values: no port, every box checked but "Move Wall", PAL,
    // the cubes, and the mask as default file name in `directory`'s
    // directory. A relative default directory is taken from `directory`.
    explicit Preferences(const SourceDirectory &directory, QObject *parent = nullptr);

    // Where bare names and relative directories are taken from.
    const SourceDirectory &sourceDirectory() const { return m_sourceDirectory; }

    // The splitters' serial port, 1..4 for COM1..COM4, 0 for none. Any
    // other number means none.
    int splitterPort() const { return m_splitterPort; }
    void setSplitterPort(int com);
    // The operator's choice on the SetUp page: it also ends a port given
    // for this run, so that the settings file keeps the new choice.
    void chooseSplitterPort(int com);

    // A port for this run only (the command line's --port), set before the
    // settings file is read: it is used in place of the stored port, which
    // the settings file keeps (storedSplitterPort) unless the operator
    // chooses another port.
    void setRunPort(int com);
    int runPort() const { return m_runPort; }
    // Sets the port the settings file names, or the run's own in its place.
    void restoreSplitterPort(int com);
    // True while a run's port waits for restoreSplitterPort.
    bool runPortWaiting() const { return m_runPort != 0 && !m_storedSplitterPort; }
    // What the settings file is to keep as the port.
    int storedSplitterPort() const;

    // "Move Wall": the geometry rectangle moves a whole device.
    bool moveWall() const { return m_moveWall; }
    void setMoveWall(bool on);
    // "Show Help": hints are shown.
    bool showHelp() const { return m_showHelp; }
    void setShowHelp(bool on);
    // "Enable Serial Port": splitter frames go out.
    bool serialPortEnabled() const { return m_serialPortEnabled; }
    void setSerialPortEnabled(bool on);
    // "Global Device Properties": a property change goes to every device,
    // not only the current one.
    bool globalDeviceProperties() const { return m_globalDeviceProperties; }
    void setGlobalDeviceProperties(bool on);

    LineStandard lineStandard() const { return m_lineStandard; }
    void setLineStandard(LineStandard standard);
    // The picture lines of the standard: 558 for PAL, 470 otherwise.
    qint16 verticalLines() const { return m_lineStandard == LineStandard::Pal ? 558 : 470; }

    DisplayType displayType() const { return m_displayType; }
    void setDisplayType(DisplayType type);

    // The file opened at start: a bare name (or whatever the name field
    // holds, such as the mask) and the directory it is looked for in.
    QString defaultFileName() const { return m_defaultFileName; }
    void setDefaultFileName(const QString &name);
    QString defaultDirectory() const { return m_defaultDirectory; }
    void setDefaultDirectory(const QString &directory);
    QString defaultFilePath() const;

signals:
    void splitterPortChanged(int com);
    void moveWallChanged(bool on);
    void showHelpChanged(bool on);
    void serialPortEnabledChanged(bool on);
    void globalDevicePropertiesChanged(bool on);
    void lineStandardChanged(Preferences::LineStandard standard);
    void displayTypeChanged(Preferences::DisplayType type);
    void defaultFileNameChanged(const QString &name);
    void defaultDirectoryChanged(const QString &directory);

private:
    const SourceDirectory &m_sourceDirectory;
    int m_splitterPort = 0;
    int m_runPort = 0;
    // The settings file's port while the run's own is used.
    std::optional<int> m_storedSplitterPort;
    bool m_runPortHolds = false;
    bool m_moveWall = false;
    bool m_showHelp = true;
    bool m_serialPortEnabled = true;
    bool m_globalDeviceProperties = true;
    LineStandard m_lineStandard = LineStandard::Pal;
    DisplayType m_displayType = DisplayType::Cubes;
    QString m_defaultFileName;
    QString m_defaultDirectory;
};
