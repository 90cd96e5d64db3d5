/*
 * Holds the preferences in memory and announces their changes; reading and writing the file is
 * left to callers. The setters go through one helper that compares, assigns and reports whether to
 * emit. The port has a second path: setRunPort must come before restoreSplitterPort, which then
 * uses the run's port and sets the file's port aside for storedSplitterPort.
 */
#include "core/settings/preferences.h"

#include "core/files/sourcedirectory.h"

#include <QDir>

namespace {

// Stores `value` and tells whether it changed.
template <typename T>
bool Assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

// The directory is kept by reference, so it must outlive this object.
Preferences::Preferences(const SourceDirectory &directory, QObject *parent)
    : QObject(parent), m_sourceDirectory(directory),
      m_defaultFileName(QStringLiteral("*.mur;*.seq")), m_defaultDirectory(directory.path())
{}

namespace {

int KnownPort(int com)
{
    return com < 1 || com > Preferences::PortCount ? 0 : com;
}

} // namespace

void Preferences::setSplitterPort(int com)
{
    com = KnownPort(com);
    if (Assign(m_splitterPort, com))
        emit splitterPortChanged(com);
}

void Preferences::chooseSplitterPort(int com)
{
    // With 2 stored and 3 given for the run, choosing 3 again still stores 2, while choosing 4
    // ends the hold and stores 4.
    if (KnownPort(com) != m_splitterPort)
        m_runPortHolds = false;
    setSplitterPort(com);
}

void Preferences::setRunPort(int com)
{
    // Takes effect only in restoreSplitterPort; a number outside 1..4 becomes 0, which means no
    // port for this run.
    m_runPort = KnownPort(com);
}

void Preferences::restoreSplitterPort(int com)
{
    if (m_runPort == 0) {
        setSplitterPort(com);
        return;
    }
    // Both fields are set before the signal goes out, so a listener that asks already finds the
    // stored port and no run port waiting.
    m_storedSplitterPort = KnownPort(com);
    m_runPortHolds = true;
    setSplitterPort(m_runPort);
}

int Preferences::storedSplitterPort() const
{
    // The dereference holds because m_runPortHolds becomes true only after m_storedSplitterPort
    // has been given a value.
    return m_runPortHolds ? *m_storedSplitterPort : m_splitterPort;
}

void Preferences::setMoveWall(bool on)
{
    if (Assign(m_moveWall, on))
        emit moveWallChanged(on);
}

void Preferences::setShowHelp(bool on)
{
    if (Assign(m_showHelp, on))
        emit showHelpChanged(on);
}

void Preferences::setSerialPortEnabled(bool on)
{
    if (Assign(m_serialPortEnabled, on))
        emit serialPortEnabledChanged(on);
}

void Preferences::setGlobalDeviceProperties(bool on)
{
    if (Assign(m_globalDeviceProperties, on))
        emit globalDevicePropertiesChanged(on);
}

void Preferences::setLineStandard(LineStandard standard)
{
    if (Assign(m_lineStandard, standard))
        emit lineStandardChanged(standard);
}

void Preferences::setDisplayType(DisplayType type)
{
    if (Assign(m_displayType, type))
        emit displayTypeChanged(type);
}

void Preferences::setDefaultFileName(const QString &name)
{
    if (Assign(m_defaultFileName, name))
        emit defaultFileNameChanged(name);
}

void Preferences::setDefaultDirectory(const QString &directory)
{
    if (Assign(m_defaultDirectory, directory))
        emit defaultDirectoryChanged(directory);
}

QString Preferences::defaultFilePath() const
{
    return QDir(m_defaultDirectory).filePath(m_defaultFileName);
}
