/*
 * Reads one switch straight from the ini file, false when absent.
 */
#include "core/settings/runsettings.h"

#include <QSettings>

bool StoredOperateOnly(const QString &iniFile)
{
    const QSettings settings(iniFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("Run/operateOnly"), false).toBool();
}
