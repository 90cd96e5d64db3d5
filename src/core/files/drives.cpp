/*
 * Builds the list of directories offered as drives: the root, the home directory, then the mounted
 * volumes in sorted order. available() reads the kernel's mount table, parseMountTable splits it
 * into entries, and fromMounts drops those a user would not browse. fromMounts gets the mounts,
 * the home directory and the access test as arguments, so it does not read the mount table itself.
 */
#include "core/files/drives.h"

#include "core/files/nativenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace Drives {

namespace {

// \040 and the like: the table's escapes for space, tab, newline, backslash.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // An escape needs three characters after the backslash: "\040" is octal for 32, a space.
        // Anything that is not an octal number below 256 is kept as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Converted only after all bytes are restored, so that a character of several bytes is decoded
    // as a whole.
    return NameFromNative(out);
}

bool isPseudo(const QString &type)
{
    // Types are compared whole: "fuse.portal" is left out, while another type that starts with
    // "fuse." still counts as a volume.
    static const QSet<QString> pseudo{
        QStringLiteral("proc"),
        QStringLiteral("sysfs"),
        QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),
        QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),
        QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),
        QStringLiteral("securityfs"),
        QStringLiteral("pstore"),
        QStringLiteral("bpf"),
        QStringLiteral("autofs"),
        QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),
        QStringLiteral("fusectl"),
        QStringLiteral("configfs"),
        QStringLiteral("overlay"),
        QStringLiteral("squashfs"),
        QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),
        QStringLiteral("rpc_pipefs"),
        QStringLiteral("selinuxfs"),
        QStringLiteral("ramfs"),
        QStringLiteral("tmpfs"),
        QStringLiteral("fuse.portal"),
        QStringLiteral("fuse.gvfsd-fuse"),
    };
    return pseudo.contains(type);
}

bool isAtOrBelow(const QString &path, const QString &dir)
{
    // The added slash keeps to whole path components: "/mnt/usb" is below "/mnt", "/mnt2" is not.
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

bool isRemovableMedia(const QString &path)
{
    return isAtOrBelow(path, QStringLiteral("/media"))
           || isAtOrBelow(path, QStringLiteral("/run/media"))
           || isAtOrBelow(path, QStringLiteral("/mnt"));
}

bool isSystemPlace(const QString &path)
{
    for (const char *dir : {"/boot", "/run", "/sys", "/proc", "/dev"}) {
        if (isAtOrBelow(path, QLatin1String(dir)))
            return true;
    }
    return false;
}

} // namespace

QList<Mount> parseMountTable(const QByteArray &table)
{
    QList<Mount> mounts;
    for (const QByteArray &line : table.split('\n')) {
        // Split before unescaping, since a space inside a name is still written as "\040" here.
        // The empty piece after the last newline has fewer than three fields and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        mounts.append(
            {unescape(fields.at(0)), unescape(fields.at(1)), QString::fromLatin1(fields.at(2))});
    }
    return mounts;
}

QList<Mount> mountTable()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    // The kernel's pseudo file reports no size: read until the end.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMountTable(file.readAll());
}

bool canEnter(const QString &path)
{
    if (KindOfFile(path) != FileKind::Directory)
        return false;
    // Listing a directory takes read permission and entering it takes execute permission, so both
    // are asked for.
    return ::access(NativeName(path).constData(), R_OK | X_OK) == 0;
}

QStringList fromMounts(const QList<Mount> &mounts, const QString &home,
                       const std::function<bool(const QString &)> &enterable)
{
    const QString root = QDir::rootPath();
    QStringList drives{root};
    // Cleaned like the mount points below, so that "/home/" and "/home" compare equal and a home
    // on its own partition is not listed twice.
    const QString cleanHome = home.isEmpty() ? QString() : QDir::cleanPath(home);
    if (!cleanHome.isEmpty() && cleanHome != root && enterable(cleanHome))
        drives << cleanHome;

    QStringList volumes;
    for (const Mount &mount : mounts) {
        const QString path = QDir::cleanPath(mount.mountPoint);
        if (!path.startsWith(QLatin1Char('/')) || drives.contains(path) || volumes.contains(path))
            continue;
        if (isPseudo(mount.type))
            continue;
        // "/run/media" lies below "/run", so removable media there would be lost without the
        // exception.
        if (isSystemPlace(path) && !isRemovableMedia(path))
            continue;
        // Asked last, so that pseudo file systems and system places are not probed at all.
        if (!enterable(path))
            continue;
        volumes << path;
    }
    // Only the volumes are sorted; the root and the home directory stay in front.
    std::sort(volumes.begin(), volumes.end());
    return drives + volumes;
}

QStringList available()
{
    return fromMounts(mountTable(), QDir::homePath());
}

} // namespace Drives
