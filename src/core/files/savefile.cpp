#include "core/files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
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

QString NotARegularFile(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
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
        const QByteArray name = QFile::encodeName(path);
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
        const QString next = QFile::decodeName(linked);
        // A relative link is relative to the folder that holds the link.
        path = QDir::isAbsolutePath(next) ? next : QFileInfo(path).path() + QLatin1Char('/') + next;
    }
    return {fileName, false,
            SystemError(ELOOP) + QStringLiteral(": ") + QDir::toNativeSeparators(fileName)};
}

// Whether `path` is, just before it is replaced, still a regular file or
// nothing, as it was when the save began; `exists` tells which.
bool StillReplaceable(const QString &path, bool *exists, QString *error)
{
    struct stat st
    {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *exists = false;
        return true;
    }
    *exists = true;
    if (S_ISREG(st.st_mode))
        return true;
    *error = NotARegularFile(path);
    return false;
}

// Keeps the file at `path` under a new name beside it, as a second link to
// the same file where the file system allows it, else as a copy. Empty when
// it could not be kept.
QString KeepPrevious(const QString &path, QString *error)
{
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString kept
            = QStringLiteral("%1.%2.old")
                  .arg(path)
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (link(from.constData(), QFile::encodeName(kept).constData()) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        QFile original(path);
        if (original.copy(kept))
            return kept;
        *error = original.errorString();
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
        const QByteArray path = QFile::encodeName(it->path);
        const bool back
            = it->previous.isEmpty()
                  ? unlink(path.constData()) == 0
                  : rename(QFile::encodeName(it->previous).constData(), path.constData()) == 0;
        if (back)
            continue;
        failures += QStringLiteral("\n%1 could not be put back (%2)")
                        .arg(QDir::toNativeSeparators(it->path), SystemError(errno));
        if (!it->previous.isEmpty())
            failures += QStringLiteral("; the previous file is %1")
                            .arg(QDir::toNativeSeparators(it->previous));
    }
    return failures;
}

// Once every file is in place the old ones kept aside go.
void Forget(const std::vector<Replaced> &replaced)
{
    for (const Replaced &r : replaced) {
        if (!r.previous.isEmpty())
            QFile::remove(r.previous);
    }
}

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
    // save file not committed removes its temporary file when it goes.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_unique<QSaveFile>(targets[size_t(i)].path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return {SaveResult::Status::CannotCreate, file->errorString(), i};
        const bool written = parts[size_t(i)].write(*file);
        if (!written || file->error() != QFileDevice::NoError) {
            QString why = file->error() != QFileDevice::NoError ? file->errorString() : QString();
            if (why.isEmpty())
                why = QStringLiteral("Not all bytes could be written (disk full?)");
            file->cancelWriting();
            file->commit(); // removes the temporary file; the old file stays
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
                                .arg(QDir::toNativeSeparators(path), why)
                            + failures,
                        i};
            }
        }
        if (!files[size_t(i)]->commit()) {
            why = files[size_t(i)]->errorString();
            if (!previous.isEmpty())
                QFile::remove(previous);
            const QString failures = PutBack(replaced);
            return {SaveResult::Status::WriteFailed, why + failures, i};
        }
        replaced.push_back({path, previous});
    }
    Forget(replaced);
    return {};
}
