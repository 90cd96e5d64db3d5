/*
 * Exercises SaveFile and SaveFiles against real files and checks that a save either takes effect
 * whole or leaves the disk as it was. The tests share one pattern: prepare a fresh temporary
 * directory, save through a writer callback that gets a QIODevice, then compare the status, the
 * bytes and the names left behind. Failures are provoked by lowered process limits, devices that
 * run out of room, special files and links, and a writer that swaps its own target. Signal
 * handling, resource limits and an environment variable belong to the whole process, so tests that
 * change the latter two keep the change short.
 */
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "core/line/portmap.h"
#include "core/sequence/sequence.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/wall/wallmodel.h"
#include "support/failingdevice.h"
#include "support/loweredlimit.h"
#include "support/rawfiles.h"
#include "support/recordedline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A failed open gives a marker text instead of an empty array, so a missing file cannot pass for
// an empty one. aFailingFileKeepsEveryFile compares with this marker to show that a file is
// absent.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The new contents in records of 168 bytes, one checked write each.
QByteArray newContents()
{
    // Four records of the letters a to d make 4 * 168 = 672 bytes. A lost, doubled or swapped
    // record therefore changes the result, and the size limits further down are worked out from
    // this total.
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += QByteArray(168, char('a' + i));
    return out;
}

// The writer handed to most saves here. It stops at the first record that is not taken whole and
// returns false, which is how a writer reports failure to SaveFile.
bool writeRecords(QIODevice &out)
{
    const QByteArray all = newContents();
    for (qsizetype at = 0; at < all.size(); at += 168) {
        if (!WriteAll(out, all.constData() + at, 168))
            return false;
    }
    return true;
}

// What lstat sees of a name: its kind, its device numbers and its inode,
// so that a replaced entry shows even when it is of the same kind.
struct Entry
{
    mode_t type = 0;
    dev_t device = 0;
    ino_t inode = 0;
    QString linkTarget;
    bool operator==(const Entry &) const = default;
};

// Describes the name itself, not what it points to, because lstat does not follow a final link. A
// name that cannot be examined gives a default Entry, so two snapshots of a missing file compare
// equal.
Entry entryOf(const QString &path)
{
    struct stat st
    {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // For a device node st_rdev holds the numbers of the device it stands for. The inode tells a
    // file left alone from a new one with the same contents.
    Entry e{st.st_mode & S_IFMT, st.st_rdev, st.st_ino, {}};
    if (S_ISLNK(st.st_mode)) {
        char buffer[4096];
        // readlink adds no terminating zero, so the text is cut to the length it returns. A
        // failure gives -1, which becomes an empty target.
        const ssize_t n = readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
        e.linkTarget = QFile::decodeName(QByteArray(buffer, n > 0 ? int(n) : 0));
    }
    return e;
}

// Every name in the directory, of whatever kind.
QStringList namesIn(const QString &directory)
{
    // QDir::System is needed for FIFOs, sockets, device nodes and dangling links, which QDir
    // otherwise leaves out, and Hidden for names with a leading dot. Sorting by name lets callers
    // compare the list directly with an expected one.
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// LinkToFirstLink: a link to "link0", which closes a loop when link0 links
// back to it.
enum class Special { DeviceNode, Fifo, Socket, Directory, LinkToFirstLink };

// Makes `path` a special file of its own, never one of the system's: a
// device node is a private node with the numbers of the null device.
// Sets `*error` to the errno of a failure.
bool makeSpecial(Special kind, const QString &path, int *error)
{
    const QByteArray name = QFile::encodeName(path);
    int result = -1;
    switch (kind) {
    case Special::DeviceNode:
        // Making a character device takes a privilege that ordinary users lack. Callers treat the
        // resulting EPERM as a reason to skip, not as a failed test.
        result = mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3));
        break;
    case Special::Fifo:
        result = mkfifo(name.constData(), 0600);
        break;
    case Special::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The test uses >= so that at least one byte of the zeroed sun_path stays free for the
        // terminating zero. A name that exactly fills the array is refused as well.
        if (size_t(name.size()) >= sizeof address.sun_path) {
            *error = ENAMETOOLONG;
            return false;
        }
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        // Binding is what creates the socket's name in the directory, and that name stays after
        // the descriptor is closed. errno is copied before close, which may overwrite it.
        result = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        *error = errno;
        close(fd);
        if (result != 0)
            return false;
        return true;
    }
    case Special::Directory:
        result = mkdir(name.constData(), 0700);
        break;
    case Special::LinkToFirstLink:
        // The target is a relative name, so it is looked up in the directory that holds the new
        // link. Nothing needs to exist there yet, since symlink does not check its target.
        result = symlink("link0", name.constData());
        break;
    }
    *error = result == 0 ? 0 : errno;
    return result == 0;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and its partner then runs once per row, fetching the columns by name.
class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void replacesTheOldFile();
    void cannotCreate_data();
    void cannotCreate();
    void writerFailingPartWayKeepsTheOldFile();
    void shortWriteOfTheKernelKeepsTheOldFile_data();
    void shortWriteOfTheKernelKeepsTheOldFile();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void linksToARegularFileAreFollowed_data();
    void linksToARegularFileAreFollowed();
    void danglingLinkCreatesItsTarget();
    void filesAreReplacedTogether();
    void everyDocumentRefusesALinkToADevice_data();
    void everyDocumentRefusesALinkToADevice();
    void aFailingFileKeepsEveryFile_data();
    void aFailingFileKeepsEveryFile();
    void keepsTheBytesOfANameThatIsNotUtf8();

private:
    // Differs from newContents() in both length and bytes, so one comparison tells whether the old
    // or the new contents are in place.
    const QByteArray m_old = QByteArray("the previous effect, which must survive");
};

// Qt Test calls this once before the first test, so the ignored signal holds for the size-limit
// rows that come later.
void TestSaveFile::initTestCase()
{
    // Beyond the file-size limit a write fails with EFBIG instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestSaveFile::replacesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    const SaveResult result = SaveFile(path, writeRecords);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(readAll(path), newContents());
    // Listing the directory shows that the save left no second regular file next to the one it
    // replaced.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::cannotCreate_data()
{
    // Root ignores permission bits, so the failures are made otherwise.
    QTest::addColumn<QString>("how");
    QTest::newRow("path under a regular file") << "under-file";
    QTest::newRow("name of a directory") << "directory";
    QTest::newRow("no file descriptor left") << "no-descriptor";
}

void TestSaveFile::cannotCreate()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(plain, m_old));
    QString path = dir.filePath(QStringLiteral("show.mur"));
    SaveResult result;
    if (how == QLatin1String("under-file")) {
        // The path runs through a regular file as if it were a folder, so nobody can create a file
        // there, whatever their rights.
        path = plain + QStringLiteral("/show.mur");
        result = SaveFile(path, writeRecords);
    } else if (how == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("show.mur")));
        result = SaveFile(path, writeRecords);
        // The refused save must not have removed the empty directory to make room for its file.
        QVERIFY(QFileInfo(path).isDir());
    } else {
        // The old file is written before the limit drops, because creating it needs a descriptor
        // too.
        QVERIFY(writeFile(path, m_old));
        // With a limit of 0 no new descriptor can be opened, while those already open keep
        // working. The limit lives only to the end of this block, since readAll below has to open
        // files again.
        LoweredLimit noFiles(RLIMIT_NOFILE, 0);
        QVERIFY(noFiles.ok());
        result = SaveFile(path, writeRecords);
    }
    QCOMPARE(result.status, SaveResult::Status::CannotCreate);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(plain), m_old);
    // Only this case has an old file at the path itself. In the other two the path lies under a
    // file or names a directory.
    if (how == QLatin1String("no-descriptor"))
        QCOMPARE(readAll(path), m_old);
}

void TestSaveFile::writerFailingPartWayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    // Two records reach the file, then the writer's device gives out.
    const SaveResult result = SaveFile(path, [](QIODevice &out) {
        FailingDevice tight(2 * 168 + 20);
        const QByteArray all = newContents();
        for (qsizetype at = 0; at < all.size(); at += 168) {
            // The small device is asked first, so a record goes to the real output only after it
            // fitted here. It has room for 2 * 168 + 20 = 356 bytes: records one and two end at
            // 336, while the third would end at 504 and makes the writer return false.
            if (!WriteAll(tight, all.constData() + at, 168))
                return false;
            if (!WriteAll(out, all.constData() + at, 168))
                return false;
        }
        return true;
    });
    QCOMPARE(result.status, SaveResult::Status::WriteFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(path), m_old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::shortWriteOfTheKernelKeepsTheOldFile_data()
{
    // The rows lie around the size of 672 bytes: 0, 1, 336 and 671 are too small and 672 just
    // fits. The last pair would catch a save that ignores a single missing byte, or one that needs
    // more room than the contents.
    const qint64 size = newContents().size();
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("saved");
    QTest::newRow("0 bytes") << qint64(0) << false;
    QTest::newRow("1 byte") << qint64(1) << false;
    QTest::newRow("half the file") << size / 2 << false;
    QTest::newRow("one byte short") << size - 1 << false;
    QTest::newRow("exactly the file") << size << true;
}

void TestSaveFile::shortWriteOfTheKernelKeepsTheOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    SaveResult result;
    {
        // The limit counts for every regular file the process writes, a redirected test log among
        // them, so the checks wait until the block has ended.
        LoweredLimit fsize(RLIMIT_FSIZE, rlim_t(limit));
        QVERIFY(fsize.ok());
        result = SaveFile(path, writeRecords);
    }
    QCOMPARE(result.ok(), saved);
    QCOMPARE(readAll(path), saved ? newContents() : m_old);
    // Even a limit of 0 lets an empty file be created. The failure therefore has to be reported as
    // a failed write, not as a file that could not be created.
    if (!saved)
        QCOMPARE(result.status, SaveResult::Status::WriteFailed);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("links"); // symbolic links in front of it
    QTest::newRow("device node") << int(Special::DeviceNode) << 0;
    QTest::newRow("link to a device node") << int(Special::DeviceNode) << 1;
    QTest::newRow("link to a link to a device node") << int(Special::DeviceNode) << 2;
    QTest::newRow("FIFO") << int(Special::Fifo) << 0;
    QTest::newRow("link to a FIFO") << int(Special::Fifo) << 1;
    QTest::newRow("socket") << int(Special::Socket) << 0;
    QTest::newRow("link to a directory") << int(Special::Directory) << 1;
    // Here "special" links to link0, and the loop in the test makes link0 link back to "special".
    // The path saved to is link0, which never ends at a file.
    QTest::newRow("links in a loop") << int(Special::LinkToFirstLink) << 1;
}

void TestSaveFile::refusesWhatIsNotARegularFile()
{
    QFETCH(int, kind);
    QFETCH(int, links);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString special = dir.filePath(QStringLiteral("special"));
    int error = 0;
    if (!makeSpecial(Special(kind), special, &error)) {
        if (error == EPERM)
            QSKIP("no permission to make a device node here");
        QFAIL(qPrintable(QStringLiteral("cannot make the special file: %1")
                             .arg(QString::fromLocal8Bit(strerror(error)))));
    }
    // Each link names the one before it by a relative name, the last one is
    // the name saved to.
    QString path = special;
    // With links = 2, link0 points to "special", link1 points to link0, and the save is given
    // link1. With links = 0 the special file itself is saved to.
    for (int i = 0; i < links; ++i) {
        const QString link = dir.filePath(QStringLiteral("link%1").arg(i));
        QVERIFY(QFile::link(QFileInfo(path).fileName(), link));
        path = link;
    }
    QVERIFY(links == 0 || QFileInfo(path).isSymLink());
    // Names and entries are recorded before the save, so that a removed, added or replaced name
    // shows afterwards, even one of the same kind.
    const QStringList namesBefore = namesIn(dir.path());
    QList<Entry> before;
    for (const QString &name : namesBefore)
        before << entryOf(dir.filePath(name));

    // The save has to come back at all: a plain blocking open for writing waits on a FIFO that has
    // no reader.
    const SaveResult result = SaveFile(path, writeRecords);
    QCOMPARE(result.status, SaveResult::Status::CannotCreate);
    QVERIFY2(!result.error.isEmpty(), "the refusal says why");

    QCOMPARE(namesIn(dir.path()), namesBefore);
    for (qsizetype i = 0; i < namesBefore.size(); ++i)
        QCOMPARE(entryOf(dir.filePath(namesBefore[i])), before[i]);
}

void TestSaveFile::linksToARegularFileAreFollowed_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<int>("links");
    QTest::newRow("relative link") << false << 1;
    QTest::newRow("absolute link") << true << 1;
    QTest::newRow("link to a link") << false << 2;
}

void TestSaveFile::linksToARegularFileAreFollowed()
{
    QFETCH(bool, absolute);
    QFETCH(int, links);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file lives in a folder of its own, the links beside the folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/show.mur"));
    QVERIFY(writeFile(target, m_old));
    QString path = target;
    for (int i = 0; i < links; ++i) {
        const QString link = dir.filePath(QStringLiteral("link%1.mur").arg(i));
        // A relative target is stored as seen from the links' folder. For two links, link0.mur
        // holds "real/show.mur" and link1.mur holds "link0.mur".
        QVERIFY(QFile::link(absolute ? path : QDir(dir.path()).relativeFilePath(path), link));
        path = link;
    }
    QList<Entry> linksBefore;
    for (int i = 0; i < links; ++i)
        linksBefore << entryOf(dir.filePath(QStringLiteral("link%1.mur").arg(i)));

    const SaveResult result = SaveFile(path, writeRecords);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(readAll(target), newContents());
    // Only the type is compared, because a replaced file may have a new inode. The links must
    // match in full, including inode and target.
    QCOMPARE(entryOf(target).type, mode_t(S_IFREG));
    for (int i = 0; i < links; ++i)
        QCOMPARE(entryOf(dir.filePath(QStringLiteral("link%1.mur").arg(i))), linksBefore[i]);
    // The target's own folder is listed, as leftovers of the save could lie there and not beside
    // the links.
    QCOMPARE(namesIn(dir.filePath(QStringLiteral("real"))),
             QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::danglingLinkCreatesItsTarget()
{
    // A link to a file not yet made: the file is made where the link
    // points, as writing through the link would, and the link stays.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(QFile::link(QStringLiteral("made.mur"), link));
    const Entry linkBefore = entryOf(link);
    const SaveResult result = SaveFile(link, writeRecords);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The inode and the target text must both be unchanged, so a link that was removed and made
    // again would probably be noticed too.
    QCOMPARE(entryOf(link), linkBefore);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("made.mur"))), newContents());
    QCOMPARE(namesIn(dir.path()),
             (QStringList{QStringLiteral("made.mur"), QStringLiteral("show.mur")}));
}

void TestSaveFile::filesAreReplacedTogether()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("show.seq"));
    const QString second = dir.filePath(QStringLiteral("show.se1"));
    QVERIFY(writeFile(first, m_old));
    const SaveResult result
        = SaveFiles({{first, writeRecords},
                     {second, [](QIODevice &out) { return WriteAll(out, "second\r\n", 8); }}});
    QVERIFY2(result.ok(), qPrintable(result.error));
    // failedFile is an index into the list passed in, and -1 means that no file failed.
    QCOMPARE(result.failedFile, -1);
    QCOMPARE(readAll(first), newContents());
    QCOMPARE(readAll(second), QByteArray("second\r\n"));
    QCOMPARE(namesIn(dir.path()),
             (QStringList{QStringLiteral("show.se1"), QStringLiteral("show.seq")}));
}

void TestSaveFile::aFailingFileKeepsEveryFile_data()
{
    QTest::addColumn<bool>("firstExists");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    // Each of the four failures runs with and without an old first file, giving eight rows. With
    // one, the old file must come back; without one, the new first file must vanish again.
    for (const bool exists : {true, false}) {
        const char *first = exists ? "old first" : "no first";
        QTest::addRow("%s, second write falls short", first)
            << exists << "short" << int(SaveResult::Status::WriteFailed);
        QTest::addRow("%s, second cannot be created", first)
            << exists << "under-file" << int(SaveResult::Status::CannotCreate);
        QTest::addRow("%s, second a link to a FIFO", first)
            << exists << "link-to-fifo" << int(SaveResult::Status::CannotCreate);
        // Someone else makes the second name a FIFO while the save writes:
        // the first file has already taken its place and is put back.
        QTest::addRow("%s, second turns into a FIFO meanwhile", first)
            << exists << "turns-fifo" << int(SaveResult::Status::CannotCreate);
    }
}

void TestSaveFile::aFailingFileKeepsEveryFile()
{
    QFETCH(bool, firstExists);
    QFETCH(QString, how);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("show.seq"));
    QString second = dir.filePath(QStringLiteral("show.se1"));
    const QByteArray oldSecond("the previous companion");
    if (firstExists)
        QVERIFY(writeFile(first, m_old));
    // Here show.se1 is a regular file and the second path lies below it, so it cannot be created
    // and show.se1 itself must survive.
    if (how == QLatin1String("under-file")) {
        second = dir.filePath(QStringLiteral("show.se1/inside"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("show.se1")), oldSecond));
    } else if (how == QLatin1String("link-to-fifo")) {
        int error = 0;
        QVERIFY(makeSpecial(Special::Fifo, dir.filePath(QStringLiteral("pipe")), &error));
        QVERIFY(QFile::link(QStringLiteral("pipe"), second));
    } else {
        QVERIFY(writeFile(second, oldSecond));
    }
    // Recorded after the setup and before the save. When the first file does not exist this is the
    // default Entry, which the later comparison expects again.
    const Entry firstBefore = entryOf(first);
    const QStringList namesBefore = namesIn(dir.path());

    const auto writeSecond = [&](QIODevice &out) {
        // The swap happens inside the writer, after the save has begun. The writer then succeeds,
        // so the failure must come from the save noticing the FIFO, which is why this row expects
        // CannotCreate and not WriteFailed.
        if (how == QLatin1String("turns-fifo")) {
            int error = 0;
            if (!QFile::remove(second) || !makeSpecial(Special::Fifo, second, &error))
                return false;
        }
        if (!WriteAll(out, "new companion", 13))
            return false;
        if (how != QLatin1String("short"))
            return true;
        // Thirteen bytes do not fit into a device with room for 5, so the writer returns false
        // after its output has already received 13 bytes.
        FailingDevice full(5);
        return WriteAll(full, "new companion", 13) && WriteAll(out, "...", 3);
    };
    const SaveResult result = SaveFiles({{first, writeRecords}, {second, writeSecond}});
    QCOMPARE(int(result.status), status);
    // Index 1 is the second file. The first one must not be blamed, although it has to be undone
    // with it.
    QCOMPARE(result.failedFile, 1);
    QVERIFY(!result.error.isEmpty());

    // The first file is the very file it was, or is again missing.
    QCOMPARE(entryOf(first), firstBefore);
    // Together with the inode checked above, the contents show that the old file was put back and
    // not written anew.
    QCOMPARE(readAll(first), firstExists ? m_old : QByteArray("<unreadable>"));
    if (how == QLatin1String("turns-fifo")) {
        QCOMPARE(entryOf(second).type, mode_t(S_IFIFO));
    } else if (how == QLatin1String("link-to-fifo")) {
        QCOMPARE(entryOf(dir.filePath(QStringLiteral("pipe"))).type, mode_t(S_IFIFO));
        QCOMPARE(entryOf(second).linkTarget, QStringLiteral("pipe"));
    } else {
        QCOMPARE(readAll(dir.filePath(QStringLiteral("show.se1"))), oldSecond);
    }
    // This also holds after the swap, as the FIFO bears the same name as the file it replaced.
    QCOMPARE(namesIn(dir.path()), namesBefore);
}

void TestSaveFile::everyDocumentRefusesALinkToADevice_data()
{
    // The column "shown" lists the texts of the boxes expected, in order. Saving a sequence over
    // an existing name first asks about overwriting and then reports the error, while saving the
    // ports shows no box.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("effect") << "effect"
                            << "show.mur" << QStringList{QStringLiteral("Invalid File Name")};
    QTest::newRow("settings") << "settings"
                              << "setup" << QStringList{QStringLiteral("Error writing setup file")};
    QTest::newRow("ports") << "ports"
                           << "ports" << QStringList{};
    QTest::newRow("sequence") << "sequence"
                              << "SHOW.seq"
                              << QStringList{QStringLiteral("SHOW.seq: file exists. Overwrite?"),
                                             QStringLiteral("Error Writing Seq File")};
}

void TestSaveFile::everyDocumentRefusesALinkToADevice()
{
    QFETCH(QString, document);
    QFETCH(QString, fileName);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString node = dir.filePath(QStringLiteral("node"));
    int error = 0;
    if (!makeSpecial(Special::DeviceNode, node, &error)) {
        if (error == EPERM)
            QSKIP("no permission to make a device node here");
        QFAIL(qPrintable(QString::fromLocal8Bit(strerror(error))));
    }
    const QString link = dir.filePath(fileName);
    QVERIFY(QFile::link(QStringLiteral("node"), link));
    // Both names are recorded, because a save could do harm in two ways: by replacing the link or
    // by replacing the node behind it.
    const Entry nodeBefore = entryOf(node);
    const Entry linkBefore = entryOf(link);

    RecordedLine line;
    ScriptedBoxes &boxes = line.boxes;
    const SourceDirectory here{dir.path()};
    bool saved = true;
    QString why;
    if (document == QLatin1String("effect")) {
        WallModel model;
        model.setCurrentWall(*model.createWall());
        Document current;
        current.currentFileName = link;
        EffectFiles files{model, line.splitter, current, boxes, here};
        saved = files.save();
    } else if (document == QLatin1String("settings")) {
        Preferences preferences{here};
        saved = PreferencesFile::Write(preferences, boxes, link);
    } else if (document == QLatin1String("ports")) {
        // The port map finds its directory through this variable. The earlier value is put back
        // before the first check, because a failing QCOMPARE returns from the function at once.
        const QByteArray setupDir = qgetenv("PANOMURA_SETUP_DIR");
        qputenv("PANOMURA_SETUP_DIR", QFile::encodeName(dir.path()));
        const QString path = PortMap::Path();
        const SaveResult result = PortMap::Save({{5, QStringLiteral("/dev/ttyUSB0")}});
        qputenv("PANOMURA_SETUP_DIR", setupDir);
        // Shows that the save aimed at the prepared link, so that its failure says something about
        // the device and not about another path.
        QCOMPARE(path, link);
        saved = result.ok();
        why = result.error;
    } else {
        Sequence sequence(boxes, here);
        QVERIFY(
            sequence.insertItem(0, {QStringLiteral("00:05 - A.MUR"), QStringLiteral("/w/A.MUR")}));
        saved = sequence.save(link) == Sequence::SaveOutcome::Saved;
    }
    QVERIFY(!saved);
    QCOMPARE(boxes.texts(), shown);
    // Read only after the texts have matched, since this row then has exactly one box to look at.
    if (document == QLatin1String("settings"))
        why = boxes.asked[0].detail;
    // The reason stays null for the effect and the sequence, where only the box texts are checked.
    // Where there is one, it names the node at the end of the link and not the link.
    if (!why.isNull())
        QCOMPARE(why, node + QStringLiteral(" is not a regular file"));
    QCOMPARE(entryOf(node), nodeBefore);
    QCOMPARE(entryOf(link), linkBefore);
    QStringList names{QStringLiteral("node"), fileName};
    // namesIn sorts by name, so the expected list must be sorted too: "SHOW.seq" comes before
    // "node", but "show.mur" comes after it.
    names.sort();
    QCOMPARE(namesIn(dir.path()), names);
}

void TestSaveFile::keepsTheBytesOfANameThatIsNotUtf8()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // A lone byte E9 followed by a dot is not valid UTF-8. The checks use the raw bytes with
    // system calls and raw helpers, so that a wrong conversion cannot hide itself by being applied
    // twice.
    const QByteArray raw = folder + "/caf\xE9.mur";
    const QByteArray rawPair = folder + "/caf\xE9.se1";
    const QString name = NameFromNative(raw);
    const QString pair = NameFromNative(rawPair);

    // Made under exactly those bytes.
    SaveResult result = SaveFile(name, writeRecords);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(rawNamesIn(folder), QList<QByteArray>{"caf\xE9.mur"});
    QCOMPARE(rawRead(raw), newContents());
    struct stat first
    {};
    QCOMPARE(::stat(raw.constData(), &first), 0);

    // Saved again, the file is replaced, not joined by a twin.
    const QByteArray old = m_old;
    const auto writeOld
        = [old](QIODevice &out) { return WriteAll(out, old.constData(), old.size()); };
    result = SaveFile(name, writeOld);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(rawNamesIn(folder), QList<QByteArray>{"caf\xE9.mur"});
    QCOMPARE(rawRead(raw), m_old);
    struct stat second
    {};
    QCOMPARE(::stat(raw.constData(), &second), 0);
    // A different inode shows that a new file took the name, instead of the old one being
    // overwritten in place.
    QVERIFY(second.st_ino != first.st_ino);

    // A pair over existing files keeps the old ones aside under such names
    // too, and leaves nothing else behind.
    result = SaveFiles({{name, writeRecords}, {pair, writeRecords}});
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The first round had an old file only under the first name. Now both exist, so both old files
    // must be handled under their raw names.
    result = SaveFiles({{name, writeOld}, {pair, writeOld}});
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(rawNamesIn(folder), (QList<QByteArray>{"caf\xE9.mur", "caf\xE9.se1"}));
    QCOMPARE(rawRead(raw), m_old);
    QCOMPARE(rawRead(rawPair), m_old);

    // A write that fails leaves the file as it was and no temporary file.
    result = SaveFile(name, [](QIODevice &) { return false; });
    QCOMPARE(result.status, SaveResult::Status::WriteFailed);
    QCOMPARE(rawNamesIn(folder), (QList<QByteArray>{"caf\xE9.mur", "caf\xE9.se1"}));
    QCOMPARE(rawRead(raw), m_old);
}

// Runs with a QCoreApplication, so no display is needed. As the class with Q_OBJECT is defined in
// a .cpp, moc's output has to be included after it.
QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
