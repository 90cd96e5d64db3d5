/*
 * Finds out why a serial port could not be opened, and whether an open one has gone.
 * GatherOpenFailure puts the facts together: it resolves the path, examines the node, looks for a
 * lock file and its holder, and only in one case tries to open the device itself. The lock search
 * combines the directories and the file names built here, reads a process id from each file found
 * and asks the system whether that process runs. The node, process and hang-up checks are built on
 * Unix only.
 */
#include "serial/portfacts.h"

#include "core/line/portnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QStringList LockDirectories()
{
    QStringList directories{QStringLiteral("/var/lock"),
                            QStringLiteral("/run/lock"),
                            QStringLiteral("/etc/locks"),
                            QStringLiteral("/var/spool/locks"),
                            QStringLiteral("/var/spool/uucp"),
                            QStringLiteral("/var/lock/lockdev"),
                            QStringLiteral("/tmp"),
                            QStringLiteral("/var/tmp")};
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (!temporary.isEmpty() && !directories.contains(temporary))
        directories.append(temporary);
    return directories;
}

// "/dev/serial/by-id/x" that resolves to "/dev/ttyUSB0" gives LCK..serial_by-id_x, LCK..x and
// LCK..ttyUSB0. A lock may have been made under any of these, so both the path as given and its
// target are tried.
QStringList LockFileNames(const QString &path, const QString &canonicalPath)
{
    QStringList names;
    const auto add = [&names](const QString &name) {
        // "LCK.." alone is five characters: a device without a file name adds nothing.
        if (name.size() > 5 && !names.contains(name))
            names.append(name);
    };
    for (const QString &device : {path, canonicalPath}) {
        if (device.isEmpty())
            continue;
        QString qtName = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
        add(QStringLiteral("LCK..") + qtName.replace(QLatin1Char('/'), QLatin1Char('_')));
        add(QStringLiteral("LCK..") + QFileInfo(device).fileName());
    }
    return names;
}

// Reads a decimal number, padded with spaces or not, that ends at a line break or the end of the
// file: "      1234\n" gives 1234. Failing that, exactly four bytes are taken as a binary id in
// the machine's byte order. Text goes first, so the four characters "1234" are read as digits. 0
// means no id was found.
qint64 LockFilePid(const QByteArray &contents)
{
    qsizetype i = 0;
    while (i < contents.size() && contents.at(i) == ' ')
        ++i;
    qsizetype end = i;
    while (end < contents.size() && contents.at(end) >= '0' && contents.at(end) <= '9')
        ++end;
    const bool lineEnds = end == contents.size() || contents.at(end) == '\n';
    if (end > i && end - i <= 10 && lineEnds)
        return contents.mid(i, end - i).toLongLong();
    if (contents.size() == 4) {
        qint32 pid = 0;
        std::memcpy(&pid, contents.constData(), sizeof pid);
        return pid > 0 ? pid : 0;
    }
    return 0;
}

namespace {

#ifdef Q_OS_UNIX
bool ProcessAlive(qint64 pid)
{
    // EPERM: it runs, under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
#endif

// Empty where there is no /proc or the process has ended meanwhile.
QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.read(64)).trimmed();
}

} // namespace

// A lock whose process runs ends the search at once, even after stale ones were seen. Otherwise
// the first readable lock file is returned, with alive not set, and with none found the file name
// stays empty.
LockHolder FindLockHolder(const QString &path, const QStringList &directories)
{
    const QStringList names = LockFileNames(path, QFileInfo(path).canonicalFilePath());
    LockHolder first;
    for (const QString &directory : directories) {
        for (const QString &name : names) {
            QFile file(directory + QLatin1Char('/') + name);
            // A lock file is small; anything else of that name is no lock.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            LockHolder holder;
            holder.file = file.fileName();
            holder.pid = LockFilePid(file.read(256));
#ifdef Q_OS_UNIX
            // The id must be above 0, because kill() takes 0 and negative numbers for groups of
            // processes.
            holder.alive = holder.pid > 0 && ProcessAlive(holder.pid);
#endif
            if (holder.alive) {
                holder.program = ProcessName(holder.pid);
                return holder;
            }
            if (first.file.isEmpty())
                first = holder;
        }
    }
    return first;
}

// Returns 0 when the device opens, the errno when it does not, and -1 where this cannot be tried.
int ProbeOpen(const QString &path)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the program's controlling terminal.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

namespace {

#ifdef Q_OS_UNIX
NodeKind KindOf(mode_t mode)
{
    if (S_ISCHR(mode))
        return NodeKind::CharacterDevice;
    if (S_ISREG(mode))
        return NodeKind::RegularFile;
    if (S_ISDIR(mode))
        return NodeKind::Directory;
    if (S_ISFIFO(mode))
        return NodeKind::Pipe;
    return NodeKind::Other;
}

// Asks for the groups this process runs with, not those in the group database: a user just added
// to a group is not in it here until a new login. The effective group is tested on its own because
// getgroups() need not list it.
bool RunsInGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    QList<gid_t> groups(count);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && groups.first(got).contains(group);
}

void ExamineNode(const QString &path, OpenFailure &facts)
{
    struct stat info
    {};
    // stat() follows symbolic links, so the facts are those of the device and not of a link to it.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return;
    facts.examined = true;
    facts.kind = KindOf(info.st_mode);
    // Drops the file type bits: a character device's mode 020660 becomes 0660.
    facts.permissions = uint(info.st_mode) & 07777u;
    facts.ownerIsUser = info.st_uid == ::geteuid();
    // An owner without an account entry is shown by number.
    if (const struct passwd *owner = ::getpwuid(info.st_uid))
        facts.ownerName = QString::fromLocal8Bit(owner->pw_name);
    else
        facts.ownerName = QString::number(info.st_uid);
    facts.groupId = uint(info.st_gid);
    if (const struct group *entry = ::getgrgid(info.st_gid))
        facts.groupName = QString::fromLocal8Bit(entry->gr_name);
    facts.inGroup = RunsInGroup(info.st_gid);
}
#endif

} // namespace

OpenFailure GatherOpenFailure(int comNumber, const QString &path, int serialPortError,
                              const QString &systemText)
{
    OpenFailure facts;
    facts.comNumber = comNumber;
    facts.path = path;
    facts.serialPortError = serialPortError;
    facts.systemText = systemText;
    facts.fromEnvironment = !path.isEmpty() && OverriddenDevicePathForCom(comNumber) == path;
    const QFileInfo info(path);
    facts.exists = info.exists();
    const QString canonical = info.canonicalFilePath();
    // A link such as "/dev/serial/by-id/x" gives the name of its target, "ttyUSB0". The canonical
    // path is empty when nothing is there, and then the given path's own name serves.
    facts.kernelName = QFileInfo(canonical.isEmpty() ? path : canonical).fileName();
    if (!facts.exists)
        return facts;

#ifdef Q_OS_UNIX
    ExamineNode(path, facts);
    const LockHolder holder = FindLockHolder(path, LockDirectories());
    facts.lockFile = holder.file;
    facts.lockPid = holder.pid;
    facts.lockHolderAlive = holder.alive;
    facts.lockProgram = holder.program;
    // Only PermissionError hides which of several causes it was; and a
    // device a live program holds is left alone.
    if (facts.kind == NodeKind::CharacterDevice && !holder.alive
        && serialPortError == QSerialPort::PermissionError)
        facts.probeErrno = ProbeOpen(path);
#endif
    return facts;
}

// Only the text of the error is at hand, so it is compared with the system's text for each code
// that means the device itself failed. Any other error gives an empty string.
QString DeviceFailureText(const QString &errorString)
{
    if (errorString.isEmpty())
        return {};
    for (const int code : {EIO, ENXIO, ENODEV, EPIPE, EPROTO}) {
        if (errorString == qt_error_string(code))
            return errorString;
    }
    return {};
}

bool DescriptorHungUp(qintptr descriptor)
{
#ifdef Q_OS_UNIX
    if (descriptor < 0)
        return false;
    pollfd p{int(descriptor), POLLIN | POLLOUT, 0};
    // The timeout of 0 makes this return at once. A port that is merely ready to read or write
    // also gives a count above 0, so the hang-up bit itself has to be tested; poll() reports it
    // without being asked.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}
