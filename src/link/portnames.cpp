/*
 * Picks the device path of a numbered COM port, where an environment variable that is set but
 * empty counts as unset.
 */
#include "portnames.h"

#include <QtGlobal>

QString DevicePathForCom(int n)
{
    const QByteArray variable = "PANOMURA_COM" + QByteArray::number(n);
    const QString overridden = qEnvironmentVariable(variable.constData());
    if (!overridden.isEmpty())
        return overridden;
#if defined(Q_OS_WIN)
    return QStringLiteral("COM%1").arg(n);
#elif defined(Q_OS_MACOS)
    return QStringLiteral("/dev/cu.serial%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}
