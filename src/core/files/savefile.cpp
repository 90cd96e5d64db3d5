#include "core/files/savefile.h"

#include "core/files/nativenames.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int MaxLinks = 40;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name as messages show it.
QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(ShownName(path));
}

// The folder that holds `path`, as a string: the name may hold bytes that
// only NativeName gives back, so it is never handed to QFileInfo.
QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString NotARegularFile(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(Shown(path));
}

// Where a save lands: the name at the end of the links, which is the name
// given when it is no link.
struct Target
{
    QString path;
    bool replaceable = false; // a regular file, or nothing yet
    QString error;            // why not, when not
};

Target Resolve(const QString &fileName)
{
    QString path = fileName;
    for (int links = 0; links <= MaxLinks; ++links) {
        const QByteArray name = NativeName(path);
        struct stat st
        {};
        if (lstat(name.constData(), &st) != 0) {
            // Nothing of that name: it is made. A name that cannot be
            // looked at (a folder missing or not a folder) is left to the
            // open, which says why.
            return {path, true, {}};
        }
        if (S_ISREG(st.st_mode))
            return {path, true, {}};
        if (!S_ISLNK(st.st_mode))
            return {path, false, NotARegularFile(path)};
        QByteArray linked(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = readlink(name.constData(), linked.data(), size_t(linked.size()));
        if (size <= 0 || size >= linked.size())
            return {path, false, SystemError(size < 0 ? errno : ENAMETOOLONG)};
        linked.truncate(size);
        const QString next = NameFromNative(linked);
        // A relative link is relative to the folder that holds the link.
        path = next.startsWith(QLatin1Char('/')) ? next : FolderOf(path) + QLatin1Char('/') + next;
    }
    return {fileName, false, SystemError(ELOOP) + QStringLiteral(": ") + Shown(fileName)};
}

// Whether `path` is, just before it is replaced, still a regular file or
// nothing, as it was when the save began; `exists` tells which.
bool StillReplaceable(const QString &path, bool *exists, QString *error)
{
    struct stat st
    {};
    if (lstat(NativeName(path).constData(), &st) != 0) {
        *exists = false;
        return true;
    }
    *exists = true;
    if (S_ISREG(st.st_mode))
        return true;
    *error = NotARegularFile(path);
    return false;
}

// Copies the file `from` to the new name `to` with its permissions; false
// with `*error` set when it could not, `to` then gone.
bool CopyFile(const QByteArray &from, const QByteArray &to, int *error)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        *error = errno;
        return false;
    }
    struct stat st
    {};
    int out = -1;
    if (fstat(in, &st) == 0)
        out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        *error = errno;
        ::close(in);
        return false;
    }
    bool copied = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        for (ssize_t done = 0; copied && done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (put == 0)
                    errno = ENOSPC;
                copied = false;
            } else {
                done += put;
            }
        }
        if (!copied)
            break;
    }
    if (!copied)
        *error = errno;
    if (::close(out) != 0 && copied) {
        *error = errno;
        copied = false;
    }
    ::close(in);
    if (!copied)
        ::unlink(to.constData());
    return copied;
}

// Keeps the file at `path` under a new name beside it, as a second link to
// the same file where the file system allows it, else as a copy. Empty when
// it could not be kept.
QString KeepPrevious(const QString &path, QString *error)
{
    const QByteArray from = NativeName(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString kept
            = QStringLiteral("%1.%2.old")
                  .arg(path)
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray to = NativeName(kept);
        if (link(from.constData(), to.constData()) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        int copyError = 0;
        if (CopyFile(from, to, &copyError))
            return kept;
        if (copyError == EEXIST)
            continue;
        *error = SystemError(copyError);
        return {};
    }
    *error = SystemError(EEXIST);
    return {};
}

// A file already replaced by the save, and how to undo that.
struct Replaced
{
    QString path;
    QString previous; // the old file kept aside; empty when there was none
};

// Puts the files back as they were, the last replaced first. Returns what
// could not be put back, empty when everything was.
QString PutBack(const std::vector<Replaced> &replaced)
{
    QString failures;
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        const QByteArray path = NativeName(it->path);
        const bool back = it->previous.isEmpty()
                              ? unlink(path.constData()) == 0
                              : rename(NativeName(it->previous).constData(), path.constData()) == 0;
        if (back)
            continue;
        failures += QStringLiteral("\n%1 could not be put back (%2)")
                        .arg(Shown(it->path), SystemError(errno));
        if (!it->previous.isEmpty())
            failures += QStringLiteral("; the previous file is %1").arg(Shown(it->previous));
    }
    return failures;
}

// Once every file is in place the old ones kept aside go.
void Forget(const std::vector<Replaced> &replaced)
{
    for (const Replaced &r : replaced) {
        if (!r.previous.isEmpty())
            ::unlink(NativeName(r.previous).constData());
    }
}

// The new contents of one file, written beside it under a temporary name
// until they take its place. Gone with its temporary file unless committed.
class Temporary
{
public:
    explicit Temporary(const QString &target) : m_target(NativeName(target)) {}
    ~Temporary()
    {
        m_file.close();
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    // Makes the temporary file, with the permissions of the file it
    // replaces, or those a new file gets; false with `*error` set when not.
    bool open(QString *error)
    {
        struct stat st
        {};
        const bool exists = ::stat(m_target.constData(), &st) == 0;
        if (exists && ::access(m_target.constData(), W_OK) != 0) {
            *error = QStringLiteral("Existing file %1 is not writable")
                         .arg(Shown(NameFromNative(m_target)));
            return false;
        }
        // Until its permissions are those of the old file, nobody else may
        // open it.
        const mode_t mode = exists ? 0600 : 0666;
        static const char letters[]
            = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = m_target + '.';
            for (int i = 0; i < 6; ++i)
                name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            const int fd = ::open(name.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                *error = SystemError(errno);
                return false;
            }
            m_fd = fd;
            m_name = name;
            if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
                *error = SystemError(errno);
                return false;
            }
            if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                             QFileDevice::DontCloseHandle)) {
                *error = m_file.errorString();
                return false;
            }
            return true;
        }
        *error = SystemError(EEXIST);
        return false;
    }

    QFile &device() { return m_file; }

    // Puts the new contents on the disk and in the place of the target;
    // false with `*error` set when not, the target then untouched.
    bool commit(QString *error)
    {
        m_file.close();
        const int fd = m_fd;
        m_fd = -1;
        const bool synced = ::fsync(fd) == 0;
        int failure = errno;
        const bool closed = ::close(fd) == 0;
        if (synced && !closed)
            failure = errno;
        if (!synced || !closed) {
            *error = SystemError(failure);
            return false;
        }
        if (::rename(m_name.constData(), m_target.constData()) != 0) {
            *error = SystemError(errno);
            return false;
        }
        m_name.clear();
        return true;
    }

private:
    QByteArray m_target;
    QByteArray m_name; // empty once committed
    int m_fd = -1;
    QFile m_file;
};

} // namespace

bool WriteAll(QIODevice &device, const char *data, qint64 size)
{
    // A disk that fills up (or a file-size limit) gives a short count with
    // no error set; only the count tells.
    return device.write(data, size) == size;
}

SaveResult SaveFile(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    return SaveFiles({{fileName, write}});
}

SaveResult SaveFiles(const std::vector<SavePart> &parts)
{
    const int count = int(parts.size());
    std::vector<Target> targets;
    for (int i = 0; i < count; ++i) {
        targets.push_back(Resolve(parts[size_t(i)].fileName));
        if (!targets.back().replaceable)
            return {SaveResult::Status::CannotCreate, targets.back().error, i};
    }

    // Every file in full beside its target before any target is touched. A
    // temporary file not committed is removed when it goes.
    std::vector<std::unique_ptr<Temporary>> files;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_unique<Temporary>(targets[size_t(i)].path);
        QString why;
        if (!file->open(&why))
            return {SaveResult::Status::CannotCreate, why, i};
        QFile &device = file->device();
        const bool written = parts[size_t(i)].write(device);
        if (!written || device.error() != QFileDevice::NoError) {
            why = device.error() != QFileDevice::NoError ? device.errorString() : QString();
            if (why.isEmpty())
                why = QStringLiteral("Not all bytes could be written (disk full?)");
            return {SaveResult::Status::WriteFailed, why, i};
        }
        files.push_back(std::move(file));
    }

    // Then each takes its place. Until the last one has, the old files
    // replaced so far are kept aside to be put back.
    std::vector<Replaced> replaced;
    for (int i = 0; i < count; ++i) {
        const QString &path = targets[size_t(i)].path;
        bool exists = false;
        QString why;
        if (!StillReplaceable(path, &exists, &why))
            return {SaveResult::Status::CannotCreate, why + PutBack(replaced), i};
        QString previous;
        if (exists && i + 1 < count) {
            previous = KeepPrevious(path, &why);
            if (previous.isEmpty()) {
                const QString failures = PutBack(replaced);
                return {SaveResult::Status::WriteFailed,
                        QStringLiteral("The previous %1 could not be kept aside: %2")
                                .arg(Shown(path), why)
                            + failures,
                        i};
            }
        }
        if (!files[size_t(i)]->commit(&why)) {
            if (!previous.isEmpty())
                ::unlink(NativeName(previous).constData());
            const QString failures = PutBack(replaced);
            return {SaveResult::Status::WriteFailed, why + failures, i};
        }
        replaced.push_back({path, previous});
    }
    Forget(replaced);
    return {};
}

QString OverwriteQuestion(const QString &path)
{
    return ShownName(QFileInfo(path).fileName()) + QStringLiteral(": file exists. Overwrite?");
}
