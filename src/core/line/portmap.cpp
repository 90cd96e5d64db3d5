#include "core/line/portmap.h"
#include "core/files/nativenames.h"

#include "core/settings/setupfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// At most nine lines of a name each; anything larger is not ours.
constexpr qint64 MaxPortsSize = 64 * 1024;
} // namespace

namespace PortMap {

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
        if (line.size() > MaxLineBytes) {
            tooLong << QString::number(i + 1);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals != 4 || !line.startsWith("COM") || line[3] < '1' || line[3] > '9')
            continue;
        const QString path = NameFromNative(line.mid(equals + 1)).trimmed();
        if (!path.isEmpty())
            map.insert(line[3] - '0', path);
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
    return SaveFile(Path(), [&bytes](QIODevice &out) {
        return WriteAll(out, bytes.constData(), bytes.size());
    });
}

} // namespace PortMap
