/*
 * Builds the text that lists the system's serial ports beside the COM numbers and the device each
 * one opens. DetectedPorts collects the ports and looks up a by-id link for each; PortListing
 * turns such a list into lines, consulting the environment, the port map and the file system as it
 * goes. Both rest on SameDevice, which compares paths after links are resolved, so two names of
 * one node match.
 */
#include "serial/serialports.h"

#include "core/line/networkaddress.h"
#include "core/line/portmap.h"
#include "core/line/portnames.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

QString StableNameFor(const QString &path, const QString &byIdDirectory)
{
    const QDir dir(byIdDirectory);
    // System is needed because the links lead to device nodes, which Files alone leaves out.
    // Sorting by name settles which link wins when several reach one device; a missing directory
    // gives no entries and so an empty name.
    const QStringList links
        = dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : links) {
        const QString link = dir.filePath(name);
        if (SameDevice(link, path))
            return link;
    }
    return {};
}

bool SameDevice(const QString &a, const QString &b)
{
    const QString left = QFileInfo(a).canonicalFilePath();
    // A path that does not exist resolves to an empty string, so without the first test two
    // missing devices would count as the same one.
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

QList<DetectedPort> DetectedPorts()
{
    QList<DetectedPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        ports.append({path, info.description(), info.manufacturer(), StableNameFor(path)});
    }
    return ports;
}

namespace {

// COM1..COM4 always, higher ones only when the operator gave them a device.
QList<int> ListedComs(const PortMap::Map &map)
{
    QList<int> coms;
    // With only COM6 mapped and nothing set in the environment this gives 1, 2, 3, 4, 6.
    for (int n = 1; n <= 9; ++n) {
        if (n <= 4 || map.contains(n) || !OverriddenDevicePathForCom(n).isEmpty())
            coms.append(n);
    }
    return coms;
}

QString OrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QStringList PortListing(const QList<DetectedPort> &ports)
{
    const PortMap::Map map = PortMap::Load();
    const QList<int> coms = ListedComs(map);
    QStringList lines;
    lines << QStringLiteral("Serial ports found:");
    if (ports.isEmpty())
        lines << QStringLiteral("  none");
    for (const DetectedPort &port : ports) {
        QStringList mappedTo;
        for (int n : coms) {
            if (SameDevice(DevicePathForCom(n), port.path))
                mappedTo << QStringLiteral("COM%1").arg(n);
        }
        // One arg() call fills all five places, so a percent sign in a device's description is not
        // taken for a place marker.
        lines << QStringLiteral("  %1\t%2\t%3\t%4\t%5")
                     .arg(port.path, OrDash(port.description), OrDash(port.manufacturer),
                          OrDash(port.stableName), OrDash(mappedTo.join(QLatin1Char(','))));
    }
    lines << QString() << QStringLiteral("COM ports:");
    for (int n : coms) {
        QString why;
        // The environment is asked before the map, so a COM that has both is shown as set by its
        // variable.
        if (!OverriddenDevicePathForCom(n).isEmpty())
            why = QStringLiteral("set by PANOMURA_COM%1").arg(n);
        else if (map.contains(n))
            why = QStringLiteral("mapped on the SetUp page");
        else
            why = QStringLiteral("default");
        const QString device = DeviceNameForCom(n);
        // Whether a device server answers is known only once connected.
        const bool present = IsSimulatedCom(n) || NetworkAddress::isNetworkName(device)
                             || QFileInfo::exists(device);
        lines << QStringLiteral("  COM%1\t%2\t(%3%4)")
                     .arg(n)
                     .arg(device, why, present ? QString() : QStringLiteral(", not present"));
    }
    return lines;
}
