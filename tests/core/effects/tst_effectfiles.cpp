/*
 * Checks loading and saving of effect files against real files in a temporary directory. A Fixture
 * joins the model, the document, the message boxes and the recorded line around one EffectFiles. A
 * load resolves the name, reads records, replaces the devices, selects them on the line and keeps
 * the full path in the document; a save writes the devices back under that path. The failure tests
 * check that a refused or broken operation asks one message box and leaves the model, the line,
 * the document's name or the old file as it was.
 */
#include "core/effects/document.h"
#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/failingdevice.h"
#include "support/fifo.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The program's state around one EffectFiles, on a recording line, with
// the source directory in a temporary directory of its own.
struct Fixture : RecordedLine
{
    // Members are built in the order written here, so the order matters: the source directory
    // takes its path from dir, and files takes the model, the document and the source directory
    // declared above it. The splitter and boxes come from the base, which is built earlier still.
    QTemporaryDir dir;
    SourceDirectory here{dir.path()};
    WallModel model;
    Document document;
    EffectFiles files{model, splitter, document, boxes, here};

    Fixture()
    {
        link.openSplitterPort(1);
        // A test therefore starts with one device, which is the current one.
        model.setCurrentWall(*model.createWall());
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A workspace of `n` devices with output 0 of each in use.
    void devices(int n)
    {
        // Devices are added but not removed, so with five present devices(3) still leaves five.
        // Properties are set to i + 1, a mark by which tests recognise untouched devices.
        while (model.count() < n)
            model.createWall();
        for (int i = 0; i < n; ++i) {
            model.showOutput(model.wall(i), 0);
            model.wall(i).properties = quint16(i + 1);
        }
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The file is flushed and closed when f goes out of scope, so the bytes are on disk for the
    // load that follows.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray records(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        EffectRecord r;
        r.hzoom.fill(0x8000);
        r.vzoom.fill(0x8000);
        // Output number, position and properties all follow from i, so a record can be recognised
        // after loading. Record 17 shows output 1 at left 680 with properties 0x21. The remainder
        // keeps the output within 0 to 15 when 257 records are asked for.
        r.used[std::size_t(i % 16)] = true;
        r.left[std::size_t(i % 16)] = qint16(40 * i);
        r.properties = quint16(0x10 + i);
        r.washColor = 0x1234;
        out += EncodeEffectRecord(r);
    }
    return out;
}

QByteArray select(int address)
{
    // Address 2 gives the frame 87 02 47.
    return QByteArray::fromHex("87") + char(address) + QByteArray::fromHex("47");
}

// Serves `good` bytes, then fails as a disk with a bad sector does.
class FailingReader : public QIODevice
{
public:
    // Not opened here, unlike a device that opens itself in its constructor: the source given to
    // load() returns a closed device, and load() opens it.
    explicit FailingReader(QByteArray good) : m_good(std::move(good)) {}

protected:
    qint64 readData(char *data, qint64 len) override
    {
        if (m_good.isEmpty()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = qMin(len, qint64(m_good.size()));
        std::copy_n(m_good.constData(), n, data);
        // What has been served is taken off the front, so the next call goes on from there and the
        // error follows the last byte.
        m_good.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_good;
};

} // namespace

class TestEffectFiles : public QObject
{
    Q_OBJECT
private slots:
    void titleShowsANameThatIsNotUtf8();
    void loadsThreeRecords();
    void emptyFileGivesOneDevice();
    void refusedFiles_data();
    void refusedFiles();
    void tooManyDevicesLeaveTheWorkspaceAlone();
    void readErrorLeavesTheWorkspaceAlone_data();
    void readErrorLeavesTheWorkspaceAlone();
    void loadReadsThroughTheGivenDevice();
    void saveForcesTheExtension_data();
    void saveForcesTheExtension();
    void saveMatchesTheExtensionRegardlessOfCase();
    void saveThatCannotCreate_data();
    void saveThatCannotCreate();
    void saveThatFailsPartWayKeepsTheOldFile();
    void saveAndLoadGiveTheSameWorkspace();
    void nameKeepsItsDirectory_data();
    void nameKeepsItsDirectory();
};

void TestEffectFiles::loadsThreeRecords()
{
    Fixture f;
    f.devices(5); // cleared first
    QVERIFY(writeFile(f.path("three.mur"), records(3)));
    QSignalSpy title(&f.files, &EffectFiles::titleChanged);
    // Drops the frames sent while setting up, so that what is compared below comes from the load
    // alone.
    f.backend.writes.clear();

    QVERIFY(f.files.load(QStringLiteral("three.mur")));
    QCOMPARE(f.model.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Device &w = f.model.wall(i);
        // Captions count from 001 while addresses count from 0: the third device is 003 at address
        // 2, with its top at 32.
        QCOMPARE(w.caption, QStringLiteral("00%1").arg(i + 1));
        QCOMPARE(w.top, 16 * i);
        QCOMPARE(w.captionTop, 16 * i);
        QCOMPARE(w.address, qint16(i));
        QCOMPARE(w.properties, quint16(0x10 + i));
        QCOMPARE(w.output(i).left, 40 * i);
        QVERIFY(w.output(i).inUse);
        // The last device loaded ends up as the selected and current one.
        QCOMPARE(w.picture, i == 2 ? Picture::Selected : Picture::Normal);
        for (int n = 0; n < 16; ++n)
            QVERIFY(!w.output(n).selected);
    }
    QCOMPARE(f.model.currentWall(), &f.model.wall(2));
    // One select frame per device, in address order, and nothing else.
    QCOMPARE(f.backend.writes, (QByteArrayList{select(0), select(1), select(2)}));
    // Kept with its directory, where a later save writes it.
    QCOMPARE(f.document.currentFileName, f.path("three.mur"));
    QCOMPARE(title.count(), 1);
    QVERIFY(f.boxes.asked.isEmpty());
}

void TestEffectFiles::emptyFileGivesOneDevice()
{
    Fixture f;
    // Output 0 is in use on both devices, so finding it free after the load shows that the
    // remaining device is a new one and not a leftover.
    f.devices(2);
    QVERIFY(writeFile(f.path("empty.mur"), {}));
    QVERIFY(f.files.load(f.path("empty.mur")));
    QCOMPARE(f.model.count(), 1);
    QCOMPARE(f.model.wall(0).caption, QStringLiteral("001"));
    QCOMPARE(FirstFreeOutput(f.model.wall(0)), 0);
    QCOMPARE(EmptyRows(f.model.wall(0)), 15);
    QCOMPARE(f.document.currentFileName, f.path("empty.mur"));
    QVERIFY(f.boxes.asked.isEmpty());
}

void TestEffectFiles::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // A name that does not exist is an error with its own text; in the other rows something is
    // there but cannot be used, which is a warning.
    QTest::newRow("missing") << "missing.mur" << int(MessageBoxes::Kind::Error)
                             << "file does not exist.";
    QTest::newRow("a directory") << "folder.mur" << int(MessageBoxes::Kind::Warning)
                                 << "Invalid File Name";
    QTest::newRow("a device") << "/dev/zero" << int(MessageBoxes::Kind::Warning)
                              << "Invalid File Name";
    // Opening a named pipe for reading normally waits for a writer, so trying the open to see
    // whether it works could hang the program.
    QTest::newRow("a named pipe") << "pipe.mur" << int(MessageBoxes::Kind::Warning)
                                  << "Invalid File Name";
    QTest::newRow("no read permission")
        << "locked.mur" << int(MessageBoxes::Kind::Warning) << "Invalid File Name";
    // What the system refuses to open, for root too.
    QTest::newRow("refused at the open")
        << "refused.mur" << int(MessageBoxes::Kind::Warning) << "Invalid File Name";
}

// A file that cannot be read leaves the workspace, and so the wall, as it
// was: nothing reaches the line, where clearing first would have blanked
// the live wall for a name that had vanished.
void TestEffectFiles::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.mur")));
    const Fifo pipe(f.path("pipe.mur"));
    QVERIFY(pipe.ok());
    if (name == QLatin1String("locked.mur")) {
        // Root reads a file whatever its mode says.
        if (::geteuid() == 0)
            QSKIP("running as root, who may read a file of mode 000; the row \"refused at "
                  "the open\" fails the open for root too");
        QVERIFY(writeFile(f.path("locked.mur"), records(2)));
        // An empty permission set is mode 000. The file is written first, as it could not be
        // opened for writing afterwards.
        QVERIFY(QFile::setPermissions(f.path("locked.mur"), QFileDevice::Permissions()));
    }
    // Stays empty except in the "refused.mur" row, whose source hands over a file that cannot be
    // opened although the name itself exists on disk.
    EffectSource source;
    if (name == QLatin1String("refused.mur")) {
        QVERIFY(writeFile(f.path("refused.mur"), records(2)));
        source = [](const QString &) {
            return std::make_unique<QFile>(QStringLiteral("/nonexistent/refused.mur"));
        };
    }
    f.devices(3);
    // Cleared after the devices are made, so any frame found below was sent by the refused load.
    f.backend.writes.clear();
    QVERIFY(!f.files.load(name, source));
    QCOMPARE(f.boxes.texts(), QStringList{message});
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(int(f.boxes.asked.first().kind), kind);
    QVERIFY(!pipe.readerWasFreed());
    QCOMPARE(f.model.count(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(f.model.wall(i).output(0).inUse);
        QCOMPARE(f.model.wall(i).properties, quint16(i + 1));
    }
    QVERIFY(f.backend.writes.isEmpty());
    // The name a new document starts with, which the refused load has not replaced.
    QCOMPARE(f.document.currentFileName, QStringLiteral("untitled.mur"));
}

void TestEffectFiles::tooManyDevicesLeaveTheWorkspaceAlone()
{
    Fixture f;
    f.devices(3);
    // One record over the limit. The refusal has to come before the three devices are touched, as
    // checked below.
    QVERIFY(writeFile(f.path("huge.mur"), records(257)));
    f.backend.writes.clear();
    QVERIFY(!f.files.load(f.path("huge.mur")));
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Too many devices in the effect file.")});
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(f.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QCOMPARE(f.model.count(), 3);
    QVERIFY(f.model.wall(2).output(0).inUse);
    QVERIFY(f.backend.writes.isEmpty());
    QCOMPARE(f.document.currentFileName, QStringLiteral("untitled.mur"));

    // 256 devices is the most there can be, and loads.
    QVERIFY(writeFile(f.path("full.mur"), records(256)));
    QVERIFY(f.files.load(f.path("full.mur")));
    QCOMPARE(f.model.count(), 256);
    // The 256th device has caption 256 and address 255, the largest that fits the single address
    // byte of a select frame.
    QCOMPARE(f.model.wall(255).caption, QStringLiteral("256"));
}

void TestEffectFiles::readErrorLeavesTheWorkspaceAlone_data()
{
    QTest::addColumn<int>("goodRecords");
    QTest::newRow("at once") << 0;
    QTest::newRow("after two records and a half") << 2;
}

// A device that fails part way: the error is told, and the workspace, the
// line and the document's name are as they were, since the file is read
// whole before the workspace is touched.
void TestEffectFiles::readErrorLeavesTheWorkspaceAlone()
{
    QFETCH(int, goodRecords);
    Fixture f;
    f.devices(4);
    // The name is an effect file on disk; the device read is another one.
    QVERIFY(writeFile(f.path("show.mur"), records(5)));
    QSignalSpy title(&f.files, &EffectFiles::titleChanged);
    f.backend.writes.clear();
    QStringList opened;

    // The return type is spelled out because the two branches make different device types, from
    // which none could be deduced.
    const bool loaded = f.files.load(
        QStringLiteral("show.mur"), [&](const QString &name) -> std::unique_ptr<QIODevice> {
            opened << name;
            if (goodRecords == 0)
                return std::make_unique<FailingDevice>(0);
            // Two records and 84 bytes, 420 in all, come through before the error. Two complete
            // records are still not enough to replace the workspace.
            return std::make_unique<FailingReader>(records(goodRecords)
                                                   + QByteArray(EffectRecordSize / 2, '\0'));
        });
    QVERIFY(!loaded);
    // The source is called once and gets the name as it was passed to load(), not the resolved
    // path.
    QCOMPARE(opened, QStringList{QStringLiteral("show.mur")});
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Disk read error")});
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(f.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QCOMPARE(f.document.currentFileName, QStringLiteral("untitled.mur"));
    QCOMPARE(title.count(), 0);

    QCOMPARE(f.model.count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.model.wall(i).properties, quint16(i + 1));
        QVERIFY(f.model.wall(i).output(0).inUse);
    }
    QVERIFY(f.backend.writes.isEmpty());
}

// The device given for a name is the one read, and the name is kept.
void TestEffectFiles::loadReadsThroughTheGivenDevice()
{
    Fixture f;
    QVERIFY(writeFile(f.path("show.mur"), records(1)));
    // One record is on disk and two are in the buffer, so two devices with 0x11 on the second can
    // only come from the buffer. The pointer is returned unopened, and ownership goes with it.
    QVERIFY(f.files.load(QStringLiteral("show.mur"), [](const QString &) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(records(2));
        return buffer;
    }));
    QCOMPARE(f.model.count(), 2);
    QCOMPARE(f.model.wall(1).properties, quint16(0x11));
    QCOMPARE(f.document.currentFileName, f.path("show.mur"));

    // A device that cannot be opened is a name that cannot be read.
    QVERIFY(!f.files.load(QStringLiteral("show.mur"), [](const QString &) {
        return std::make_unique<QFile>(QStringLiteral("/nonexistent/show.mur"));
    }));
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Invalid File Name")});
    // The two devices of the first load survive the failed second one.
    QCOMPARE(f.model.count(), 2);
    QCOMPARE(f.model.wall(1).properties, quint16(0x11));
}

void TestEffectFiles::saveForcesTheExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("untitled.mur") << "untitled.mur"
                                  << "untitled.mur";
    QTest::newRow("no extension") << "show"
                                  << "show.mur";
    // The old extension is replaced, not added to, and the rest of the name keeps its case.
    QTest::newRow("other extension") << "SHOW.TXT"
                                     << "SHOW.mur";
    // The dot belongs to the folder, so the file name counts as having no extension and the folder
    // stays whole.
    QTest::newRow("dot in the folder") << "sub.d/show"
                                       << "sub.d/show.mur";
}

void TestEffectFiles::saveForcesTheExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub.d")));
    f.devices(2);
    QSignalSpy title(&f.files, &EffectFiles::titleChanged);
    QSignalSpy lists(&f.files, &EffectFiles::effectListsChanged);
    f.document.currentFileName = name;
    QVERIFY(f.files.save());
    // The document is left with the full path and the forced extension, so "show" becomes show.mur
    // inside the temporary directory.
    QCOMPARE(f.document.currentFileName, f.dir.filePath(written));
    QCOMPARE(fileBytes(f.dir.filePath(written)).size(), 2 * 168);
    QCOMPARE(title.count(), 1);
    QCOMPARE(lists.count(), 1);
}

void TestEffectFiles::saveMatchesTheExtensionRegardlessOfCase()
{
    Fixture f;
    QVERIFY(writeFile(f.path("SHOW.MUR"), "old"));
    // Forcing the extension would give SHOW.mur, a second file where the file system minds case.
    // The existing SHOW.MUR has to be found and overwritten, and its spelling kept.
    f.document.currentFileName = QStringLiteral("SHOW");
    QVERIFY(f.files.save());
    QCOMPARE(f.document.currentFileName, f.path("SHOW.MUR"));
    QCOMPARE(fileBytes(f.path("SHOW.MUR")).size(), 168);
    QVERIFY(!QFile::exists(f.path("SHOW.mur")));
}

void TestEffectFiles::saveThatCannotCreate_data()
{
    QTest::addColumn<QString>("name");
    // A regular file stands where the path needs a directory, so the system cannot create anything
    // below it.
    QTest::newRow("under a regular file") << "plain/show.mur";
    QTest::newRow("a directory") << "folder.mur";
    // An asterisk is legal in a Unix file name, so the system would accept this one; the refusal
    // has to come from the program.
    QTest::newRow("the mask") << "*.mur";
    QTest::newRow("no descriptor left") << "show.mur";
}

void TestEffectFiles::saveThatCannotCreate()
{
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(writeFile(f.path("plain"), "plain"));
    QVERIFY(writeFile(f.path("show.mur"), "previous"));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.mur")));
    QSignalSpy title(&f.files, &EffectFiles::titleChanged);
    f.document.currentFileName = name;
    // Starts as true so that the check below fails unless save() really returned false.
    bool saved = true;
    if (name == QLatin1String("show.mur")) {
        rlimit old{};
        getrlimit(RLIMIT_NOFILE, &old);
        rlimit none = old;
        // With a soft limit of 0 no new descriptor can be opened, whoever runs the test, while
        // those already open keep working. The hard limit is left alone, which is what allows the
        // old value to be set again.
        none.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
        saved = f.files.save();
        // Restored before any check on the result, since a failing check returns from the function
        // and would leave the process unable to open files.
        setrlimit(RLIMIT_NOFILE, &old);
    } else {
        saved = f.files.save();
    }
    QVERIFY(!saved);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Invalid File Name")});
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(f.boxes.asked.first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(title.count(), 0);
    // The old contents must survive a save that failed at the open, which rules out truncating the
    // file first.
    QCOMPARE(fileBytes(f.path("show.mur")), QByteArray("previous"));
    QCOMPARE(fileBytes(f.path("plain")), QByteArray("plain"));
    QVERIFY(QFileInfo(f.path("folder.mur")).isDir());
}

void TestEffectFiles::saveThatFailsPartWayKeepsTheOldFile()
{
    Fixture f;
    f.devices(4);
    const QByteArray previous = records(2);
    QVERIFY(writeFile(f.path("show.mur"), previous));
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that save() can report. It stays ignored for the rest of the run.
    std::signal(SIGXFSZ, SIG_IGN);
    f.document.currentFileName = QStringLiteral("show.mur");
    bool saved = true;
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // 343 bytes, while four devices need 672: the write breaks off 7 bytes into the third
        // record. The previous file of 336 bytes is below the limit, so it can be prepared
        // beforehand.
        small.rlim_cur = 2 * 168 + 7;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        saved = f.files.save();
        // The limit holds for any file this process writes, so it is lifted straight after the
        // save and before the checks.
        setrlimit(RLIMIT_FSIZE, &old);
    }
    QVERIFY(!saved);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Disk write error")});
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(f.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QVERIFY(f.boxes.asked.first().detail.contains(QStringLiteral("left as it was")));
    QCOMPARE(fileBytes(f.path("show.mur")), previous);
    // Nothing else may stay in the directory, such as a partly written temporary file.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestEffectFiles::saveAndLoadGiveTheSameWorkspace()
{
    Fixture f;
    f.devices(3);
    // Output 7 is not in use; its flag has to be saved all the same.
    f.model.wall(1).output(7).colorFlag = true;
    f.model.moveOutput(f.model.wall(2), 0, {400, 300});
    f.model.wall(2).rows[3].verticalPosition = 77;
    f.model.wall(0).washColor = 0x07E0;
    QByteArrayList saved;
    // Devices are compared as encoded records, which covers the stored fields in one go and leaves
    // out state that a file does not hold, such as the selection.
    for (const auto &w : f.model.devices())
        saved << EncodeEffectRecord(RecordOf(*w));

    f.document.currentFileName = QStringLiteral("trip");
    QVERIFY(f.files.save());
    // Brings the count to five, so a load that did not clear first would leave more than the three
    // saved records.
    f.devices(5); // something else in between
    QVERIFY(f.files.load(QStringLiteral("trip.mur")));
    QByteArrayList loaded;
    for (const auto &w : f.model.devices())
        loaded << EncodeEffectRecord(RecordOf(*w));
    QCOMPARE(loaded, saved);
    QCOMPARE(f.model.wall(2).output(0).left, 400);
    QCOMPARE(f.model.wall(2).output(0).top, 300);
}

void TestEffectFiles::nameKeepsItsDirectory_data()
{
    QTest::addColumn<bool>("loadFirst");
    QTest::newRow("saved under a bare name") << false;
    QTest::newRow("loaded by a bare name") << true;
}

// The current directory moves whenever a file list is browsed: the next
// save still writes the file the document came from, not a file of the
// same name wherever the operator looked last.
void TestEffectFiles::nameKeepsItsDirectory()
{
    QFETCH(bool, loadFirst);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("elsewhere")));
    if (loadFirst) {
        QVERIFY(writeFile(f.path("show.mur"), records(1)));
        QVERIFY(f.files.load(QStringLiteral("show.mur")));
    } else {
        // No directory and no extension: the save has to supply both and store them in the
        // document, as the load does in the other row.
        f.document.currentFileName = QStringLiteral("show");
        QVERIFY(f.files.save());
    }
    QCOMPARE(f.document.currentFileName, f.path("show.mur"));

    // From here a bare name would resolve to the other directory, so the save below reaches the
    // right file through the path the document keeps.
    QVERIFY(f.here.setPath(f.path("elsewhere")));
    f.devices(3);
    QVERIFY(f.files.save());
    QCOMPARE(f.document.currentFileName, f.path("show.mur"));
    // Three devices now, 504 bytes, which shows that the second save did rewrite the original
    // file.
    QCOMPARE(fileBytes(f.path("show.mur")).size(), 3 * 168);
    QVERIFY(QDir(f.path("elsewhere")).isEmpty());
}

// The title shows U+FFFD where the system's name has a byte that is not
// UTF-8; the document keeps the bytes.
void TestEffectFiles::titleShowsANameThatIsNotUtf8()
{
    Document document;
    // 0xE9 would begin a three-byte sequence in UTF-8, but a full stop follows, so it cannot be
    // decoded.
    document.currentFileName = NameFromNative(QByteArrayLiteral("/shows/caf\xE9.mur"));
    QCOMPARE(document.title(), QStringLiteral("Korvan Panomura - caf\uFFFD.mur"));
    QCOMPARE(document.shownPath(), QStringLiteral("/shows/caf\uFFFD.mur"));
    // U+FFFD could not be turned back into 0xE9, so the name must carry the byte in another form
    // for NativeName() to return it. Otherwise the file could be shown but not opened again.
    QCOMPARE(NativeName(document.currentFileName), QByteArrayLiteral("/shows/caf\xE9.mur"));
}

// The test functions share one process and run in the order of their declaration, so limits or
// signal handling changed by one carry over to the next unless put back.
QTEST_GUILESS_MAIN(TestEffectFiles)
#include "tst_effectfiles.moc"
