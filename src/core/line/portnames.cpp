/*
 * Finds the device behind a COM number by trying sources in turn and stopping at the first that is
 * not empty. The simulated-wall test and the operator's name both use that one lookup, so they
 * agree on what would be opened.
 */
#include "core/line/portnames.h"

#include "core/line/portmap.h"

#include <QtGlobal>

namespace {
QString com1FromCommandLine;
} // namespace

QString OverriddenDevicePathForCom(int n)
{
    const QByteArray variable = "PANOMURA_COM" + QByteArray::number(n);
    return qEnvironmentVariable(variable.constData());
}

QString DefaultDevicePathForCom(int n)
{
#if defined(Q_OS_WIN)
    return QStringLiteral("COM%1").arg(n);
#elif defined(Q_OS_MACOS)
    return QStringLiteral("/dev/cu.serial%1").arg(n);
#else
    // These names count from zero, so COM1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QString DevicePathForCom(int n)
{
    const QString overridden = OverriddenDevicePathForCom(n);
    // A variable set to an empty string counts as unset, and the ports file is asked next.
    if (!overridden.isEmpty())
        return overridden;
    // Read at every open, so a mapping saved on the SetUp page holds at once.
    const QString mapped = PortMap::Load().value(n);
    if (!mapped.isEmpty())
        return mapped;
    return DefaultDevicePathForCom(n);
}

bool IsSimulatedCom(int n)
{
    return PortMap::IsSimulatedWall(DevicePathForCom(n));
}

QString DeviceNameForCom(int n)
{
    const QString path = DevicePathForCom(n);
    return PortMap::IsSimulatedWall(path) ? QStringLiteral("Simulated wall") : path;
}

void NoteCom1FromCommandLine(const QString &device)
{
    com1FromCommandLine = device;
}

QString DeviceOriginForCom(int n)
{
    const QString overridden = OverriddenDevicePathForCom(n);
    if (overridden.isEmpty())
        return {};
    // An empty note cannot match here, since an empty override has already returned.
    if (n == 1 && overridden == com1FromCommandLine)
        return QStringLiteral("from --port");
    return QStringLiteral("from PANOMURA_COM%1").arg(n);
}
