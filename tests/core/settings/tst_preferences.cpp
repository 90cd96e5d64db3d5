/*
 * Tests the operator's preferences and the six-line setup file that keeps them between runs. Most
 * tests go through SetupIn: it writes raw bytes to a file, has PreferencesFile apply them to a
 * Preferences object line by line, then saves and compares the bytes written back. Messages to the
 * operator go to ScriptedBoxes, where a test can look up their text and kind. The lines are, in
 * order, the flags, the splitter port less one, the line standard, the standard again, the file
 * name and the directory.
 */
#include "core/common/textlines.h"
#include "core/files/sourcedirectory.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/settings/setupfile.h"
#include "support/fifo.h"
#include "support/scriptedboxes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A settings file of the test's own.
struct SetupIn
{
    // Removed with all its content when the struct goes, so no test sees another's file.
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    // Has to stand above preferences, which is built from it: members are initialized in the order
    // they are declared.
    SourceDirectory here{QDir::currentPath()};
    Preferences preferences{here};

    // Only a name. No file is there until write() or save() makes one, which the tests of a
    // missing file rely on.
    QString path() const { return dir.filePath(QStringLiteral("setup")); }
    // The file is closed when f goes out of scope, so the bytes are complete before a following
    // read().
    void write(const QByteArray &bytes) const
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives "(none)", so that it is not mistaken for an empty one.
    QByteArray written() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    PreferencesFile::Reading read() { return PreferencesFile::Read(preferences, boxes, path()); }
    bool save() { return PreferencesFile::Write(preferences, boxes, path()); }
};

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void directoryKeepsItsBytes();
    void startValuesAreWrittenAsAFirstStartWrites();
    void settersSignalOnlyChanges();
    void splitterPort_data();
    void splitterPort();
    void verticalLinesFollowTheStandard();
    void missingFileChangesNothing();
    void pipeIsNeverOpened();
    void flags_data();
    void flags();
    void numbersOutsideTheChoicesMeanNone_data();
    void numbersOutsideTheChoicesMeanNone();
    void linesApplyInOrderSoListenersActAtOnce();
    void stopsAtTheFirstBadLine_data();
    void stopsAtTheFirstBadLine();
    void lineEnds_data();
    void lineEnds();
    void relativeDirectoryIsKeptAbsolute();
    void writesTheSixLines();
    void failedWriteIsReported();
    void longDirectoryRoundTrip_data();
    void longDirectoryRoundTrip();
    void nameTooLongToReadBackIsNotWritten();
    void runPortIsUsedAndTheStoredOneKept_data();
    void runPortIsUsedAndTheStoredOneKept();
};

void TestPreferences::startValuesAreWrittenAsAFirstStartWrites()
{
    SetupIn s;
    QCOMPARE(s.preferences.displayType(), Preferences::DisplayType::Cubes);
    QCOMPARE(s.preferences.defaultFilePath(),
             QDir::current().filePath(QStringLiteral("*.mur;*.seq")));
    QVERIFY(s.save());
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.written(),
             "14\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n" + QDir::currentPath().toLocal8Bit() + "\r\n");
}

void TestPreferences::settersSignalOnlyChanges()
{
    const SourceDirectory here{QDir::currentPath()};
    Preferences p{here};
    QSignalSpy help(&p, &Preferences::showHelpChanged);
    QSignalSpy serial(&p, &Preferences::serialPortEnabledChanged);
    QSignalSpy global(&p, &Preferences::globalDevicePropertiesChanged);
    QSignalSpy move(&p, &Preferences::moveWallChanged);
    QSignalSpy standard(&p, &Preferences::lineStandardChanged);
    QSignalSpy display(&p, &Preferences::displayTypeChanged);
    QSignalSpy name(&p, &Preferences::defaultFileNameChanged);
    QSignalSpy directory(&p, &Preferences::defaultDirectoryChanged);

    // The start values again: nothing to tell.
    p.setShowHelp(true);
    p.setSerialPortEnabled(true);
    p.setGlobalDeviceProperties(true);
    p.setMoveWall(false);
    p.setLineStandard(Preferences::LineStandard::Pal);
    p.setDisplayType(Preferences::DisplayType::Cubes);
    p.setDefaultFileName(QStringLiteral("*.mur;*.seq"));
    p.setDefaultDirectory(QDir::currentPath());
    // A setter given the value it already holds has to stay silent, since listeners act on the
    // signal.
    for (const QSignalSpy *spy :
         {&help, &serial, &global, &move, &standard, &display, &name, &directory})
        QCOMPARE(spy->count(), 0);

    p.setShowHelp(false);
    p.setSerialPortEnabled(false);
    p.setGlobalDeviceProperties(false);
    p.setMoveWall(true);
    p.setLineStandard(Preferences::LineStandard::Ntsc);
    p.setDisplayType(Preferences::DisplayType::KeypadMonitors);
    p.setDefaultFileName(QStringLiteral("SHOW.MUR"));
    p.setDefaultDirectory(QStringLiteral("/walls"));
    // The same directory a second time: the count of 1 below holds only if this call gives no
    // signal.
    p.setDefaultDirectory(QStringLiteral("/walls"));
    QCOMPARE(help.value(0).value(0).toBool(), false);
    QCOMPARE(serial.value(0).value(0).toBool(), false);
    QCOMPARE(global.value(0).value(0).toBool(), false);
    QCOMPARE(move.value(0).value(0).toBool(), true);
    QCOMPARE(standard.value(0).value(0).value<Preferences::LineStandard>(),
             Preferences::LineStandard::Ntsc);
    QCOMPARE(display.value(0).value(0).value<Preferences::DisplayType>(),
             Preferences::DisplayType::KeypadMonitors);
    QCOMPARE(name.value(0).value(0).toString(), QStringLiteral("SHOW.MUR"));
    QCOMPARE(directory.value(0).value(0).toString(), QStringLiteral("/walls"));
    // The counts are needed beside the values above. value(0) of an empty spy yields an empty
    // QVariant, which reads as false, so the first three comparisons would pass even if no signal
    // had come.
    for (const QSignalSpy *spy :
         {&help, &serial, &global, &move, &standard, &display, &name, &directory})
        QCOMPARE(spy->count(), 1);
    QCOMPARE(p.defaultFilePath(), QStringLiteral("/walls/SHOW.MUR"));
}

void TestPreferences::splitterPort_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    QTest::newRow("COM1") << 1 << 1;
    QTest::newRow("COM4") << 4 << 4;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("COM5 is no choice") << 5 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestPreferences::splitterPort()
{
    QFETCH(int, asked);
    QFETCH(int, kept);
    const SourceDirectory here;
    Preferences p{here};
    // Starts from a port that no row ends on. Rows that end at 0 would otherwise match the start
    // value, and there would be no signal to look at.
    p.setSplitterPort(2);
    QSignalSpy changed(&p, &Preferences::splitterPortChanged);
    p.setSplitterPort(asked);
    QCOMPARE(p.splitterPort(), kept);
    QCOMPARE(changed.count(), kept == 2 ? 0 : 1);
    // The signal carries the port that was kept: asking for 5 has to announce 0, not 5.
    if (!changed.isEmpty())
        QCOMPARE(changed.first().first().toInt(), kept);
}

void TestPreferences::verticalLinesFollowTheStandard()
{
    const SourceDirectory here;
    Preferences p{here};
    QCOMPARE(p.verticalLines(), qint16(558));
    p.setLineStandard(Preferences::LineStandard::Ntsc);
    QCOMPARE(p.verticalLines(), qint16(470));
    // No standard chosen is not PAL.
    p.setLineStandard(Preferences::LineStandard::None);
    QCOMPARE(p.verticalLines(), qint16(470));
}

void TestPreferences::missingFileChangesNothing()
{
    SetupIn s;
    // The spies are set before the read, so that even a signal for an unchanged value would be
    // counted.
    QSignalSpy port(&s.preferences, &Preferences::splitterPortChanged);
    QSignalSpy help(&s.preferences, &Preferences::showHelpChanged);
    QCOMPARE(s.read(), PreferencesFile::Reading::Missing);
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Setup file not present!")});
    // A missing file is a warning, as on a first start, while a file with a bad line is reported
    // as an error.
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Warning);
    QCOMPARE(port.count(), 0);
    QCOMPARE(help.count(), 0);
    // A directory of that name is no file either.
    QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("setup")));
    QCOMPARE(s.read(), PreferencesFile::Reading::Missing);
    // The second read asks again: the message is given per read, not once per run.
    QCOMPARE(s.boxes.asked.size(), 2);
}

void TestPreferences::pipeIsNeverOpened()
{
    SetupIn s;
    // Opening a pipe for reading normally waits until someone writes to it, so a reader that tried
    // could hang the start. What stands at the path has to be looked at before it is opened, and a
    // pipe then counts as no file.
    const Fifo pipe(s.path());
    QVERIFY(pipe.ok());
    QSignalSpy help(&s.preferences, &Preferences::showHelpChanged);
    QCOMPARE(s.read(), PreferencesFile::Reading::Missing);
    QVERIFY2(!pipe.readerWasFreed(), "the pipe was opened");
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Setup file not present!")});
    QCOMPARE(help.count(), 0);
}

void TestPreferences::flags_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("moveWall");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QByteArray>("writtenBack");
    // The flags are bits: 1 moves the wall, 2 shows help, 4 enables the serial port, 8 makes
    // device properties global. So 15 sets all four and 14 all but the first.
    QTest::newRow("0") << QByteArray("0") << false << false << false << false << QByteArray("0");
    QTest::newRow("15") << QByteArray("15") << true << true << true << true << QByteArray("15");
    QTest::newRow("14") << QByteArray("14") << false << true << true << true << QByteArray("14");
    // 21 is 16 + 4 + 1. The 16 has no meaning here and is dropped, so the file gets 4 + 1 = 5
    // back.
    QTest::newRow("higher bits ignored")
        << QByteArray("21") << true << false << true << false << QByteArray("5");
    // The $ marks a hexadecimal number. A is 10, that is 8 + 2: help and global properties. It is
    // written back in decimal.
    QTest::newRow("hexadecimal") << QByteArray("$A") << false << true << false << true
                                 << QByteArray("10");
}

void TestPreferences::flags()
{
    QFETCH(QByteArray, flags);
    QFETCH(bool, moveWall);
    QFETCH(bool, help);
    QFETCH(bool, serial);
    QFETCH(bool, global);
    QFETCH(QByteArray, writtenBack);
    SetupIn s;
    const QByteArray rest = "\r\n2\r\n1\r\n7\r\nSHOW.MUR\r\n" + s.dir.path().toLocal8Bit() + "\r\n";
    s.write(flags + rest);
    QCOMPARE(s.read(), PreferencesFile::Reading::Complete);
    QVERIFY(s.boxes.asked.isEmpty());
    QCOMPARE(s.preferences.moveWall(), moveWall);
    QCOMPARE(s.preferences.showHelp(), help);
    QCOMPARE(s.preferences.serialPortEnabled(), serial);
    QCOMPARE(s.preferences.globalDeviceProperties(), global);
    QCOMPARE(s.preferences.splitterPort(), 3);
    QCOMPARE(s.preferences.lineStandard(), Preferences::LineStandard::Ntsc);
    QCOMPARE(s.preferences.defaultFilePath(), s.dir.filePath(QStringLiteral("SHOW.MUR")));
    // Line 4 is not kept: line 3 is written in its place.
    QVERIFY(s.save());
    QCOMPARE(s.written(),
             writtenBack + "\r\n2\r\n1\r\n1\r\nSHOW.MUR\r\n" + s.dir.path().toLocal8Bit() + "\r\n");
}

void TestPreferences::numbersOutsideTheChoicesMeanNone_data()
{
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("standard");
    QTest::addColumn<int>("com");
    QTest::addColumn<Preferences::LineStandard>("lineStandard");
    // The file's 3 is COM4, the last port there is; the 4 of the next row would be COM5 and
    // becomes none.
    QTest::newRow("COM4, PAL") << QByteArray("3") << QByteArray("0") << 4
                               << Preferences::LineStandard::Pal;
    QTest::newRow("no COM5") << QByteArray("4") << QByteArray("1") << 0
                             << Preferences::LineStandard::Ntsc;
    QTest::newRow("below none") << QByteArray("-2") << QByteArray("0") << 0
                                << Preferences::LineStandard::Pal;
    // Adding 1 to this number overflows an int. The row asks that it still ends as no port, like
    // any other number outside the range.
    QTest::newRow("largest number")
        << QByteArray("2147483647") << QByteArray("1") << 0 << Preferences::LineStandard::Ntsc;
}

void TestPreferences::numbersOutsideTheChoicesMeanNone()
{
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, standard);
    QFETCH(int, com);
    QFETCH(Preferences::LineStandard, lineStandard);
    SetupIn s;
    s.write("14\r\n" + port + "\r\n" + standard + "\r\n0\r\nA.MUR\r\n/\r\n");
    QCOMPARE(s.read(), PreferencesFile::Reading::Complete);
    QCOMPARE(s.preferences.splitterPort(), com);
    QCOMPARE(s.preferences.lineStandard(), lineStandard);
    QVERIFY(s.save());
    // Back from port to file number: 4 gives 3, and 0 gives -1. A number out of range is therefore
    // not preserved; after a save the file says -1.
    const QByteArray index = QByteArray::number(com - 1);
    const QByteArray lines = QByteArray::number(int(lineStandard));
    QCOMPARE(s.written(),
             "14\r\n" + index + "\r\n" + lines + "\r\n" + lines + "\r\nA.MUR\r\n/\r\n");
}

void TestPreferences::linesApplyInOrderSoListenersActAtOnce()
{
    SetupIn s;
    // Each of these lines differs from the start values, so each leads to a signal; a line that
    // changed nothing would leave a gap in the list below.
    s.write("0\r\n1\r\n1\r\n0\r\nSHOW.MUR\r\n/\r\n");
    QStringList seen;
    Preferences &p = s.preferences;
    connect(&p, &Preferences::showHelpChanged, this, [&] { seen << QStringLiteral("help"); });
    connect(&p, &Preferences::splitterPortChanged, this, [&] {
        // The flags are in place when the port opens; the standard not yet.
        seen << QStringLiteral("port help=%1 standard=%2")
                    .arg(p.showHelp())
                    .arg(int(p.lineStandard()));
    });
    connect(&p, &Preferences::lineStandardChanged, this,
            [&] { seen << QStringLiteral("standard"); });
    connect(&p, &Preferences::defaultFileNameChanged, this,
            [&] { seen << QStringLiteral("name"); });
    connect(&p, &Preferences::defaultDirectoryChanged, this,
            [&] { seen << QStringLiteral("directory"); });
    QCOMPARE(s.read(), PreferencesFile::Reading::Complete);
    QCOMPARE(seen,
             QStringList({"help", "port help=0 standard=0", "standard", "name", "directory"}));
}

// The columns after the message hold what is in force once reading has stopped: the file's values
// for lines before the bad one, the start values from there on.
void TestPreferences::stopsAtTheFirstBadLine_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("help");
    QTest::addColumn<int>("com");
    QTest::addColumn<Preferences::LineStandard>("standard");
    QTest::addColumn<QString>("name");
    const QString mask = QStringLiteral("*.mur;*.seq");
    QTest::newRow("flags not a number") << QByteArray("x\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
                                        << "'x' is not a valid integer value" << true << 0
                                        << Preferences::LineStandard::Pal << mask;
    // The flags line was good, so help is already off. The port stays at 0, because an empty line
    // is not taken for a number.
    QTest::newRow("port line empty")
        << QByteArray("0\r\n\r\n1\r\n0\r\nSHOW.MUR\r\nDIR\r\n") << "'' is not a valid integer value"
        << false << 0 << Preferences::LineStandard::Pal << mask;
    QTest::newRow("standard line malformed")
        << QByteArray("0\r\n0\r\n1a\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
        << "'1a' is not a valid integer value" << false << 1 << Preferences::LineStandard::Pal
        << mask;
    // Neither standard: no longer a silent NTSC that writes -1 at close.
    QTest::newRow("standard line 2")
        << QByteArray("0\r\n0\r\n2\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
        << "Line 3 of the setup file is '2', not 0 for 625 (PAL) or 1 for 525 (NTSC)" << false << 1
        << Preferences::LineStandard::Pal << mask;
    QTest::newRow("standard line -1")
        << QByteArray("0\r\n0\r\n-1\r\n0\r\nSHOW.MUR\r\nDIR\r\n")
        << "Line 3 of the setup file is '-1', not 0 for 625 (PAL) or 1 for 525 (NTSC)" << false << 1
        << Preferences::LineStandard::Pal << mask;
    // After two lines the file is at its end. The missing third line reads as an empty one and
    // gives the same message as a line with nothing on it.
    QTest::newRow("file ends early")
        << QByteArray("0\r\n0\r\n") << "'' is not a valid integer value" << false << 1
        << Preferences::LineStandard::Pal << mask;
    // The directory is checked last, so here even the name SHOW.MUR is already in force when
    // reading stops.
    QTest::newRow("directory missing") << QByteArray("0\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\nDIR/gone\r\n")
                                       << "Cannot find the directory \"DIR/gone\"" << false << 1
                                       << Preferences::LineStandard::Ntsc << "SHOW.MUR";
    // One byte more than a line may have. The line consists of digits alone, yet the message is
    // about its length: the length is checked before the number is read.
    QTest::newRow("flags line too long")
        << QByteArray(MaxLineBytes + 1, '1') + "\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\nDIR\r\n"
        << "Line 1 of the setup file is longer than 4096 bytes" << true << 0
        << Preferences::LineStandard::Pal << mask;
    QTest::newRow("name line too long")
        << "0\r\n0\r\n1\r\n0\r\n" + QByteArray(MaxLineBytes + 1, 'n') + "\r\nDIR\r\n"
        << "Line 5 of the setup file is longer than 4096 bytes" << false << 1
        << Preferences::LineStandard::Ntsc << mask;
    // Never cut: a cut directory would be another directory, or none.
    QTest::newRow("directory line too long")
        << "0\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\nDIR/" + QByteArray(MaxLineBytes, 'd')
        << "Line 6 of the setup file is longer than 4096 bytes" << false << 1
        << Preferences::LineStandard::Ntsc << "SHOW.MUR";
    // Five lines only, so the directory is empty. It is reported as not found rather than taken to
    // mean the current directory.
    QTest::newRow("directory line empty")
        << QByteArray("0\r\n0\r\n1\r\n0\r\nSHOW.MUR\r\n") << "Cannot find the directory \"\""
        << false << 1 << Preferences::LineStandard::Ntsc << "SHOW.MUR";
}

void TestPreferences::stopsAtTheFirstBadLine()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, message);
    QFETCH(bool, help);
    QFETCH(int, com);
    QFETCH(Preferences::LineStandard, standard);
    QFETCH(QString, name);
    SetupIn s;
    // The temporary directory's path is known only now, so the rows carry DIR as a mark. It is
    // replaced in the message as well, since that quotes the path.
    setup.replace("DIR", s.dir.path().toLocal8Bit());
    message.replace(QStringLiteral("DIR"), s.dir.path());
    s.write(setup);
    // The directory is the last line of the file, so no row that stops may change it.
    const QString before = s.preferences.defaultDirectory();
    QCOMPARE(s.read(), PreferencesFile::Reading::Stopped);
    // The whole list is compared: one bad line gives one message, and no further line adds
    // another.
    QCOMPARE(s.boxes.texts(), QStringList{message});
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    // The lines before the bad one hold; nothing after it was applied.
    QCOMPARE(s.preferences.showHelp(), help);
    QCOMPARE(s.preferences.splitterPort(), com);
    QCOMPARE(s.preferences.lineStandard(), standard);
    QCOMPARE(s.preferences.defaultFileName(), name);
    QCOMPARE(s.preferences.defaultDirectory(), before);
}

void TestPreferences::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF alone") << QByteArray("\n");
    QTest::newRow("CR alone") << QByteArray("\r");
}

// A file edited on another system may end its lines with LF alone; it is
// read as six lines all the same, and written back with CR LF.
void TestPreferences::lineEnds()
{
    QFETCH(QByteArray, end);
    SetupIn s;
    const QByteArray dir = s.dir.path().toLocal8Bit();
    s.write("15" + end + "2" + end + "1" + end + "1" + end + "SHOW.MUR" + end + dir + end);
    QCOMPARE(s.read(), PreferencesFile::Reading::Complete);
    QVERIFY(s.boxes.asked.isEmpty());
    QVERIFY(s.preferences.moveWall());
    QCOMPARE(s.preferences.splitterPort(), 3);
    QCOMPARE(s.preferences.lineStandard(), Preferences::LineStandard::Ntsc);
    QCOMPARE(s.preferences.defaultFileName(), QStringLiteral("SHOW.MUR"));
    QCOMPARE(s.preferences.defaultDirectory(), s.dir.path());
    QVERIFY(s.save());
    QCOMPARE(s.written(), "15\r\n2\r\n1\r\n1\r\nSHOW.MUR\r\n" + dir + "\r\n");
}

void TestPreferences::relativeDirectoryIsKeptAbsolute()
{
    SetupIn s;
    QVERIFY(QDir(s.dir.path()).mkpath(QStringLiteral("walls/shows")));
    // The base is moved after the preferences were built from it. The relative directory in the
    // file has to be found below walls, not below the directory the test process runs in.
    QVERIFY(s.here.setPath(s.dir.filePath(QStringLiteral("walls"))));
    s.write("14\r\n-1\r\n0\r\n0\r\nLOOP.SEQ\r\nshows/../shows\r\n");
    const PreferencesFile::Reading reading = s.read();
    QCOMPARE(reading, PreferencesFile::Reading::Complete);
    // Compared in canonical form, because the temporary directory itself may be reached through a
    // symbolic link.
    const QString shows = QDir(s.dir.path()).canonicalPath() + QStringLiteral("/walls/shows");
    QCOMPARE(QDir(s.preferences.defaultDirectory()).canonicalPath(), shows);
    QVERIFY(QDir::isAbsolutePath(s.preferences.defaultDirectory()));
    // shows/../shows has to be reduced to shows before it is kept, not merely put behind the base.
    QVERIFY(!s.preferences.defaultDirectory().contains(QStringLiteral("..")));
    QCOMPARE(QFileInfo(s.preferences.defaultFilePath()).absolutePath(),
             s.preferences.defaultDirectory());
}

void TestPreferences::writesTheSixLines()
{
    SetupIn s;
    Preferences &p = s.preferences;
    p.setMoveWall(true);
    p.setShowHelp(false);
    p.setSplitterPort(4);
    p.setLineStandard(Preferences::LineStandard::Ntsc);
    // The display type lasts one run only.
    p.setDisplayType(Preferences::DisplayType::KeypadMonitors);
    p.setDefaultFileName(QStringLiteral("Show 1.mur"));
    p.setDefaultDirectory(QStringLiteral("/walls/lobby"));
    QVERIFY(s.save());
    // 13 is 1 + 4 + 8, all flags but help. COM4 is written as 3, and the display type set above
    // appears on none of the lines.
    QCOMPARE(s.written(), QByteArray("13\r\n3\r\n1\r\n1\r\nShow 1.mur\r\n/walls/lobby\r\n"));
    // Written anew: an earlier, longer file leaves nothing behind.
    p.setDefaultDirectory(QStringLiteral("/"));
    QVERIFY(s.save());
    QCOMPARE(s.written(), QByteArray("13\r\n3\r\n1\r\n1\r\nShow 1.mur\r\n/\r\n"));
    QVERIFY(s.boxes.asked.isEmpty());
}

void TestPreferences::failedWriteIsReported()
{
    SetupIn s;
    // A file stands where the settings directory should be.
    const QString blocker = s.dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // No directory can be made at a path where a file already stands, so the write fails on any
    // account, even one that may write everywhere.
    QVERIFY(!PreferencesFile::Write(s.preferences, s.boxes, blocker + QStringLiteral("/setup")));
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Error writing setup file")});
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Warning);
    // The detail only has to be there. Its wording is not compared.
    QVERIFY(!s.boxes.asked.first().detail.isEmpty());
    QVERIFY(QFileInfo(blocker).isFile());
}

namespace {

// A directory whose absolute path is `length` bytes long, made below `base`
// in steps of at most 200 bytes (a file system takes 255 per name).
QString MakeDirectoryOfLength(const QString &base, int length)
{
    // The length is counted in characters, which equals bytes only while base is plain ASCII; the
    // caller checks the byte length of the result.
    QString path = base;
    while (path.size() < length) {
        // From a base of 20 to a length of 300: left is 279, so the step is 200 and the path grows
        // to 221 with its slash. Then left is 78, taken whole, and the path is 300 long.
        const int left = length - int(path.size()) - 1; // for the slash
        // Leave room for one more step of at least two bytes.
        const int step = left > 200 ? qMin(200, left - 2) : left;
        path += QLatin1Char('/') + QString(step, QLatin1Char('d'));
    }
    // All levels are made in one call. On failure the empty string is returned, which fails the
    // caller's length check.
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

void TestPreferences::longDirectoryRoundTrip_data()
{
    QTest::addColumn<int>("length");
    // 300 bytes is more than a single name may have, and 4000 is close below the 4096 a line may
    // have. Both have to pass through the file uncut.
    QTest::newRow("300 bytes") << 300;
    QTest::newRow("4000 bytes") << 4000;
}

void TestPreferences::longDirectoryRoundTrip()
{
    QFETCH(int, length);
    SetupIn s;
    const QString directory = MakeDirectoryOfLength(s.dir.path(), length);
    QCOMPARE(directory.toLocal8Bit().size(), length);
    QVERIFY(QFileInfo(directory).isDir());
    s.preferences.setDefaultFileName(QStringLiteral("SHOW.MUR"));
    s.preferences.setDefaultDirectory(directory);
    QVERIFY(s.save());
    QVERIFY(s.written().endsWith("\r\nSHOW.MUR\r\n" + directory.toLocal8Bit() + "\r\n"));

    // A second set with preferences of its own, so the values can only have come from the file. s
    // has to stay alive meanwhile: the long directory lies inside its temporary directory, and
    // reading checks that it exists.
    SetupIn next;
    next.write(s.written());
    QCOMPARE(next.read(), PreferencesFile::Reading::Complete);
    QVERIFY(next.boxes.asked.isEmpty());
    QCOMPARE(next.preferences.defaultDirectory(), directory);
    QCOMPARE(next.preferences.defaultFileName(), QStringLiteral("SHOW.MUR"));
}

void TestPreferences::nameTooLongToReadBackIsNotWritten()
{
    SetupIn s;
    s.write("old\r\n");
    // The slash and 4096 letters make 4097 bytes, one too many. The setter takes it although no
    // such directory exists; the limit is applied on saving.
    s.preferences.setDefaultDirectory(QLatin1Char('/') + QString(MaxLineBytes, QLatin1Char('d')));
    QVERIFY(!s.save());
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Error writing setup file")});
    QCOMPARE(s.boxes.asked.first().kind, MessageBoxes::Kind::Warning);
    // The old content is still there, so the length is checked before the file is emptied for
    // writing. A line that could not be read back would otherwise cost the operator the whole
    // file.
    QCOMPARE(s.written(), QByteArray("old\r\n"));
}

// A default directory whose bytes are not UTF-8 is written back as them.
void TestPreferences::directoryKeepsItsBytes()
{
    // Works on SetupFile directly, without a Preferences or a file. The byte E9 with no
    // continuation bytes after it is not valid UTF-8, so decoding it as such and encoding it again
    // would change it.
    const SetupFile::Lines read
        = SetupFile::ReadLines("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n/shows/caf\xE9\r\n");
    QCOMPARE(read.lines.size(), 6);
    SetupFile::Values values;
    values.flags = 14;
    values.serial = 0;
    values.defaultName = read.lines.at(4);
    values.defaultDirectory = read.lines.at(5);
    QCOMPARE(SetupFile::Format(values),
             QByteArray("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n/shows/caf\xE9\r\n"));
}

void TestPreferences::runPortIsUsedAndTheStoredOneKept_data()
{
    QTest::addColumn<QByteArray>("storedLine");
    QTest::addColumn<int>("runPort");
    // The operator's choice on the SetUp page after the start, -1 for none made.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QByteArray>("writtenLine");
    // The file's 1 is COM2. The run uses COM3, yet the save writes the 1 back.
    QTest::newRow("COM2 stored, COM3 for the run") << QByteArray("1") << 3 << -1 << QByteArray("1");
    QTest::newRow("no port stored") << QByteArray("-1") << 1 << -1 << QByteArray("-1");
    QTest::newRow("the run's port is the stored one")
        << QByteArray("2") << 3 << -1 << QByteArray("2");
    // A choice by the operator replaces the stored port: COM4 is written as 3, and none in the
    // next row as -1.
    QTest::newRow("operator chooses COM4") << QByteArray("1") << 3 << 4 << QByteArray("3");
    QTest::newRow("operator chooses none") << QByteArray("1") << 3 << 0 << QByteArray("-1");
    // The SetUp page shows the chosen port again: no choice of the operator's.
    QTest::newRow("the run's port chosen again") << QByteArray("1") << 3 << 3 << QByteArray("1");
    QTest::newRow("no run port: the file's port") << QByteArray("1") << 0 << -1 << QByteArray("1");
}

void TestPreferences::runPortIsUsedAndTheStoredOneKept()
{
    QFETCH(QByteArray, storedLine);
    QFETCH(int, runPort);
    QFETCH(int, chosen);
    QFETCH(QByteArray, writtenLine);
    SetupIn s;
    s.write("14\r\n" + storedLine + "\r\n0\r\n0\r\n*.mur;*.seq\r\n/\r\n");
    Preferences &p = s.preferences;
    // Has to come before the read. Set later, it would find the stored port already announced, and
    // a listener would have opened it.
    p.setRunPort(runPort);
    QSignalSpy changed(&p, &Preferences::splitterPortChanged);
    QCOMPARE(s.read(), PreferencesFile::Reading::Complete);
    // The run's port waits until the file's port line is reached and takes its place there; after
    // the read nothing is left pending.
    QVERIFY(!p.runPortWaiting());
    // From the file's count to the port number: "1" is COM2, "-1" is 0 for none.
    const int stored = storedLine.toInt() + 1;
    const int used = runPort != 0 ? runPort : stored;
    QCOMPARE(p.splitterPort(), used);
    // The stored port is never asked for, so it is never opened.
    QList<int> asked;
    for (const QList<QVariant> &signal : changed)
        asked << signal.first().toInt();
    // One signal, carrying the port in use. A list with the stored port first and the run's port
    // second would mean that two ports were opened in turn.
    QCOMPARE(asked, used == 0 ? QList<int>{} : QList<int>{used});
    // 0 is a real choice, none, so only -1 skips the call. It goes through chooseSplitterPort,
    // which counts as the operator's decision and so can change what is saved.
    if (chosen >= 0)
        p.chooseSplitterPort(chosen);
    QVERIFY(s.save());
    QCOMPARE(s.written(), "14\r\n" + writtenLine + "\r\n0\r\n0\r\n*.mur;*.seq\r\n/\r\n");
}

// Makes a QCoreApplication without a GUI, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
