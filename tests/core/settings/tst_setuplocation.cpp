/*
 * Checks how the directory for the settings files is chosen from the tree around an executable.
 * The table tests create empty files under a temporary root, pass directories to SetupFile::Locate
 * and compare the place and directory it returns; the second table goes one step on and asks
 * PathToRead which file would be read. The last test calls Where and Path for the running program
 * instead, so it has to change PANOMURA_SETUP_DIR and put it back.
 */
#include "core/settings/setupfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using SetupFile::Place;

// Registers the enum as a metatype, which addColumn<Place> and QFETCH need to store a column and
// check its type.
Q_DECLARE_METATYPE(SetupFile::Place)

namespace {

const QString Desktop = QStringLiteral("share/applications/org.panomura.Panomura.desktop");
const QString Metainfo = QStringLiteral("share/metainfo/org.panomura.Panomura.metainfo.xml");
const QString PerUser = QStringLiteral("/home/wall/.config/panomura");

} // namespace

// Where "setup" and "ports" go, decided on trees of real files.
class TestSetupLocation : public QObject
{
    Q_OBJECT
private slots:
    void placeFollowsTheTree_data();
    void placeFollowsTheTree();
    void earlierFilesAreTakenOver_data();
    void earlierFilesAreTakenOver();
    void thisProgramKeepsThemBesideItself();
};

// files and executableDirectory are relative to the temporary root, while named is absolute and
// passed on untouched. installed is judged from the tree alone, so it can be true even where place
// is Named.
void TestSetupLocation::placeFollowsTheTree_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("executableDirectory");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<Place>("place");

    const QString none;
    const QString named = QStringLiteral("/srv/show/settings");
    QTest::newRow("build tree") << QStringList{QStringLiteral("build/src/app/panomura"),
                                               QStringLiteral("build/CMakeCache.txt")}
                                << QStringLiteral("build/src/app") << none << false
                                << Place::BesideExecutable;
    // An unpacked folder may well bring its share/ along; it is no prefix.
    QTest::newRow("unpacked folder")
        << QStringList{QStringLiteral("panomura-2.2.0/panomura"),
                       QStringLiteral("panomura-2.2.0/") + Desktop}
        << QStringLiteral("panomura-2.2.0") << none << false << Place::BesideExecutable;
    QTest::newRow("/usr/bin of the package")
        << QStringList{QStringLiteral("usr/bin/panomura"), QStringLiteral("usr/") + Desktop,
                       QStringLiteral("usr/") + Metainfo}
        << QStringLiteral("usr/bin") << none << true << Place::PerUser;
    // One of the two share files is enough, here the metainfo and in the next row the desktop
    // entry.
    QTest::newRow("--prefix ~/.local, metainfo only")
        << QStringList{QStringLiteral("home/wall/.local/bin/panomura"),
                       QStringLiteral("home/wall/.local/") + Metainfo}
        << QStringLiteral("home/wall/.local/bin") << none << true << Place::PerUser;
    // The trailing slash must not hide that the last directory is called bin; the text after the
    // last slash would be an empty name.
    QTest::newRow("/usr/local/bin/, desktop entry only, trailing slash")
        << QStringList{QStringLiteral("usr/local/bin/panomura"),
                       QStringLiteral("usr/local/") + Desktop}
        << QStringLiteral("usr/local/bin/") << none << true << Place::PerUser;
    // Other programs' files fill the same two share directories, so the directories alone do not
    // count as an installation; the file's exact name does.
    QTest::newRow("bin without the program's share files")
        << QStringList{QStringLiteral("opt/tools/bin/panomura"),
                       QStringLiteral("opt/tools/share/applications/other.desktop"),
                       QStringLiteral("opt/tools/share/metainfo/other.metainfo.xml")}
        << QStringLiteral("opt/tools/bin") << none << false << Place::BesideExecutable;
    QTest::newRow("share inside bin, not beside it")
        << QStringList{QStringLiteral("opt/p/bin/panomura"), QStringLiteral("opt/p/bin/") + Desktop}
        << QStringLiteral("opt/p/bin") << none << false << Place::BesideExecutable;
    // opt/p does hold the desktop entry, so the directory's name alone decides: sbin ends in bin,
    // and a match on the ending would take it for installed.
    QTest::newRow("a directory named bin-something")
        << QStringList{QStringLiteral("opt/p/sbin/panomura"), QStringLiteral("opt/p/") + Desktop}
        << QStringLiteral("opt/p/sbin") << none << false << Place::BesideExecutable;
    // A directory where the entry should be is not the entry.
    QTest::newRow("entry's name taken by a directory")
        << QStringList{QStringLiteral("opt/p/bin/panomura"),
                       QStringLiteral("opt/p/") + Desktop + QStringLiteral("/x")}
        << QStringLiteral("opt/p/bin") << none << false << Place::BesideExecutable;
    // Named wins over the installed tree, and IsInstalled still answers true because it is not
    // told of the named directory.
    QTest::newRow("PANOMURA_SETUP_DIR over an installed program")
        << QStringList{QStringLiteral("usr/bin/panomura"), QStringLiteral("usr/") + Desktop}
        << QStringLiteral("usr/bin") << named << true << Place::Named;
    QTest::newRow("PANOMURA_SETUP_DIR over a build tree")
        << QStringList{QStringLiteral("build/src/app/panomura")} << QStringLiteral("build/src/app")
        << named << false << Place::Named;
}

void TestSetupLocation::placeFollowsTheTree()
{
    QFETCH(QStringList, files);
    QFETCH(QString, executableDirectory);
    QFETCH(QString, named);
    QFETCH(bool, installed);
    QFETCH(Place, place);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The files stay empty, as their existence is what counts. mkpath first builds the parents,
    // which is also how a path ending in /x turns the entry's name into a directory.
    for (const QString &file : files) {
        const QString path = root.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString executable = root.filePath(executableDirectory);

    const SetupFile::Location location = SetupFile::Locate(named, executable, PerUser);
    QCOMPARE(location.place, place);
    QCOMPARE(SetupFile::IsInstalled(executable), installed);
    // The place is settled by now, as a failed QCOMPARE returns at once. Each case ties it to one
    // of the three inputs, the executable's directory exactly as it was passed in.
    switch (place) {
    case Place::Named:
        QCOMPARE(location.directory, named);
        break;
    case Place::PerUser:
        QCOMPARE(location.directory, PerUser);
        break;
    case Place::BesideExecutable:
        QCOMPARE(location.directory, executable);
        break;
    }
}

void TestSetupLocation::earlierFilesAreTakenOver_data()
{
    // Files relative to a root holding an installed usr/ and a home; the
    // expected file is relative to it too.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("expected");

    const QString none;
    const QString installed = QStringLiteral("usr/") + Desktop;
    const QString perUser = QStringLiteral("home/.config/panomura/");
    QTest::newRow("only the earlier file in bin")
        << QStringList{installed, QStringLiteral("usr/bin/setup")} << none
        << QStringLiteral("usr/bin/setup");
    QTest::newRow("both: the configuration directory wins")
        << QStringList{installed, QStringLiteral("usr/bin/setup"),
                       perUser + QStringLiteral("setup")}
        << none << perUser + QStringLiteral("setup");
    // With neither file there, the path returned is the one in the configuration directory, so
    // getting a path does not mean that the file exists.
    QTest::newRow("neither: the configuration directory")
        << QStringList{installed} << none << perUser + QStringLiteral("setup");
    // A directory of that name in bin is no earlier file.
    QTest::newRow("earlier name taken by a directory")
        << QStringList{installed, QStringLiteral("usr/bin/setup/x")} << none
        << perUser + QStringLiteral("setup");
    // The directory shows is never created: a named directory is taken as given, and the file in
    // bin does not draw the answer away.
    QTest::newRow("PANOMURA_SETUP_DIR ignores bin")
        << QStringList{installed, QStringLiteral("usr/bin/setup")} << QStringLiteral("shows")
        << QStringLiteral("shows/setup");
    QTest::newRow("not installed: beside the executable, as ever")
        << QStringList{QStringLiteral("usr/bin/setup")} << none << QStringLiteral("usr/bin/setup");
}

void TestSetupLocation::earlierFilesAreTakenOver()
{
    QFETCH(QStringList, files);
    QFETCH(QString, named);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &file : files) {
        const QString path = root.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    // An empty name is passed on as it is: root.filePath would turn it into the root's own path,
    // and Locate would then be given a named directory.
    const SetupFile::Location location
        = SetupFile::Locate(named.isEmpty() ? named : root.filePath(named), bin,
                            root.filePath(QStringLiteral("home/.config/panomura")));
    QCOMPARE(SetupFile::PathToRead(location, bin, QStringLiteral("setup")),
             root.filePath(expected));
}

void TestSetupLocation::thisProgramKeepsThemBesideItself()
{
    // This test runs from its build tree: without the variable the files go
    // beside it, whatever the configuration directory says.
    const QByteArray saved = qgetenv("PANOMURA_SETUP_DIR");
    // Both answers are collected before any comparison, because a failing QCOMPARE leaves the
    // function and the variable would stay unset for whatever runs afterwards.
    qunsetenv("PANOMURA_SETUP_DIR");
    const SetupFile::Location location = SetupFile::Where();
    const QString path = SetupFile::Path();
    qputenv("PANOMURA_SETUP_DIR", saved);
    QCOMPARE(location.place, Place::BesideExecutable);
    QCOMPARE(location.directory, QCoreApplication::applicationDirPath());
    QCOMPARE(path, QCoreApplication::applicationDirPath() + QStringLiteral("/setup"));
    // Needs the variable to name a directory before the test starts. It also shows that Where
    // looks at the variable again and does not keep its earlier answer.
    QCOMPARE(SetupFile::Where().place, Place::Named);
}

QTEST_GUILESS_MAIN(TestSetupLocation)
#include "tst_setuplocation.moc"
