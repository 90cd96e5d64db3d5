#include "core/line/portmap.h"

#include "core/settings/setupfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A few short lines; anything much larger is not ours.
constexpr qint64 MaxPortsSize = 16 * 1024;
} // namespace

namespace PortMap {

QString Path()
{
    return QDir(SetupFile::Directory()).filePath(QStringLiteral("ports"));
}

Map Parse(const QByteArray &bytes)
{
    Map map;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals != 4 || !line.startsWith("COM") || line[3] < '1' || line[3] > '9')
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(equals + 1)).trimmed();
        if (!path.isEmpty())
            map.insert(line[3] - '0', path);
    }
    return map;
}

QByteArray Format(const Map &map)
{
    QByteArray bytes;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() < 1 || it.key() > 9 || it.value().trimmed().isEmpty())
            continue;
        bytes += "COM" + QByteArray::number(it.key()) + '=' + it.value().trimmed().toLocal8Bit()
                 + '\n';
    }
    return bytes;
}

Map Load()
{
    QFile file(Path());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return Parse(file.read(MaxPortsSize));
}

SaveResult Save(const Map &map)
{
    const QByteArray bytes = Format(map);
    return SaveFile(Path(), [&bytes](QIODevice &out) {
        return WriteAll(out, bytes.constData(), bytes.size());
    });
}

} // namespace PortMap
