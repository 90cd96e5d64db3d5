/*
 * Starts the whole program on a setup file the test has written, then checks what was read from
 * it, which bytes went to the recorded port and what the close writes back. The six lines hold the
 * flags, the port, the line standard, a copy of the standard, the default file name and the
 * default directory. Files have to be in place before start(), because reading, opening the port
 * and loading the default file happen there. The new setup file can be read only after the window
 * closes. The readingRules test needs no program and calls the parser and formatter directly.
 */
#include "core/settings/setupfile.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// A settings directory of the test's own, and the program started on it.
struct Start : SettingsDirectory, ProgramFixture
{
    // The name may hold a subfolder, which the caller makes first. QVERIFY returns only from this
    // helper, so a failed write is recorded but the calling test runs on.
    void writeEffect(const QString &name, int devices) const
    {
        QVERIFY(WriteFreshEffect(dir.filePath(name), devices));
    }
    SetUpPage *setUp() const { return window()->setUpPage(); }
    // Pages are told apart by the visible tab text, so a renamed tab breaks these tests.
    QString page() const
    {
        return window()->notebook()->tabText(window()->notebook()->currentIndex());
    }
    // Until the window has closed, these are still the lines that the test itself wrote.
    QStringList written() const { return setupLines(); }
};

class TestSetup : public QObject
{
    Q_OBJECT
private slots:
    void firstStart();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void flags_data();
    void flags();
    void lineStandard();
    void lineStandardCheckedFromOutside_data();
    void lineStandardCheckedFromOutside();
    void defaultSequence_data();
    void defaultSequence();
    void defaultEffect_data();
    void defaultEffect();
    void maskStartsNothing();
    void stopsAtTheFirstBadLine_data();
    void stopsAtTheFirstBadLine();
    void failedWriteStillClosesThePort();
    void pageChangesActAtOnceAndReachTheFileAtClose();
    void relativeDirectoryNamesTheDefaultFile();
    void relativeSettingsDirectoryIsWhereTheProgramStarted();
    void readingRules();
    void lfLineEnds();
};

// Without a setup file the start gives one warning, opens no port and puts the SetUp page in
// front. The close then creates the file from the defaults.
void TestSetup::firstStart()
{
    Start s;
    s.start();
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Setup file not present!")});
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(s.recording.opens, 0);
    QCOMPARE(s.page(), QStringLiteral("SetUp"));
    s.window()->close();
    const QStringList lines = s.written();
    QCOMPARE(lines.size(), 6);
    // 14 is 8 + 4 + 2: global properties, serial sending and help hints are on, while bit 1,
    // moving the wall, is off.
    QCOMPARE(lines[0], QStringLiteral("14"));
    // -1 means that no port is chosen. Ports count from 0 here, so COM1 would be 0.
    QCOMPARE(lines[1], QStringLiteral("-1"));
    QCOMPARE(lines[2], QStringLiteral("0"));
    QCOMPARE(lines[3], QStringLiteral("0"));
    QCOMPARE(lines[4], QStringLiteral("*.mur;*.seq"));
    QCOMPARE(lines[5], QDir::currentPath());
}

void TestSetup::flags_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("moveWall");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("global");
    QTest::newRow("0") << QByteArray("0") << false << false << false << false;
    QTest::newRow("15") << QByteArray("15") << true << true << true << true;
    // 21 is 16 + 4 + 1. The 16 has no meaning and is dropped, 4 turns serial on and 1 turns moving
    // the wall on; 2 (help) and 8 (global) are clear.
    QTest::newRow("higher bits ignored") << QByteArray("21") << true << false << true << false;
}

void TestSetup::flags()
{
    QFETCH(QByteArray, flags);
    QFETCH(bool, moveWall);
    QFETCH(bool, help);
    QFETCH(bool, serial);
    QFETCH(bool, global);
    Start s;
    // NONE.MUR does not exist in the directory, so this also shows that a default file which
    // cannot be found brings up no message box.
    s.writeSetup(flags + "\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + s.dir.path().toLocal8Bit() + "\r\n");
    s.start();
    QVERIFY(s.boxes.asked.isEmpty());
    // With a port open the hidden pages wait until they are first shown;
    // the SetUp page made now shows what was read at start.
    QVERIFY(!s.window()->madeSetUpPage());
    // These checks have to come before the first setUp() call below, since asking for the page
    // makes it.
    QVERIFY(!s.window()->madeSequencePage() && !s.window()->madeEffectsPage());
    QCOMPARE(s.window()->editWallPage()->moveWall(), moveWall);
    QCOMPARE(s.setUp()->showHelpBox()->isChecked(), help);
    QCOMPARE(s.objects.link.serialEnabled, serial);
    QCOMPARE(s.setUp()->globalPropertiesBox()->isChecked(), global);
    QCOMPARE(s.objects.preferences.globalDeviceProperties(), global);
    // The hint choice reaches the main window and the two dialogs made after it.
    QCOMPARE(s.app.hints().hintsShown(s.window()), help);
    QCOMPARE(s.app.hints().hintsShown(s.app.wallSizeDialog()), help);
    QCOMPARE(s.app.hints().hintsShown(s.app.patchDialog()), help);
    // COM1 opened from line 2, so the Edit Wall page stays in front.
    QCOMPARE(s.recording.openPort, 1);
    QCOMPARE(s.page(), QStringLiteral("Edit Wall"));
    s.window()->close();
    // The close writes only the four known bits: 21 is read, 21 & 15 is 5, and "5" is written.
    QCOMPARE(
        s.written().value(0),
        QString::fromLatin1(flags.toInt() & 15 ? QByteArray::number(flags.toInt() & 15) : "0"));
}

void TestSetup::lineStandard()
{
    Start s;
    // The port line is -1, so no port opens and the SetUp page stays in front, although the rest
    // of the file is accepted.
    s.writeSetup("14\r\n-1\r\n1\r\nnot a number\r\n*.mur;*.seq\r\n.\r\n");
    s.start();
    // Line 4 is never looked at.
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.objects.model.verticalLines, qint16(470));
    QCOMPARE(s.setUp()->lineStandardChoice()->itemIndex(), 1);
    QCOMPARE(s.page(), QStringLiteral("SetUp"));
    s.window()->close();
    QCOMPARE(s.written().mid(2, 2), QStringList({"1", "1"}));
}

void TestSetup::lineStandardCheckedFromOutside_data()
{
    QTest::addColumn<bool>("accessible");
    QTest::newRow("setChecked") << false;
    QTest::newRow("screen reader's toggle") << true;
}

// Checked by code or by a screen reader, the button chooses: the other one
// loses its mark, the geometry takes the new lines and the file says so.
void TestSetup::lineStandardCheckedFromOutside()
{
    QFETCH(bool, accessible);
    Start s;
    s.writeSetup("14\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    s.start();
    RadioGroup *standard = s.setUp()->lineStandardChoice();
    QCOMPARE(standard->itemIndex(), 0);
    // Standard 0 gives 558 lines. Checking it first proves that the 470 further down comes from
    // the button and not from the start.
    QCOMPARE(s.objects.model.verticalLines, qint16(558));

    QRadioButton *ntsc = standard->item(1);
    // Both ways go round the mouse click, so code that listened only for clicks would leave the
    // geometry and the file on the old standard.
    if (accessible) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ntsc);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else {
        ntsc->setChecked(true);
    }
    QVERIFY(ntsc->isChecked());
    QVERIFY(!standard->item(0)->isChecked());
    QCOMPARE(standard->itemIndex(), 1);
    QCOMPARE(s.objects.preferences.lineStandard(), Preferences::LineStandard::Ntsc);
    QCOMPARE(s.objects.model.verticalLines, qint16(470));
    s.window()->close();
    QCOMPARE(s.written().value(2), QStringLiteral("1"));
}

void TestSetup::defaultSequence_data()
{
    QTest::addColumn<bool>("companion");
    QTest::newRow("LOOP.SEQ and LOOP.SE1") << true;
    QTest::newRow("LOOP.SE1 missing") << false;
}

// A sequence named as the default file starts running only if its .SE1 companion lies beside it.
// Without the companion nothing is listed, nothing runs and the Edit Wall page stays in front.
void TestSetup::defaultSequence()
{
    QFETCH(bool, companion);
    Start s;
    s.write(QStringLiteral("LOOP.SEQ"), "00:05 -  PRc- M3\r\n00:03 -  PR0- 1x1\r\n");
    if (companion)
        s.write(QStringLiteral("LOOP.SE1"), "x\\ PRc- M3\r\nx\\ PR0- 1x1\r\n");
    // Port 0 is needed here: with COM1 open, the bytes of the first item end up in the recording.
    s.writeSetup("14\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n" + s.dir.path().toLocal8Bit() + "\r\n");
    s.start();
    // Silent either way.
    QVERIFY(s.boxes.asked.isEmpty());
    SequencePage *seq = s.window()->sequencePage();
    QCOMPARE(seq->runner().running(), companion);
    QCOMPARE(s.page(), companion ? QStringLiteral("Sequence") : QStringLiteral("Edit Wall"));
    QCOMPARE(seq->list()->count(), companion ? 2 : 0);
    // Running from the first item: select all, recall 18, execute.
    const QByteArray expected
        = (companion ? QByteArray::fromHex("8646831243 8141") : QByteArray()) + CubeStartBytes();
    // The whole recording is compared, so an extra or missing byte fails the test, and the cube
    // bytes must come after those of the sequence. The 0x12 in the expected bytes is the recall
    // number 18. Hex text keeps a mismatch readable.
    QCOMPARE(s.recording.all().toHex(' '), expected.toHex(' '));
}

void TestSetup::defaultEffect_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("named");
    QTest::addColumn<bool>("port");
    QTest::newRow("SHOW.MUR") << "SHOW.MUR" << QByteArray("SHOW.MUR") << true;
    // The stored name is lower case and the setup file says show.MUR, so the load must find the
    // file whatever the case.
    QTest::newRow("show.mur named SHOW.MUR") << "show.mur" << QByteArray("show.MUR") << true;
    QTest::newRow("no port") << "SHOW.MUR" << QByteArray("SHOW.MUR") << false;
}

// The default effect loads with or without a port. The port decides only which page is in front
// and whether bytes are sent.
void TestSetup::defaultEffect()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, named);
    QFETCH(bool, port);
    Start s;
    s.writeEffect(stored, 2);
    s.writeSetup("14\r\n" + QByteArray(port ? "0" : "-1") + "\r\n0\r\n0\r\n" + named + "\r\n"
                 + s.dir.path().toLocal8Bit() + "\r\n");
    s.start();
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.objects.model.count(), 2);
    // Both sides are put in upper case, because the path may carry the spelling of the setup file
    // or that of the disk.
    QCOMPARE(s.objects.document.currentFileName.toUpper(),
             QDir(s.dir.path()).filePath(stored).toUpper());
    QCOMPARE(s.page(), port ? QStringLiteral("Edit Wall") : QStringLiteral("SetUp"));
    if (port) {
        // The recording is checked from its end backwards: the cube bytes are cut off first, so
        // that what remains ends with the refresh.
        QByteArray bytes = s.recording.all();
        const QByteArray cube = CubeStartBytes();
        QVERIFY(bytes.endsWith(cube));
        bytes.chop(cube.size());
        // The load's select frames, then the full refresh of both devices.
        QVERIFY(bytes.endsWith(QByteArray::fromHex("86468141")));
        // Six bytes of select frames and a refresh of 346 make 352. The last 346 bytes therefore
        // start exactly at the refresh, with 0x87.
        QCOMPARE(bytes.size(), 2 * 3 + 346);
        QCOMPARE(bytes.right(346).left(3).toHex(' '), QByteArray("87 00 47"));
    }
}

// A default name with wildcards only filters the file list. A.MUR matches the mask and holds three
// devices, yet the model keeps its single device.
void TestSetup::maskStartsNothing()
{
    Start s;
    s.writeEffect(QStringLiteral("A.MUR"), 3);
    s.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n" + s.dir.path().toLocal8Bit() + "\r\n");
    s.start();
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.objects.model.count(), 1);
    QVERIFY(!s.window()->sequencePage()->runner().running());
    QCOMPARE(s.recording.all(), CubeStartBytes());
    // The comparison above would also pass if the cube bytes held 0x87, the byte that opens a full
    // refresh. This rules that out.
    QVERIFY(!s.recording.all().contains(char(0x87)));
}

void TestSetup::stopsAtTheFirstBadLine_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("portOpened");
    QTest::addColumn<QString>("standardWritten");
    QTest::newRow("flags not a number") << QByteArray("x\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
                                        << "'x' is not a valid integer value" << false << "0";
    // An empty line is no number either, and the message quotes it as ''.
    QTest::newRow("port line empty") << QByteArray("0\r\n\r\n0\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
                                     << "'' is not a valid integer value" << false << "0";
    QTest::newRow("standard line malformed")
        << QByteArray("14\r\n0\r\n1a\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
        << "'1a' is not a valid integer value" << true << "0";
    // 2 is a valid integer but no known standard, so it gets a message of its own that names the
    // line and the two choices.
    QTest::newRow("standard line 2")
        << QByteArray("14\r\n0\r\n2\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
        << "Line 3 of the setup file is '2', not 0 for 625 (PAL) or 1 for 525 (NTSC)" << true
        << "0";
    QTest::newRow("directory missing")
        << QByteArray("14\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\nDIR/gone\r\n")
        << "Cannot find the directory \"DIR/gone\"" << true << "1";
}

void TestSetup::stopsAtTheFirstBadLine()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, message);
    QFETCH(bool, portOpened);
    QFETCH(QString, standardWritten);
    Start s;
    // The file really exists, so a model count of 1 below means that the load was skipped and not
    // that there was nothing to load.
    s.writeEffect(QStringLiteral("SHOW.MUR"), 2);
    // DIR stands for the test's directory, whose path is known only now. The replacement minds the
    // case, so the word "directory" in the message is left alone.
    setup.replace("DIR", s.dir.path().toLocal8Bit());
    message.replace(QStringLiteral("DIR"), s.dir.path());
    s.writeSetup(setup);
    s.start();
    QCOMPARE(s.boxes.texts(), QStringList{message});
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QCOMPARE(s.recording.opens, portOpened ? 1 : 0);
    // Nothing after the bad line: no default effect. With no port open
    // the operator starts where one is opened, not on a page whose drags
    // would send nothing.
    QCOMPARE(s.objects.model.count(), 1);
    QCOMPARE(s.page(), portOpened ? QStringLiteral("Edit Wall") : QStringLiteral("SetUp"));
    s.window()->close();
    QCOMPARE(s.written().value(2), standardWritten);
}

void TestSetup::failedWriteStillClosesThePort()
{
    Start s;
    s.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    s.start();
    QVERIFY(s.recording.isOpen());
    // The settings directory is gone and a file stands in its place.
    QVERIFY(s.dir.remove());
    // With a plain file at this path the setup file cannot be created beneath it, so the write at
    // the close must fail.
    QFile blocker(s.dir.path());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.window()->close();
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Error writing setup file")});
    // The port is looked at only after the last changes have been sent, and the failed write must
    // not have kept it open.
    s.app.sendLastChanges();
    QVERIFY(!s.recording.isOpen());
    // Closed once, however the end arrives.
    s.window()->closeProgram();
    // The second way of closing must not try the write again, which would bring up a second error
    // box.
    QCOMPARE(s.boxes.asked.size(), 1);
    // The blocker is the test's own file, so the test removes it.
    QFile::remove(s.dir.path());
}

void TestSetup::pageChangesActAtOnceAndReachTheFileAtClose()
{
    Start s;
    // The tests share one process, so the current directory is put back after the page's lists
    // have been used.
    const QString home = QDir::currentPath();
    QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("shows")));
    s.writeEffect(QStringLiteral("shows/SHOW.MUR"), 1);
    s.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n" + s.dir.path().toLocal8Bit() + "\r\n");
    s.start();
    SetUpPage *page = s.setUp();
    QTest::mouseClick(page->showHelpBox(), Qt::LeftButton);
    QVERIFY(!s.app.hints().hintsShown(s.window()));
    QVERIFY(!s.app.hints().hintsShown(s.app.wallSizeDialog()));
    QVERIFY(!s.app.hints().hintsShown(s.app.patchDialog()));
    QTest::mouseClick(page->globalPropertiesBox(), Qt::LeftButton);
    QVERIFY(!s.objects.preferences.globalDeviceProperties());
    // Two clicks switch sending off and on again. Each direction is checked, and the flag ends as
    // it began.
    QTest::mouseClick(page->enableSerialPortBox(), Qt::LeftButton);
    QVERIFY(!s.objects.link.serialEnabled);
    QTest::mouseClick(page->enableSerialPortBox(), Qt::LeftButton);
    QVERIFY(s.objects.link.serialEnabled);
    page->lineStandardChoice()->item(1)->click();
    QCOMPARE(s.objects.model.verticalLines, qint16(470));
    auto *moveWall = s.window()->findChild<QCheckBox *>(QStringLiteral("manual"));
    QVERIFY(moveWall);
    QTest::mouseClick(moveWall, Qt::LeftButton);
    QVERIFY(s.window()->editWallPage()->moveWall());
    // Into the folder, then a click on the file fills the name field.
    QVERIFY(page->defaultDirectoryList()->setDirectory(s.dir.filePath(QStringLiteral("shows"))));
    QCOMPARE(page->defaultFileList()->count(), 1);
    QListWidget *files = page->defaultFileList();
    // An item view takes mouse events on its viewport, and visualItemRect() gives the item's place
    // in the viewport's coordinates.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(0)).center());
    QCOMPARE(page->defaultNameField()->text(), QStringLiteral("SHOW.MUR"));
    // Nothing is written before the close.
    QCOMPARE(s.written().value(4), QStringLiteral("*.mur;*.seq"));
    s.window()->close();
    QDir::setCurrent(home);
    // The flags start at 14; help takes away 2, global properties take away 8 and moving the wall
    // adds 1, which leaves 5.
    QCOMPARE(s.written(), QStringList({"5", "0", "1", "1", "SHOW.MUR",
                                       s.dir.filePath(QStringLiteral("shows"))}));
    QVERIFY(s.boxes.asked.isEmpty());
}

// However far the lists moved, the settings are written where they were
// read from.
void TestSetup::relativeSettingsDirectoryIsWhereTheProgramStarted()
{
    Start s;
    const QString home = QDir::currentPath();
    QVERIFY(QDir(s.dir.path()).mkpath(QStringLiteral("conf")));
    // A second conf lies below the folder the list moves to. If the name were resolved again at
    // the close, the write would succeed there and strayed would show it.
    QVERIFY(QDir(s.dir.path()).mkpath(QStringLiteral("shows/conf")));
    qputenv("PANOMURA_SETUP_DIR", "conf");
    QVERIFY(QDir::setCurrent(s.dir.path()));
    s.start();
    const QString shows = s.dir.filePath(QStringLiteral("shows"));
    QVERIFY(s.setUp()->defaultDirectoryList()->setDirectory(shows));
    s.window()->close();
    // The results are collected before anything is compared, because a failing QCOMPARE returns at
    // once and would leave the process in the test's directory.
    const QStringList lines = ReadSetupLines(s.dir.filePath(QStringLiteral("conf")));
    const bool strayed = QFile::exists(s.dir.filePath(QStringLiteral("shows/conf/setup")));
    QDir::setCurrent(home);
    QCOMPARE(lines.value(5), shows);
    QVERIFY(!strayed);
}

void TestSetup::relativeDirectoryNamesTheDefaultFile()
{
    Start s;
    const QString home = QDir::currentPath();
    QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("shows")));
    s.writeEffect(QStringLiteral("shows/SHOW.MUR"), 2);
    s.writeSetup("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\nshows\r\n");
    QVERIFY(QDir::setCurrent(s.dir.path()));
    s.start();
    const QString now = s.objects.sourceDirectory.path();
    QDir::setCurrent(home);
    // The directory is taken from where the program started, once.
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(now, s.dir.filePath(QStringLiteral("shows")));
    QCOMPARE(s.objects.model.count(), 2);
    QCOMPARE(s.objects.document.currentFileName, s.dir.filePath(QStringLiteral("shows/SHOW.MUR")));
    s.window()->close();
    // "shows" was read but the full path is written, so the entry still holds when the program is
    // next started from elsewhere.
    QCOMPARE(s.written().value(5), s.dir.filePath(QStringLiteral("shows")));
}

void TestSetup::readingRules()
{
    // CR LF, CR and LF each end one line, a line of 300 characters is not cut, and 0x1a ends the
    // text, so "after" is dropped. The literal is split there because the a and f of "after" would
    // otherwise be read as more digits of the hex escape.
    const QStringList lines = SetupFile::ReadLines("1\r\n2\r3\r\n" + QByteArray(300, 'x')
                                                   + "\r\nlf\nin line\r\x1a"
                                                     "after")
                                  .lines;
    // LF alone ends a line too.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[1], QStringLiteral("2"));
    QCOMPARE(lines[2], QStringLiteral("3"));
    QCOMPARE(lines[3].size(), 300);
    QCOMPARE(lines[4], QStringLiteral("lf"));
    QCOMPARE(lines[5], QStringLiteral("in line"));
    SetupFile::Values v;
    v.flags = 14;
    v.serial = -1;
    v.lines = 1;
    v.defaultName = QStringLiteral("SHOW.MUR");
    v.defaultDirectory = QStringLiteral("/walls");
    QCOMPARE(SetupFile::Format(v), QByteArray("14\r\n-1\r\n1\r\n1\r\nSHOW.MUR\r\n/walls\r\n"));
}

// A settings file with LF line ends starts the program as its CR LF form
// does: the port opens, the default effect loads, and the close writes
// CR LF.
void TestSetup::lfLineEnds()
{
    Start s;
    s.writeEffect(QStringLiteral("SHOW.MUR"), 2);
    const QByteArray dir = s.dir.path().toLocal8Bit();
    // 6 is help and serial without global properties. It differs from the default 14, so the flags
    // must have come from this file.
    s.writeSetup("6\n0\n1\n1\nSHOW.MUR\n" + dir + "\n");
    s.start();
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.recording.openPort, 1);
    QCOMPARE(s.objects.model.verticalLines, qint16(470));
    QCOMPARE(s.objects.model.count(), 2);
    QCOMPARE(s.page(), QStringLiteral("Edit Wall"));
    s.window()->close();
    QCOMPARE(s.written(), QStringList({"6", "0", "1", "1", "SHOW.MUR", s.dir.path()}));
}

// The Q_OBJECT class is defined in this source file, so the output of moc for it is included at
// the end.
QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
