/*
 * Turns the text of the ports file into a map of port numbers and back. Load() takes the path from
 * SetupFile and passes it through Read(), which guards against odd or huge files, to Parse(),
 * which picks out the usable lines. Save() runs the other way: Format() makes the bytes and
 * SaveFile() puts them at Path(). Errors travel as text beside the map, so a reading can hold
 * both.
 */
#include "core/line/portmap.h"
#include "core/files/nativenames.h"

#include "core/settings/setupfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// At most nine lines of a name each; anything larger is not ours.
constexpr qint64 MaxPortsSize = 64 * 1024;
// Shared by Parse() and Format(), so what is written is also recognised.
constexpr char SimulatedWord[] = "simulated";
} // namespace

namespace PortMap {

QString SimulatedWall()
{
    return QChar(u'\0') + QStringLiteral("simulated wall");
}

bool IsSimulatedWall(const QString &value)
{
    return value == SimulatedWall();
}

QString Path()
{
    return QDir(SetupFile::Directory()).filePath(QStringLiteral("ports"));
}

Reading Parse(const QByteArray &bytes)
{
    Reading read;
    Map &map = read.map;
    QStringList tooLong;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Tested before the line's form, so an overlong line is named even when it is no port
        // line. The CR is already off and does not count.
        if (line.size() > MaxLineBytes) {
            tooLong << QString::number(i + 1);
            continue;
        }
        // The size test comes first because line[3] and line[4] are read below. Only one digit
        // fits: "COM10=x" has '0' where '=' or a blank must stand, and is skipped.
        if (line.size() < 5 || !line.startsWith("COM") || line[3] < '1' || line[3] > '9')
            continue;
        const int n = line[3] - '0';
        if ((line[4] == ' ' || line[4] == '\t') && line.mid(5).trimmed() == SimulatedWord) {
            map.insert(n, SimulatedWall());
            continue;
        }
        if (line[4] != '=')
            continue;
        // "COM3=" yields an empty path and leaves an earlier COM3 line in force; otherwise the
        // later of two lines for a port wins.
        const QString path = NameFromNative(line.mid(5)).trimmed();
        if (!path.isEmpty() && !path.contains(QChar(u'\0')))
            map.insert(n, path);
    }
    if (!tooLong.isEmpty())
        read.error = QStringLiteral("Lines longer than %1 bytes were skipped: %2")
                         .arg(MaxLineBytes)
                         .arg(tooLong.join(QStringLiteral(", ")));
    return read;
}

QByteArray Format(const Map &map)
{
    QByteArray bytes;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() < 1 || it.key() > 9 || it.value().trimmed().isEmpty())
            continue;
        // Must come before the NUL test below, which would drop the wall's own value.
        if (IsSimulatedWall(it.value())) {
            bytes += "COM" + QByteArray::number(it.key()) + ' ' + SimulatedWord + '\n';
            continue;
        }
        // A NUL would end the path early for the system.
        if (it.value().contains(QChar(u'\0')))
            continue;
        bytes
            += "COM" + QByteArray::number(it.key()) + '=' + NativeName(it.value().trimmed()) + '\n';
    }
    return bytes;
}

Reading Read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A pipe would block the open for good and a device may never end.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1 cannot be read").arg(path)};
    // One byte more than allowed is asked for, so 65537 bytes read means too large, while a file
    // of exactly 65536 passes.
    const QByteArray bytes = file.read(MaxPortsSize + 1);
    if (bytes.size() > MaxPortsSize)
        return {{}, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(MaxPortsSize)};
    Reading read = Parse(bytes);
    if (!read.error.isEmpty())
        read.error = path + QStringLiteral(": ") + read.error;
    return read;
}

Map Load()
{
    const Reading read = Read(SetupFile::PathToRead(QStringLiteral("ports")));
    if (!read.error.isEmpty())
        qWarning("%s; a port without its line keeps its default device", qPrintable(read.error));
    return read.map;
}

SaveResult Save(const Map &map)
{
    const QByteArray bytes = Format(map);
    SetupFile::MakeDirectory();
    // The writer borrows `bytes` by reference, so it must have run by the time SaveFile() returns.
    return SaveFile(Path(), [&bytes](QIODevice &out) {
        return WriteAll(out, bytes.constData(), bytes.size());
    });
}

} // namespace PortMap
