/*
 * Checks four linked list widgets against real folders made under temporary directories. A
 * directory or mask is set, or an entry is clicked, and the test then reads what the linked widget
 * shows and which signals came. Setting a directory also moves the current directory of the whole
 * process, so tests use absolute paths or set the directory themselves before relying on a
 * relative one. Each test builds its own widgets, and a link between two of them is made before
 * the change it should carry.
 */
#include "toolkit/directorylistbox.h"
#include "toolkit/drivecombobox.h"
#include "toolkit/filelistbox.h"
#include "toolkit/filtercombobox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void touch(const QString &path)
{
    // Leaves an empty file, closed when f goes out of scope. A failed QVERIFY here returns from
    // this helper only, so the test is marked failed but its caller runs on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Resolves symbolic links, so that a temporary path reached through a link equals the resolved one
// the system reports as current. The path must exist: canonicalPath() gives an empty string
// otherwise.
QString clean(const QString &path)
{
    return QDir::cleanPath(QDir(path).canonicalPath());
}

} // namespace

class TestFileLists : public QObject
{
    Q_OBJECT
private slots:
    void maskMatching_data();
    void maskMatching();
    void fileListShowsMatchingFiles();
    void directoryListDrivesTheFileList();
    void openingAnEntryMovesThere();
    void filterSetsTheMask();
    void drivesOfferTheRoots();
};

void TestFileLists::maskMatching_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    QTest::newRow("lower mask, upper name") << "*.mur"
                                            << "SHOW.MUR" << true;
    QTest::newRow("upper mask, lower name") << "*.MUR"
                                            << "show.mur" << true;
    QTest::newRow("second of two") << "*.mur;*.seq"
                                   << "Night.Seq" << true;
    QTest::newRow("neither of two") << "*.mur;*.seq"
                                    << "night.se1" << false;
    // The mask must fit the whole name, not just a part of it.
    QTest::newRow("extension only in the middle") << "*.mur"
                                                  << "show.mur.bak" << false;
    // As a plain wildcard "*.*" would need a dot; here it stands for every name.
    QTest::newRow("all files, no dot") << "*.*"
                                       << "setup" << true;
    QTest::newRow("empty mask") << ""
                                << "show.mur" << false;
}

void TestFileLists::maskMatching()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(FileListBox::matches(mask, name), match);
}

void TestFileLists::fileListShowsMatchingFiles()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("b.mur")));
    touch(dir.filePath(QStringLiteral("A.MUR")));
    touch(dir.filePath(QStringLiteral("c.txt")));
    // A folder whose name fits the mask, to show that only files are listed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mur")));

    FileListBox list;
    QSignalSpy edit(&list, &FileListBox::editTextChanged);
    list.setDirectory(dir.path());
    list.setMask(QStringLiteral("*.mur"));
    QCOMPARE(list.fileNames(), (QStringList{"A.MUR", "b.mur"}));
    QCOMPARE(clean(QDir::currentPath()), clean(dir.path()));
    // With nothing selected the edit text is the mask itself, and the file path is empty.
    QCOMPARE(edit.last().first().toString(), QStringLiteral("*.mur"));
    QCOMPARE(list.filePath(), QString());

    list.show();
    // The clicks below go to positions on screen, so the list must be shown first.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(1)).center());
    QCOMPARE(list.fileName(), QStringLiteral("b.mur"));
    QCOMPARE(edit.last().first().toString(), QStringLiteral("b.mur"));
    QCOMPARE(list.filePath(), dir.filePath(QStringLiteral("b.mur")));

    // A new file shows after a re-read; the selection stays.
    touch(dir.filePath(QStringLiteral("a2.Mur")));
    list.reread();
    // "b.mur" moves from row 1 to row 2 here, so the selection has to follow the name and not the
    // row number.
    QCOMPARE(list.fileNames(), (QStringList{"A.MUR", "a2.Mur", "b.mur"}));
    QCOMPARE(list.fileName(), QStringLiteral("b.mur"));

    QSignalSpy opened(&list, &FileListBox::fileActivated);
    // Taken after the re-read, so that the position belongs to the present row 0.
    const QPoint first = list.visualItemRect(list.item(0)).center();
    // A double click: the first click, then the second one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
    // One activation for the whole double click: the single click before it only selects.
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), dir.filePath(QStringLiteral("A.MUR")));
}

void TestFileLists::directoryListDrivesTheFileList()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/x.mur")));
    DirectoryListBox dirs;
    FileListBox files;
    files.setMask(QStringLiteral("*.mur"));
    dirs.setFileList(&files);
    QSignalSpy changed(&dirs, &DirectoryListBox::directoryChanged);

    QVERIFY(dirs.setDirectory(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clean(dirs.directory()), clean(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(clean(files.directory()), clean(dirs.directory()));
    QCOMPARE(clean(QDir::currentPath()), clean(dirs.directory()));
    QCOMPARE(files.fileNames(), QStringList{"x.mur"});

    // Relative to the current directory; a name that is not a directory
    // changes nothing.
    QVERIFY(dirs.setDirectory(QStringLiteral("..")));
    QCOMPARE(clean(dirs.directory()), clean(dir.path()));
    QVERIFY(!dirs.setDirectory(QStringLiteral("no such folder")));
    // An existing path is refused too when it is a file.
    QVERIFY(!dirs.setDirectory(dir.filePath(QStringLiteral("sub/x.mur"))));
    QCOMPARE(clean(dirs.directory()), clean(dir.path()));
    // One signal for "sub" and one for ".."; the two refused calls add none.
    QCOMPARE(changed.count(), 2);
}

void TestFileLists::openingAnEntryMovesThere()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shows")));
    DirectoryListBox dirs;
    QVERIFY(dirs.setDirectory(dir.path()));
    // The chain from the root down, then the subfolders.
    QCOMPARE(dirs.item(0)->text(), QStringLiteral("/"));
    // The only subfolder, and subfolders come last, so it is the last row.
    QListWidgetItem *shows = dirs.item(dirs.count() - 1);
    QCOMPARE(shows->text().trimmed(), QStringLiteral("shows"));
    dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dirs));
    // A deep temporary path can push the row out of view; the click position is therefore taken
    // after scrolling.
    dirs.scrollToItem(shows);
    const QPoint at = dirs.visualItemRect(shows).center();
    QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(clean(dirs.directory()), clean(dir.filePath(QStringLiteral("shows"))));
}

void TestFileLists::filterSetsTheMask()
{
    FileListBox files;
    FilterComboBox filter;
    QSignalSpy masks(&filter, &FilterComboBox::maskChanged);
    // Labels and masks alternate between the bars: four parts make two entries.
    filter.setFilter(QStringLiteral("Wall Files (*.MUR)|*.mur|All files (*.*)|*.*"));
    filter.setFileList(&files);
    QCOMPARE(filter.count(), 2);
    QCOMPARE(filter.itemText(1), QStringLiteral("All files (*.*)"));
    // The filter was set before the link, so linking itself must hand over the current mask.
    QCOMPARE(files.mask(), QStringLiteral("*.mur"));
    filter.setCurrentIndex(1);
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
    QCOMPARE(masks.last().first().toString(), QStringLiteral("*.*"));
    // The entry is found without regard to case: "*.MUR" selects entry 0, whose mask is "*.mur".
    QVERIFY(filter.showMask(QStringLiteral("*.MUR")));
    QCOMPARE(filter.currentIndex(), 0);
    QCOMPARE(files.mask(), QStringLiteral("*.*")); // shown only
}

void TestFileLists::drivesOfferTheRoots()
{
    QTemporaryDir dir;
    DirectoryListBox dirs;
    QVERIFY(dirs.setDirectory(dir.path()));
    DriveComboBox drives;
    drives.setDirectoryList(&dirs);
    QVERIFY(drives.findText(QStringLiteral("/")) >= 0);
    QCOMPARE(drives.itemText(0), QStringLiteral("/"));
    // The drive shown is one that holds the directory.
    QVERIFY(clean(dir.path()).startsWith(drives.drive()));
    drives.setCurrentIndex(drives.findText(QStringLiteral("/")) == 0 && drives.count() > 1 ? 1 : 0);
    // Choosing a drive takes the directory list to that drive's root. cleanPath() evens out a
    // trailing slash before the texts are compared.
    QCOMPARE(dirs.directory(), QDir::cleanPath(drives.drive()));
}

// Widgets need an application object, which this macro creates before running the slots.
QTEST_MAIN(TestFileLists)
#include "tst_filelists.moc"
