#include "core/settings/setupfile.h"
#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SetupFile {

QString Directory()
{
    const QString overridden = qEnvironmentVariable("PANOMURA_SETUP_DIR");
    if (!overridden.isEmpty())
        return overridden;
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside).isWritable())
        return beside;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(perUser);
    return perUser;
}

QString Path()
{
    return QDir(Directory()).filePath(QStringLiteral("setup"));
}

Lines ReadLines(const QByteArray &bytes)
{
    Lines read;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1a')
            break;
        if (c == '\r') {
            read.lines << NameFromNative(line);
            line.clear();
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        if (line.size() == MaxLineBytes) {
            read.tooLong = int(read.lines.size());
            return read;
        }
        open = true;
        line.append(c);
    }
    if (open)
        read.lines << NameFromNative(line);
    return read;
}

QByteArray Format(const Values &values)
{
    QByteArray out;
    for (const QString &line : {QString::number(values.flags), QString::number(values.serial),
                                QString::number(values.lines), QString::number(values.lines),
                                values.defaultName, values.defaultDirectory}) {
        const QByteArray bytes = NativeName(line);
        if (bytes.size() > MaxLineBytes)
            return {};
        out += bytes + "\r\n";
    }
    return out;
}

} // namespace SetupFile
