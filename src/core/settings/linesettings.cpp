/*
 * Keeps a switch and an idle time in an ini file: the switch is read at construction and cached,
 * while the idle time is read from the file at each call.
 */
#include "core/settings/linesettings.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString ChangesOnlyKey = QStringLiteral("Line/changesOnly");
const QString HealAfterKey = QStringLiteral("Line/healAfterSeconds");

} // namespace

LineSettings::LineSettings(QString iniFile, QObject *parent)
    : QObject(parent), m_iniFile(std::move(iniFile))
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    m_changesOnly = settings.value(ChangesOnlyKey, false).toBool();
}

void LineSettings::setChangesOnly(bool on)
{
    // Stored before the comparison: after setRunChangesOnly the cached value can already be on
    // while the file still says off.
    QSettings settings(m_iniFile, QSettings::IniFormat);
    settings.setValue(ChangesOnlyKey, on);
    if (on == m_changesOnly)
        return;
    m_changesOnly = on;
    emit changesOnlyChanged(on);
}

void LineSettings::setRunChangesOnly()
{
    if (m_changesOnly)
        return;
    m_changesOnly = true;
    emit changesOnlyChanged(true);
}

int LineSettings::healAfterSeconds() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    bool ok = false;
    // Text that is no number clears `ok` and gives the default; -5 becomes 0 and 90000 becomes
    // 86400.
    const int seconds = settings.value(HealAfterKey, DefaultHealAfterSeconds).toInt(&ok);
    // At most a day: the timer counts milliseconds in an int.
    return ok ? std::clamp(seconds, 0, 86'400) : DefaultHealAfterSeconds;
}
