#include "core/settings/setupfile.h"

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

QStringList ReadLines(const QByteArray &bytes)
{
    QStringList lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1a')
            break;
        if (c == '\r') {
            lines << QString::fromLocal8Bit(line);
            line.clear();
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        open = true;
        if (line.size() < 255)
            line.append(c);
    }
    if (open)
        lines << QString::fromLocal8Bit(line);
    return lines;
}

QByteArray Format(const Values &values)
{
    QByteArray out;
    for (const QString &line : {QString::number(values.flags), QString::number(values.serial),
                                QString::number(values.lines), QString::number(values.lines),
                                values.defaultName, values.defaultDirectory})
        out += line.toLocal8Bit().left(255) + "\r\n";
    return out;
}

} // namespace SetupFile
