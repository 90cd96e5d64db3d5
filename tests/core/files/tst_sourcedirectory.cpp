/*
 * Checks that a SourceDirectory keeps a current directory of its own, apart from that of the
 * process, and that file names survive the way from bytes to QString and back. Table-driven tests
 * enter directories and resolve names inside a small prepared Tree. The last test sets up two
 * complete sides, each with its own directory, effect files and sequence, and uses the same bare
 * names in both. It moves the process into a third directory meanwhile, where any name resolved
 * against the process would show up.
 */
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "core/sequence/sequence.h"
#include "core/wall/wallmodel.h"
#include "support/rawfiles.h"
#include "support/recordedline.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory tree of the test's own: shows/, a link to it, a link to
// nothing, a file, an executable file, and a folder that cannot be
// searched.
struct Tree
{
    // Declared before root, which is computed from it, as members are initialised in the order of
    // declaration.
    QTemporaryDir dir;
    // The directory as the system names it once entered.
    QString root = QDir(dir.path()).canonicalPath();

    Tree()
    {
        QDir(root).mkpath(QStringLiteral("shows"));
        QDir(root).mkpath(QStringLiteral("locked"));
        QFile(at("show.mur")).open(QIODevice::WriteOnly);
        QFile(at("run")).open(QIODevice::WriteOnly);
        QFile::setPermissions(at("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ExeGroup | QFile::ExeOther);
        // The link needs its full target path, since at() gives absolute names. "gone" is never
        // created, so the second link leads nowhere.
        QFile::link(at("shows"), at("link"));
        QFile::link(at("gone"), at("dangling"));
        ::chmod(NativeName(at("locked")).constData(), 0);
    }
    // The body of the destructor runs before the members are destroyed, so the locked folder is
    // open again when QTemporaryDir removes the tree.
    ~Tree() { ::chmod(NativeName(at("locked")).constData(), 0755); }
    // An empty name gives the root without a trailing slash, so that the result can be compared
    // directly with SourceDirectory::path().
    QString at(const QString &name) const { return name.isEmpty() ? root : root + '/' + name; }
};

} // namespace

class TestSourceDirectory : public QObject
{
    Q_OBJECT
private slots:
    void entering_data();
    void entering();
    void resolving_data();
    void resolving();
    void namesThatAreNotUtf8();
    void namesComeBackAsTheirBytes_data();
    void namesComeBackAsTheirBytes();
    void twoDirectoriesInOneProcess();
};

void TestSourceDirectory::namesComeBackAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("show.mur") << QStringLiteral("show.mur");
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9.mur") << QStringLiteral("caf\u00E9.mur");
    // A byte order mark is a character like any other inside a name.
    QTest::newRow("byte order mark first")
        << QByteArray("\xEF\xBB\xBFshow") << QStringLiteral("\uFEFFshow");
    QTest::newRow("byte order mark between bytes that are no utf-8")
        << QByteArray("\xBB\xBB\xEF\xEF\xBB\xBF\xAF\xBB\xBB") << QString();
    // This character lies beyond U+FFFF and takes two QChars, so both halves must turn back into
    // the one four-byte sequence.
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x8E\xA5") << QStringLiteral("\U0001F3A5");
}

void TestSourceDirectory::namesComeBackAsTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = NameFromNative(bytes);
    QCOMPARE(NativeName(name), bytes);
    // An empty "shown" means that the row has no expected text. The bytes there are not valid
    // UTF-8, and only the way there and back is checked.
    if (!shown.isEmpty())
        QCOMPARE(name, shown);
}

void TestSourceDirectory::entering_data()
{
    QTest::addColumn<QString>("start"); // below the tree's root
    QTest::addColumn<QString>("asked"); // "@" stands for the root
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QString>("now"); // below the root
    QTest::addColumn<int>("announced");
    QTest::newRow("absolute") << ""
                              << "@/shows" << true << "shows" << 1;
    QTest::newRow("relative") << ""
                              << "shows" << true << "shows" << 1;
    QTest::newRow("parent") << "shows"
                            << ".." << true << "" << 1;
    QTest::newRow("dots and a slash") << ""
                                      << "shows/../shows/./" << true << "shows" << 1;
    QTest::newRow("link, resolved") << ""
                                    << "link" << true << "shows" << 1;
    // Entering the directory one is already in succeeds but announces nothing. The rows that fail
    // also announce nothing and stay in "shows".
    QTest::newRow("the same again") << "shows"
                                    << "@/shows" << true << "shows" << 0;
    QTest::newRow("missing") << "shows"
                             << "gone" << false << "shows" << 0;
    QTest::newRow("an executable file") << "shows"
                                        << "@/run" << false << "shows" << 0;
    QTest::newRow("a file") << "shows"
                            << "@/show.mur" << false << "shows" << 0;
    QTest::newRow("a link to nothing") << "shows"
                                       << "@/dangling" << false << "shows" << 0;
    QTest::newRow("nothing") << "shows"
                             << "" << false << "shows" << 0;
    QTest::newRow("not searchable") << "shows"
                                    << "@/locked" << false << "shows" << 0;
}

void TestSourceDirectory::entering()
{
    QFETCH(QString, start);
    QFETCH(QString, asked);
    QFETCH(bool, entered);
    QFETCH(QString, now);
    QFETCH(int, announced);
    // The mode 0 of the locked folder does not stop root, for whom the row would enter it and
    // fail.
    if (asked.endsWith(QLatin1String("locked")) && ::geteuid() == 0)
        QSKIP("running as root, who searches any directory whatever its mode");
    const Tree tree;
    SourceDirectory here(tree.at(start));
    // The spy is attached after construction, so only a change made by setPath below is counted.
    QSignalSpy changed(&here, &SourceDirectory::changed);

    // replace changes the fetched copy in place and puts the tree's actual root for "@", because
    // the table is filled before any tree exists.
    QCOMPARE(here.setPath(asked.replace(QLatin1Char('@'), tree.root)), entered);
    QCOMPARE(here.path(), tree.at(now));
    QCOMPARE(changed.count(), announced);
    if (announced > 0)
        QCOMPARE(changed.first().first().toString(), here.path());
}

// No row needs night.mur to exist: resolving only builds a path. The link row expects "shows",
// since entering a link leaves the resolved directory as the current one.
void TestSourceDirectory::resolving_data()
{
    QTest::addColumn<QString>("entered"); // below the tree's root; "-" for none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolved"); // "@" stands for the root
    QTest::newRow("bare") << "shows"
                          << "night.mur"
                          << "@/shows/night.mur";
    QTest::newRow("below") << ""
                           << "shows/night.mur"
                           << "@/shows/night.mur";
    QTest::newRow("through a link") << "link"
                                    << "night.mur"
                                    << "@/shows/night.mur";
    QTest::newRow("absolute") << "shows"
                              << "/walls/night.mur"
                              << "/walls/night.mur";
    QTest::newRow("nothing entered yet") << "-"
                                         << "night.mur"
                                         << "night.mur";
}

void TestSourceDirectory::resolving()
{
    QFETCH(QString, entered);
    QFETCH(QString, name);
    QFETCH(QString, resolved);
    const Tree tree;
    SourceDirectory here;
    // "-" leaves the object as default-constructed. The bare name is then expected back unchanged,
    // not joined to the directory of the process.
    if (entered != QLatin1String("-"))
        QVERIFY(here.setPath(tree.at(entered)));
    QCOMPARE(here.resolve(name), resolved.replace(QLatin1Char('@'), tree.root));
}

// Entered and resolved under the bytes the system holds.
void TestSourceDirectory::namesThatAreNotUtf8()
{
    const Tree tree;
    const QByteArray root = NativeName(tree.root);
    const QByteArray folder = root + "/caf\xE9";
    // The folder and file are made with system calls on the raw bytes, so the setup does not
    // depend on the conversion being tested.
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const int fd = ::open((folder + "/show.mur").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "effect", 6), ssize_t(6));
    ::close(fd);

    SourceDirectory here(tree.root);
    QVERIFY(here.setPath(NameFromNative("caf\xE9")));
    QCOMPARE(NativeName(here.path()), folder);
    const QString show = here.resolve(QStringLiteral("show.mur"));
    QCOMPARE(NativeName(show), folder + "/show.mur");
    const std::unique_ptr<QFile> file = OpenRegularFile(show);
    QVERIFY(file);
    QCOMPARE(file->readAll(), QByteArray("effect"));
    // Going up from a folder whose name is not UTF-8 must lead back to the root exactly.
    QVERIFY(here.setPath(QStringLiteral("..")));
    QCOMPARE(here.path(), tree.root);
    // The temporary directory's own clean-up cannot see these names.
    QCOMPARE(::unlink((folder + "/show.mur").constData()), 0);
    // rmdir takes only an empty directory, so the file in it has to be unlinked first.
    QCOMPARE(::rmdir(folder.constData()), 0);
}

namespace {

// What a window works with: its own directory, and the effect files and
// sequence that take bare names in it.
struct Side
{
    // The order of the members matters: here is built from dir, and files and sequence are given
    // the members above them, which must already exist.
    QTemporaryDir dir;
    SourceDirectory here{dir.path()};
    RecordedLine line;
    WallModel model;
    Document document;
    EffectFiles files{model, line.splitter, document, line.boxes, here};
    Sequence sequence{line.boxes, here};
};

} // namespace

void TestSourceDirectory::twoDirectoriesInOneProcess()
{
    // The process stands in a third directory, which nothing may touch.
    QTemporaryDir elsewhere;
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString process = QDir::currentPath();

    Side one;
    Side two;
    // One side gets one wall and the other three, so that their files differ and reading the wrong
    // one would show.
    one.model.setCurrentWall(*one.model.createWall());
    two.model.setCurrentWall(*two.model.createWall());
    two.model.createWall();
    two.model.createWall();
    for (Side *side : {&one, &two}) {
        side->document.currentFileName = QStringLiteral("show");
        QVERIFY(side->files.save());
        QVERIFY(side->sequence.insertItem(
            0, {QStringLiteral("00:05 - %1.MUR").arg(side->model.count()), QString()}));
        QCOMPARE(side->sequence.save(QStringLiteral("LOOP.seq")), Sequence::SaveOutcome::Saved);
    }
    // The effect was named "show" and is found as "show.mur". Each wall takes 168 bytes, so the
    // sizes are 168 and 3 * 168 = 504.
    QCOMPARE(QFile(one.dir.filePath(QStringLiteral("show.mur"))).size(), qint64(168));
    QCOMPARE(QFile(two.dir.filePath(QStringLiteral("show.mur"))).size(), qint64(3 * 168));

    // Each reads its own files back by the same bare names.
    two.model.createWall();
    one.model.createWall();
    QVERIFY(one.files.load(QStringLiteral("show.mur")));
    QVERIFY(two.files.load(QStringLiteral("show.mur")));
    QCOMPARE(one.model.count(), 1);
    QCOMPARE(two.model.count(), 3);
    // After a load the document holds the resolved path, not the bare name that was passed in.
    QCOMPARE(one.document.currentFileName, one.here.resolve(QStringLiteral("show.mur")));
    QCOMPARE(two.document.currentFileName, two.here.resolve(QStringLiteral("show.mur")));
    // The lists are emptied first, so the items compared below must come from LOOP.seq.
    QVERIFY(one.sequence.clear());
    QVERIFY(two.sequence.clear());
    QCOMPARE(one.sequence.load(QStringLiteral("LOOP.seq")), Sequence::LoadOutcome::Loaded);
    QCOMPARE(two.sequence.load(QStringLiteral("LOOP.seq")), Sequence::LoadOutcome::Loaded);
    QCOMPARE(one.sequence.items(), QStringList{QStringLiteral("00:05 - 1.MUR")});
    QCOMPARE(two.sequence.items(), QStringList{QStringLiteral("00:05 - 3.MUR")});

    // Moving one leaves the other, and the process, where they were.
    QVERIFY(QDir(one.dir.path()).mkdir(QStringLiteral("next")));
    QVERIFY(one.here.setPath(QStringLiteral("next")));
    QCOMPARE(one.here.path(), QDir(one.dir.filePath(QStringLiteral("next"))).canonicalPath());
    QCOMPARE(two.here.path(), two.dir.path());
    // The state of the process is recorded before it returns home, and compared only afterwards.
    // In that way a failed comparison does not leave later code in a temporary directory about to
    // be removed.
    const QString cwd = QDir::currentPath();
    const QStringList untouched
        = QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    QVERIFY(QDir::setCurrent(home));
    QCOMPARE(cwd, process);
    QVERIFY(untouched.isEmpty());
}

QTEST_GUILESS_MAIN(TestSourceDirectory)
#include "tst_sourcedirectory.moc"
