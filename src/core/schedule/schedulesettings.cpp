/*
 * Keeps the schedule's switch and file name in an INI file. The switch is read once and then held
 * in m_enabled, while the file name is looked up at each call, so an edit of that entry takes
 * effect without a restart.
 */
#include "core/schedule/schedulesettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString EnabledKey = QStringLiteral("Schedule/enabled");
const QString FileKey = QStringLiteral("Schedule/file");

} // namespace

ScheduleSettings::ScheduleSettings(QString iniFile, QObject *parent)
    : QObject(parent), m_iniFile(std::move(iniFile))
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    m_enabled = settings.value(EnabledKey, false).toBool();
}

void ScheduleSettings::setEnabled(bool on)
{
    QSettings settings(m_iniFile, QSettings::IniFormat);
    // Written before the comparison, so the entry is stored even when the value equals the one in
    // memory; only the signal depends on a change.
    settings.setValue(EnabledKey, on);
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabledChanged(on);
}

QString ScheduleSettings::file() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    const QDir beside = QFileInfo(m_iniFile).absoluteDir();
    // An absolute entry is kept, and cleanPath() folds dots: "../rules.txt" beside /a/b/x.ini
    // gives /a/rules.txt.
    const QString set = settings.value(FileKey).toString();
    // A relative name is taken beside the settings, not in the current directory.
    return set.isEmpty() ? beside.filePath(QStringLiteral("schedule.txt"))
                         : QDir::cleanPath(beside.absoluteFilePath(set));
}
