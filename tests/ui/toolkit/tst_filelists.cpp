/*
 * Exercises the file dialog's lists against real temporary directories: the mask matcher, the file
 * list, the directory list, the filter and drive combo boxes, and the reading of the mount table.
 * A SourceDirectory is the state the lists share: a directory list resolves relative names against
 * it and moves it, and the file list linked to that directory list follows. A filter box passes
 * its mask to its file list, and a drive box passes its choice to its directory list, so each link
 * has to be set before a change can travel along it. Later tests create names that are not valid
 * UTF-8 and check that the strings handed out still lead back to the exact bytes on disk.
 */
#include "core/files/drives.h"
#include "core/files/filemask.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/drivecombobox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/filtercombobox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/scriptedboxes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates an empty file, or empties one that exists. QVERIFY returns only from this helper, so a
// failure marks the test as failed while the calling test runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Made through the system's calls, so that the bytes are exactly these.
bool createNative(const QByteArray &path, const QByteArray &content)
{
    // A QString path would be encoded by Qt on its way to the system, which cannot be relied on
    // for a lone byte such as 0xE9; here the byte array reaches the kernel unchanged.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure too. The result is kept rather than returned at once,
    // because the descriptor still has to be closed.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // The close stands first in the condition so that it runs even when the write failed.
    return ::close(fd) == 0 && written;
}

// Resolves symbolic links, so that two spellings of one directory compare equal, for instance when
// the temporary directory is reached through a link. A path that does not exist gives an empty
// string, so it must be called while the directory is still there.
QString clean(const QString &path)
{
    return QDir::cleanPath(QDir(path).canonicalPath());
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Every test builds its own directories and widgets, so none
// depends on the order they run in.
class TestFileLists : public QObject
{
    Q_OBJECT
private slots:
    void maskMatching_data();
    void maskMatching();
    void fileListShowsMatchingFiles();
    void namesInFoldedOrder();
    void aNewMaskChangesTheList();
    void directoryListDrivesTheFileList();
    void openingAnEntryMovesThere();
    void listsMoveOnlyTheirOwnSourceDirectory();
    void filterSetsTheMask();
    void drivesFromMountTable_data();
    void drivesFromMountTable();
    void enteringADirectory();
    void drivesOfferTheRoots();
    void aDriveThatVanishedIsRefused();
    void mountPointsKeepTheirBytes();
    void itemsMapBackToTheirBytes_data();
    void itemsMapBackToTheirBytes();
    void directoryNamedInLatin1IsEntered();
};

// Rows of mask, file name and expected answer. Letter case is ignored, a semicolon separates
// alternatives, and one matching alternative is enough.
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
    QTest::newRow("extension only in the middle") << "*.mur"
                                                  << "show.mur.bak" << false;
    // The mask has to cover the whole name: ".mur" is in there, but the name ends in ".bak".
    QTest::newRow("all files, no dot") << "*.*"
                                       << "setup" << true;
    QTest::newRow("empty mask") << ""
                                << "show.mur" << false;
    // Blanks around an alternative are not part of it; otherwise "*.seq " would ask for a name
    // ending in a space.
    QTest::newRow("spaces around the second") << "*.mur ; *.seq "
                                              << "night.SEQ" << true;
    QTest::newRow("one character") << "show?.mur"
                                   << "SHOW1.mur" << true;
    QTest::newRow("one character, two given") << "show?.mur"
                                              << "show12.mur" << false;
    // One alternative only fixes the ending, the other also fixes the start: "Night.MUR" fails
    // "*.seq" but fits "n*.mur" once case is ignored. The next row, "day.mur", has the right
    // ending and the wrong first letter.
    QTest::newRow("ending and pattern, the pattern matching") << "*.seq;n*.mur"
                                                              << "Night.MUR" << true;
    QTest::newRow("ending and pattern, neither") << "*.seq;n*.mur"
                                                 << "day.mur" << false;
    QTest::newRow("every file") << "*"
                                << "setup" << true;
    // A mask without wildcards is compared with the entire name. "myshow.mur" ends in "show.mur",
    // which would pass if the mask were taken for an ending like the one in "*.mur".
    QTest::newRow("a name, not an ending") << "show.mur"
                                           << "myshow.mur" << false;
}

// Works on strings alone; no file has to exist.
void TestFileLists::maskMatching()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(FileMask(mask).matches(name), match);
}

void TestFileLists::fileListShowsMatchingFiles()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("b.mur")));
    touch(dir.filePath(QStringLiteral("A.MUR")));
    touch(dir.filePath(QStringLiteral("c.txt")));
    // A folder whose name fits the mask, to show that the list holds files only.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mur")));

    SourceDirectory here{QDir::currentPath()};
    FileListBox list(here);
    QSignalSpy edit(&list, &FileListBox::editTextChanged);
    list.setDirectory(dir.path());
    list.setMask(QStringLiteral("*.mur"));
    QCOMPARE(list.fileNames(), (QStringList{"A.MUR", "b.mur"}));
    // Giving the list a directory also moves the source directory it was built on.
    QCOMPARE(clean(here.path()), clean(dir.path()));
    QVERIFY(!edit.isEmpty());
    // With nothing selected, the edit text is the mask and there is no file path; a click then
    // replaces the mask with the file's name.
    QCOMPARE(edit.last().first().toString(), QStringLiteral("*.mur"));
    QCOMPARE(list.filePath(), QString());

    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Row 1 is "b.mur". The click goes to the viewport because visualItemRect() gives viewport
    // coordinates, and the window has to be exposed first for the rows to be laid out.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(1)).center());
    QCOMPARE(list.fileName(), QStringLiteral("b.mur"));
    QCOMPARE(edit.last().first().toString(), QStringLiteral("b.mur"));
    QCOMPARE(list.filePath(), dir.filePath(QStringLiteral("b.mur")));

    // A new file shows after a re-read; the selection stays.
    touch(dir.filePath(QStringLiteral("a2.Mur")));
    list.reread();
    // "A.MUR" stays ahead of "a2.Mur" since '.' (0x2E) sorts before '2' (0x32). That pushes
    // "b.mur" from row 1 to row 2, so the selection checked next must have been kept by name and
    // not by row.
    QCOMPARE(list.fileNames(), (QStringList{"A.MUR", "a2.Mur", "b.mur"}));
    QCOMPARE(list.fileName(), QStringLiteral("b.mur"));

    QSignalSpy opened(&list, &FileListBox::fileActivated);
    const QPoint first = list.visualItemRect(list.item(0)).center();
    // A double click: the first click, then the second one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
    // The single click that leads up to the double click must not open the file as well, or there
    // would be two signals.
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), dir.filePath(QStringLiteral("A.MUR")));
}

// Relies on a file system that tells letter case apart, since "B.txt" and "b.txt" must exist side
// by side. They fold to the same name, so their own code units decide: 'B' (0x42) before 'b'
// (0x62).
void TestFileLists::namesInFoldedOrder()
{
    // Without regard to letter case, by UTF-16 code units (a character
    // beyond U+FFFF before U+FF5A), and names folded alike by their own
    // code units.
    const QStringList order{
        QStringLiteral("a.txt"),
        QStringLiteral("Ab.txt"),
        QStringLiteral("B.txt"),
        QStringLiteral("b.txt"),
        QStringLiteral("z.txt"),
        QString::fromUtf8("\u00e9.txt"),
        QString::fromUtf8("\U0001F600.txt"),
        QString::fromUtf8("\uFF3A.txt"),
    };
    QTemporaryDir dir;
    // Created in reverse, so that a list showing the files in order of creation would fail. The
    // index is signed because the loop ends when it drops to -1.
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        touch(dir.filePath(order[i]));
    SourceDirectory here{QDir::currentPath()};
    FileListBox list(here);
    // No mask is set, and the list shows every file by default.
    list.setDirectory(dir.path());
    QCOMPARE(list.fileNames(), order);
}

// Each call to setMask() reads the directory again and replaces the whole list; nothing from the
// previous mask is left over.
void TestFileLists::aNewMaskChangesTheList()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.mur")));
    touch(dir.filePath(QStringLiteral("b.seq")));
    touch(dir.filePath(QStringLiteral("c.txt")));

    SourceDirectory here{QDir::currentPath()};
    FileListBox list(here);
    list.setDirectory(dir.path());
    list.setMask(QStringLiteral("*.mur"));
    QCOMPARE(list.fileNames(), QStringList{"a.mur"});
    list.setMask(QStringLiteral("*.seq"));
    QCOMPARE(list.fileNames(), QStringList{"b.seq"});
    list.setMask(QStringLiteral("*.mur;*.txt"));
    QCOMPARE(list.fileNames(), (QStringList{"a.mur", "c.txt"}));
    // The same mask again still reads the directory again.
    touch(dir.filePath(QStringLiteral("d.TXT")));
    list.setMask(QStringLiteral("*.mur;*.txt"));
    QCOMPARE(list.fileNames(), (QStringList{"a.mur", "c.txt", "d.TXT"}));
    // A null mask matches no name, so the list goes empty instead of showing everything.
    list.setMask(QString());
    QCOMPARE(list.fileNames(), QStringList());
}

// One call on the directory list has to move three things together: the list itself, the linked
// file list and the shared source directory.
void TestFileLists::directoryListDrivesTheFileList()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/x.mur")));
    SourceDirectory here{QDir::currentPath()};
    DirectoryListBox dirs(here);
    FileListBox files(here);
    files.setMask(QStringLiteral("*.mur"));
    // Linked before the first move, so that the file list is carried along by it. The mask set
    // earlier stays in force in the new directory.
    dirs.setFileList(&files);
    QSignalSpy changed(&dirs, &DirectoryListBox::directoryChanged);

    QVERIFY(dirs.setDirectory(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clean(dirs.directory()), clean(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(clean(files.directory()), clean(dirs.directory()));
    QCOMPARE(clean(here.path()), clean(dirs.directory()));
    QCOMPARE(files.fileNames(), QStringList{"x.mur"});

    // Relative to the current directory; a name that is not a directory
    // changes nothing.
    QVERIFY(dirs.setDirectory(QStringLiteral("..")));
    QCOMPARE(clean(dirs.directory()), clean(dir.path()));
    QVERIFY(!dirs.setDirectory(QStringLiteral("no such folder")));
    // The path exists but is a file, so it is refused just like a missing one.
    QVERIFY(!dirs.setDirectory(dir.filePath(QStringLiteral("sub/x.mur"))));
    QCOMPARE(clean(dirs.directory()), clean(dir.path()));
    // The moves to "sub" and to ".." make two signals; the two refused calls add none.
    QCOMPARE(changed.count(), 2);
}

void TestFileLists::openingAnEntryMovesThere()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shows")));
    SourceDirectory here{QDir::currentPath()};
    DirectoryListBox dirs(here);
    QVERIFY(dirs.setDirectory(dir.path()));
    // The chain from the root down, then the subfolders.
    QCOMPARE(dirs.item(0)->text(), QStringLiteral("/"));
    // The temporary directory has a single subfolder, so it is the last row, below the chain of
    // parents. The text is trimmed because rows are indented by their depth.
    QListWidgetItem *shows = dirs.item(dirs.count() - 1);
    QCOMPARE(shows->text().trimmed(), QStringLiteral("shows"));
    dirs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dirs));
    // The chain may be longer than the list is high, and a click outside the visible part would
    // miss the row. The position is therefore taken after scrolling, and before the clicks, which
    // rebuild the rows.
    dirs.scrollToItem(shows);
    const QPoint at = dirs.visualItemRect(shows).center();
    QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(clean(dirs.directory()), clean(dir.filePath(QStringLiteral("shows"))));
}

// Two pairs of lists, each on its own source directory, are moved in turn. Neither may disturb the
// other or the working directory of the process, which a shared current directory would do.
void TestFileLists::listsMoveOnlyTheirOwnSourceDirectory()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("left/inner")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("right/deeper")));
    touch(dir.filePath(QStringLiteral("right/deeper/show.mur")));
    const QString process = QDir::currentPath();
    // Gives the resolved path of a folder under the temporary directory. The source directories
    // below start from a resolved path too, so their paths can be compared with it directly.
    const auto at
        = [&dir](const char *name) { return clean(dir.filePath(QString::fromLatin1(name))); };
    SourceDirectory one{clean(dir.path())};
    SourceDirectory two{clean(dir.path())};
    DirectoryListBox dirsOne(one);
    FileListBox filesOne(one);
    dirsOne.setFileList(&filesOne);
    DirectoryListBox dirsTwo(two);
    FileListBox filesTwo(two);
    dirsTwo.setFileList(&filesTwo);

    // Each relative name is taken from its own list's directory.
    QVERIFY(dirsOne.setDirectory(QStringLiteral("left")));
    QVERIFY(dirsTwo.setDirectory(QStringLiteral("right")));
    // "inner" exists only under "left". The call succeeds only if the other pair's move to "right"
    // has left this pair's starting point alone.
    QVERIFY(dirsOne.setDirectory(QStringLiteral("inner")));
    QCOMPARE(one.path(), at("left/inner"));
    QCOMPARE(two.path(), at("right"));
    QVERIFY(dirsTwo.setDirectory(QStringLiteral("deeper")));
    QCOMPARE(two.path(), at("right/deeper"));
    QCOMPARE(one.path(), at("left/inner"));
    QCOMPARE(filesTwo.fileNames(), QStringList{QStringLiteral("show.mur")});
    QVERIFY(filesOne.fileNames().isEmpty());
    // A re-read makes its list's directory the source directory again.
    QVERIFY(one.setPath(dir.path()));
    filesOne.reread();
    QCOMPARE(one.path(), at("left/inner"));
    QCOMPARE(two.path(), at("right/deeper"));
    QCOMPARE(QDir::currentPath(), process);
}

// The filter string alternates caption and mask, separated by bars: four parts make two entries,
// and the combo box shows only the captions.
void TestFileLists::filterSetsTheMask()
{
    SourceDirectory here{QDir::currentPath()};
    FileListBox files(here);
    FilterComboBox filter;
    QSignalSpy masks(&filter, &FilterComboBox::maskChanged);
    filter.setFilter(QStringLiteral("Wall Files (*.MUR)|*.mur|All files (*.*)|*.*"));
    // Linking hands the current entry's mask over at once, without waiting for a new choice.
    filter.setFileList(&files);
    QCOMPARE(filter.count(), 2);
    QCOMPARE(filter.itemText(1), QStringLiteral("All files (*.*)"));
    QCOMPARE(files.mask(), QStringLiteral("*.mur"));
    filter.setCurrentIndex(1);
    QCOMPARE(files.mask(), QStringLiteral("*.*"));
    QVERIFY(!masks.isEmpty());
    QCOMPARE(masks.last().first().toString(), QStringLiteral("*.*"));
    // Finds the entry for a mask without regard to case, so "*.MUR" selects the "*.mur" entry at
    // index 0. Unlike a choice by index, it does not reach the file list, which keeps "*.*".
    QVERIFY(filter.showMask(QStringLiteral("*.MUR")));
    QCOMPARE(filter.currentIndex(), 0);
    QCOMPARE(files.mask(), QStringLiteral("*.*")); // shown only
}

// Each row gives a mount table, the home directory, the paths that count as enterable and the
// drives expected in order: the root, the home directory, then the remaining mount points sorted
// by path. The root is offered even though no row lists it as enterable.
void TestFileLists::drivesFromMountTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("enterable");
    QTest::addColumn<QStringList>("drives");

    // Everything below is a directory that can be entered unless the row
    // leaves it out of "enterable".
    const QByteArray desktop = "/dev/sda2 / ext4 rw,relatime 0 0\n"
                               "proc /proc proc rw,nosuid 0 0\n"
                               "sysfs /sys sysfs rw 0 0\n"
                               "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                               "udev /dev devtmpfs rw 0 0\n"
                               "tmpfs /run tmpfs rw 0 0\n"
                               "tmpfs /dev/shm tmpfs rw 0 0\n"
                               "/dev/sda1 /boot/efi vfat rw 0 0\n"
                               "/dev/sda3 /home ext4 rw 0 0\n"
                               "/dev/loop3 /snap/core22/1380 squashfs ro 0 0\n"
                               "overlay /var/lib/docker/overlay2/ab12/merged overlay rw 0 0\n"
                               "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
                               "/dev/sdc1 /run/media/ann/Backup ext4 rw 0 0\n"
                               "/dev/sdd1 /mnt/archive xfs rw 0 0\n"
                               "/dev/sde1 /srv/gone ext4 rw 0 0\n"
                               "/dev/sdf1 /data/locked ext4 rw 0 0\n";
    // The system mounts are enterable here on purpose: "/proc", "/run", "/boot/efi" and the like
    // must be dropped for what they are, not because they are closed. "/run/media/ann/Backup"
    // stays although "/run" goes. The table writes the space in "USB STICK" as octal 040, which
    // the parser has to turn back.
    const QStringList all{"/home/ann",
                          "/proc",
                          "/sys",
                          "/sys/fs/cgroup",
                          "/dev",
                          "/run",
                          "/dev/shm",
                          "/boot/efi",
                          "/home",
                          "/snap/core22/1380",
                          "/var/lib/docker/overlay2/ab12/merged",
                          "/media/ann/USB STICK",
                          "/run/media/ann/Backup",
                          "/mnt/archive"};
    // /srv/gone does not exist from here; /data/locked may not be read.
    QTest::newRow("a desktop's table")
        << desktop << "/home/ann" << all << QStringList{"/",
                                                        "/home/ann",
                                                        "/home",
                                                        "/media/ann/USB STICK",
                                                        "/mnt/archive",
                                                        "/run/media/ann/Backup"};
    // The home directory has to pass the same test as a mount point; one that cannot be entered is
    // left out.
    QTest::newRow("home not there")
        << QByteArray("/dev/sda2 / ext4 rw 0 0\n/dev/sdd1 /mnt/archive xfs rw 0 0\n")
        << "/home/nobody" << QStringList{"/mnt/archive"} << QStringList{"/", "/mnt/archive"};
    // The root is already offered, so a home directory of "/" must not add it a second time.
    QTest::newRow("home is the root")
        << QByteArray("/dev/sda2 / ext4 rw 0 0\n") << "/" << QStringList{} << QStringList{"/"};
    // A sandbox: the root is an overlay, the rest are binds of other roots
    // whose mount points do not exist here.
    QTest::newRow("container") << QByteArray("overlay / overlay rw 0 0\n"
                                             "/dev/vda /tmp/.sandbox-4711/work ext4 rw 0 0\n"
                                             "/dev/vda /etc/hostname ext4 rw 0 0\n"
                                             "tmpfs /tmp tmpfs rw 0 0\n")
                               << "/root" << QStringList{"/root"} << QStringList{"/", "/root"};
    // The second entry differs only by its closing slash and counts as the same drive. The blank
    // line and the line with too few fields are passed over without losing the entry after them.
    QTest::newRow("a mount point listed twice, damaged lines skipped")
        << QByteArray("/dev/sdd1 /mnt/archive xfs rw 0 0\n\ngarbage\n"
                      "/dev/sdd1 /mnt/archive/ xfs rw 0 0\n")
        << "" << QStringList{"/mnt/archive"} << QStringList{"/", "/mnt/archive"};
}

void TestFileLists::drivesFromMountTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, home);
    QFETCH(QStringList, enterable);
    QFETCH(QStringList, drives);
    // Takes the place of a look at the disk, so the result depends on the row alone and not on the
    // machine running the test.
    const auto canEnter = [&](const QString &path) { return enterable.contains(path); };
    QCOMPARE(Drives::fromMounts(Drives::parseMountTable(table), home, canEnter), drives);
}

void TestFileLists::enteringADirectory()
{
    QTemporaryDir dir;
    QVERIFY(Drives::canEnter(dir.path()));
    QVERIFY(!Drives::canEnter(dir.filePath("missing")));
    touch(dir.filePath("file"));
    QVERIFY(!Drives::canEnter(dir.filePath("file")));
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // Takes away the right to read and to search the directory; the right to write alone is not
    // enough to enter it.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    if (::geteuid() != 0) // root enters any directory
        QVERIFY(!Drives::canEnter(locked));
    // Given back so that the temporary directory can be removed at the end, and to show that the
    // answer follows the permissions of the moment.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner));
    QVERIFY(Drives::canEnter(locked));
}

// No drives are set here, so the box offers those it finds on the machine. Apart from the root in
// first place, the checks state relations that hold whatever is mounted.
void TestFileLists::drivesOfferTheRoots()
{
    QTemporaryDir dir;
    SourceDirectory here{QDir::currentPath()};
    DirectoryListBox dirs(here);
    QVERIFY(dirs.setDirectory(dir.path()));
    DriveComboBox drives;
    drives.setDirectoryList(&dirs);
    QCOMPARE(drives.itemText(0), QStringLiteral("/"));
    // The drive shown is one that holds the directory, and every drive
    // offered can be entered.
    QVERIFY(clean(dir.path()).startsWith(drives.drive()));
    for (int i = 0; i < drives.count(); ++i)
        QVERIFY2(Drives::canEnter(drives.itemText(i)), qPrintable(drives.itemText(i)));
    drives.setCurrentIndex(drives.count() - 1);
    QCOMPARE(dirs.directory(), QDir::cleanPath(drives.drive()));
}

// A drive can disappear between being offered and being chosen, as a pulled memory stick does. The
// choice must then be undone in the box and must not reach the directory list.
void TestFileLists::aDriveThatVanishedIsRefused()
{
    QTemporaryDir first;
    QTemporaryDir second;
    SourceDirectory here{QDir::currentPath()};
    DirectoryListBox dirs(here);
    QVERIFY(dirs.setDirectory(first.path()));
    DriveComboBox drives;
    ScriptedBoxes boxes;
    // Scripted answers replace real message boxes, which would wait for somebody to close them;
    // the texts asked are kept for the checks below.
    drives.setMessageBoxes(&boxes);
    drives.setDrives({"/", clean(first.path()), clean(second.path())});
    drives.setDirectoryList(&dirs);
    // "/" holds the directory as well, but the more specific drive is the one shown.
    QCOMPARE(drives.drive(), clean(first.path()));
    QSignalSpy refused(&drives, &DriveComboBox::driveUnavailable);
    QSignalSpy changed(&drives, &DriveComboBox::driveChanged);

    // Resolved before the removal, because clean() gives an empty string for a directory that is
    // gone.
    const QString gone = clean(second.path());
    QVERIFY(second.remove());
    drives.setCurrentIndex(2);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toString(), gone);
    // A refused drive sends driveUnavailable only. A driveChanged here would tell listeners of a
    // move that did not happen.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(boxes.texts(), QStringList{"drive is not available."});
    QVERIFY(boxes.asked.first().detail.contains(gone));
    QCOMPARE(drives.drive(), clean(first.path()));
    QCOMPARE(dirs.directory(), clean(first.path()));

    // The other drives still work.
    drives.setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dirs.directory(), QStringLiteral("/"));
}

// Each byte that is not part of valid UTF-8 is shown as one U+FFFD: the cut sequence E2 82 gives
// two, the encoded surrogate ED A0 80 gives three. Valid sequences show as their character, so F0
// 9F 8E A5 becomes the single U+1F3A5.
void TestFileLists::itemsMapBackToTheirBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.mur") << QString::fromUtf8("caf\uFFFD.mur");
    QTest::newRow("UTF-8") << QByteArray("na\xc3\xafve.mur") << QString::fromUtf8("na\u00EFve.mur");
    QTest::newRow("four-byte UTF-8")
        << QByteArray("\xf0\x9f\x8e\xa5.mur") << QString::fromUtf8("\U0001F3A5.mur");
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x82.mur")
                                  << QString::fromUtf8("a\uFFFD\uFFFD.mur");
    // C0 AF is a forbidden long form of '/'. Decoded leniently, it would put a path separator
    // inside a file name.
    QTest::newRow("overlong slash")
        << QByteArray("\xc0\xaf.mur") << QString::fromUtf8("\uFFFD\uFFFD.mur");
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80.mur") << QString::fromUtf8("\uFFFD\uFFFD\uFFFD.mur");
    QTest::newRow("byte FF") << QByteArray("\xff.mur") << QString::fromUtf8("\uFFFD.mur");
}

// Follows one file from the disk to the list and back. The text shown may have lost bytes, so
// fileName() and filePath() must carry more than that text for NativeName() to recover the
// original.
void TestFileLists::itemsMapBackToTheirBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QByteArray nativeDir = QFile::encodeName(dir.path());
    // The content is checked again at the end, which proves that the path opens this very file.
    // The file system has to accept names that are not UTF-8.
    QVERIFY(createNative(nativeDir + '/' + name, "effect bytes"));
    SourceDirectory here{QDir::currentPath()};
    FileListBox list(here);
    list.setMask(QStringLiteral("*.mur"));
    list.setDirectory(dir.path());
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->text(), shown);

    list.setCurrentItem(list.item(0));
    QCOMPARE(NativeName(list.fileName()), name);
    QCOMPARE(NativeName(list.filePath()), nativeDir + '/' + name);
    // Enter hands the same path on, and it opens the file that was made.
    QSignalSpy activated(&list, &FileListBox::fileActivated);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    const QString path = activated.at(0).at(0).toString();
    QCOMPARE(NativeName(path), nativeDir + '/' + name);
    // A null pointer means that the file could not be opened, so it is checked before the read.
    const std::unique_ptr<QFile> file = OpenRegularFile(path);
    QVERIFY(file);
    QCOMPARE(file->readAll(), QByteArray("effect bytes"));
    // Selecting by the name as held finds it again after a re-read.
    list.reread();
    QCOMPARE(NativeName(list.fileName()), name);
}

// The same round trip for a directory: its bytes must survive in the row, in the directory list,
// in the linked file list and in the source directory.
void TestFileLists::directoryNamedInLatin1IsEntered()
{
    QTemporaryDir dir;
    const QByteArray nativeDir = QFile::encodeName(dir.path());
    const QByteArray sub = nativeDir + "/r\xe9pertoire";
    QVERIFY(::mkdir(sub.constData(), 0755) == 0);
    QVERIFY(createNative(sub + "/show.mur", "x"));
    SourceDirectory here{QDir::currentPath()};
    FileListBox files(here);
    DirectoryListBox dirs(here);
    dirs.setFileList(&files);
    QVERIFY(dirs.setDirectory(dir.path()));
    QListWidgetItem *entry = dirs.item(dirs.count() - 1);
    QCOMPARE(entry->text().trimmed(), QString::fromUtf8("r\uFFFDpertoire"));
    // The row's text shows U+FFFD for the byte E9, so the full path is held apart from it, as the
    // row's user data.
    QCOMPARE(NativeName(entry->data(Qt::UserRole).toString()), sub);

    // Set up after the first setDirectory(), so that only the move made with the Enter key is
    // counted.
    QSignalSpy moved(&dirs, &DirectoryListBox::directoryChanged);
    dirs.setCurrentItem(entry);
    QTest::keyClick(&dirs, Qt::Key_Return);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(NativeName(dirs.directory()), sub);
    // The file list followed, and the source directory with it.
    QCOMPARE(files.fileNames(), QStringList{QStringLiteral("show.mur")});
    // The name is plain ASCII; what is tested is the path in front of it, which still has to
    // contain the byte E9.
    QVERIFY(files.selectFile(QStringLiteral("show.mur")));
    QCOMPARE(NativeName(files.filePath()), sub + "/show.mur");
    QCOMPARE(NativeName(here.path()), sub);
    // The chain above it shows the parent's name, which leads back.
    QVERIFY(dirs.setDirectory(QStringLiteral("..")));
    QCOMPARE(NativeName(dirs.directory()), nativeDir);
}

// A mount point whose name is not UTF-8 (the table writes its bytes as
// they are, or escaped) is offered under those bytes and can be entered.
void TestFileLists::mountPointsKeepTheirBytes()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray raw = base + "/caf\xE9";
    QCOMPARE(::mkdir(raw.constData(), 0755), 0);
    // The table escapes a byte as a backslash and three octal digits: 351 is 3*64 + 5*8 + 1 = 233,
    // or 0xE9, the byte the directory was made with.
    const QList<Drives::Mount> mounts
        = Drives::parseMountTable("/dev/sdb1 " + base + "/caf\\351 vfat rw 0 0\n");
    QCOMPARE(mounts.size(), 1);
    QCOMPARE(NativeName(mounts.first().mountPoint), raw);
    QVERIFY(Drives::canEnter(mounts.first().mountPoint));
    // Two drives, the root and this mount point: the root is offered although the table has no
    // line for it.
    QCOMPARE(Drives::fromMounts(mounts, QString()).size(), 2);
}

// Supplies a main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestFileLists)
#include "tst_filelists.moc"
