/*
 * Decides which directory the settings files live in, and converts between their bytes and lines.
 * Where gathers the facts of this process and Locate chooses from them; the path functions ask
 * anew at each call. The deciding functions take the file test as a parameter, so they can be run
 * against made-up files. ReadLines and Format share the native name encoding and the MaxLineBytes
 * limit.
 */
#include "core/settings/setupfile.h"
#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SetupFile {

bool IsFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool IsInstalled(const QString &executableDirectory, FileTest isFile)
{
    const QDir bin(QDir::cleanPath(executableDirectory));
    if (executableDirectory.isEmpty() || bin.dirName() != QLatin1String("bin"))
        return false;
    // The names data/CMakeLists.txt installs.
    const QString share = QDir::cleanPath(bin.filePath(QStringLiteral("../share")));
    // Either file is enough; for "/usr/bin" both are looked for under "/usr/share".
    return isFile(share + QStringLiteral("/applications/org.panomura.Panomura.desktop"))
           || isFile(share + QStringLiteral("/metainfo/org.panomura.Panomura.metainfo.xml"));
}

Location Locate(const QString &named, const QString &executableDirectory,
                const QString &perUserDirectory, FileTest isFile)
{
    if (!named.isEmpty())
        return {named, Place::Named};
    // Without a per-user directory even an installed program falls through to the executable's
    // own.
    if (!perUserDirectory.isEmpty() && IsInstalled(executableDirectory, isFile))
        return {perUserDirectory, Place::PerUser};
    return {executableDirectory, Place::BesideExecutable};
}

Location Where()
{
    return Locate(qEnvironmentVariable("PANOMURA_SETUP_DIR"),
                  QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString Directory()
{
    return Where().directory;
}

QString Path()
{
    return QDir(Directory()).filePath(QStringLiteral("setup"));
}

QString PathToRead(const Location &location, const QString &executableDirectory,
                   const QString &name, FileTest isFile)
{
    const QString path = QDir(location.directory).filePath(name);
    if (location.place != Place::PerUser || isFile(path))
        return path;
    const QString earlier = QDir(executableDirectory).filePath(name);
    // When neither file exists, the per-user path is returned and the caller finds it missing.
    return isFile(earlier) ? earlier : path;
}

QString PathToRead(const QString &name)
{
    return PathToRead(Where(), QCoreApplication::applicationDirPath(), name);
}

void MakeDirectory()
{
    const Location location = Where();
    if (location.place == Place::PerUser)
        QDir().mkpath(location.directory);
}

Lines ReadLines(const QByteArray &bytes)
{
    Lines read;
    QByteArray line;
    // Tells an unterminated last line from nothing after the last line end: "1\r\n2" gives two
    // lines, "1\r\n" only one.
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Leaves the loop, not the function, so text before the Ctrl-Z without a line end still
        // becomes a line.
        if (c == '\x1a')
            break;
        // CR LF as written; LF alone as another system's editor leaves it.
        if (c == '\r' || c == '\n') {
            read.lines << NameFromNative(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        // Tested before appending, so a line of exactly MaxLineBytes passes and one more byte
        // stops the reading. The number of lines finished so far is the zero-based index of this
        // one.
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
        // Measured in encoded bytes, the unit ReadLines counts, not in characters. One overlong
        // line discards the whole output.
        if (bytes.size() > MaxLineBytes)
            return {};
        out += bytes + "\r\n";
    }
    return out;
}

} // namespace SetupFile
