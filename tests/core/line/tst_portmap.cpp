/*
 * Checks how a COM number is turned into a device: first from an environment variable, then from
 * the ports file, then from a built-in default. Parsing and formatting are tested on bytes in
 * memory, and reading and saving on a file in a temporary directory that is new for each test. A
 * line gives a port either a device path or the simulated wall; a bad line costs only its own
 * port, while a file that is not regular or is too large gives an empty map and an error.
 */
#include "core/line/portmap.h"
#include "core/line/portnames.h"
#include "support/fifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls init() and cleanup() around each test function and each row of its data, so no row
// sees the files or variables of the one before.
class TestPortMap : public QObject
{
    Q_OBJECT
private slots:
    void pathsKeepTheirBytes();
    void init();
    void cleanup();
    void fileRoundTrip();
    void damagedLinesLoseOnlyTheirPort();
    void linesAreTakenInFull();
    void onlyARegularFileIsRead();
    void precedence_data();
    void precedence();
    void simulatedWallLines_data();
    void simulatedWallLines();
    void simulatedWallInTheFile();

private:
    // Owned here, made by init() and deleted by cleanup(), which also removes the directory with
    // whatever the test left in it.
    QTemporaryDir *m_dir = nullptr;
};

void TestPortMap::init()
{
    m_dir = new QTemporaryDir;
    // Must be set before the ports file is used: it decides where PortMap::Path() points, and so
    // keeps the tests away from the user's own file.
    qputenv("PANOMURA_SETUP_DIR", m_dir->path().toLocal8Bit());
    // Variables inherited from the shell that runs the tests would win over the file and change
    // the results.
    qunsetenv("PANOMURA_COM1");
    qunsetenv("PANOMURA_COM2");
}

void TestPortMap::cleanup()
{
    // The precedence rows set this one, and a failed check leaves them early, so it is cleared
    // here and not at their end.
    qunsetenv("PANOMURA_COM1");
    delete m_dir;
    m_dir = nullptr;
}

void TestPortMap::fileRoundTrip()
{
    QCOMPARE(PortMap::Path(), m_dir->filePath(QStringLiteral("ports")));
    // No file exists yet, and that must read as an empty map.
    QVERIFY(PortMap::Load().isEmpty());
    const PortMap::Map map{{1, QStringLiteral("/dev/serial/by-id/usb-Maker_UART_A1-if00-port0")},
                           {3, QStringLiteral("/dev/ttyUSB1")},
                           {9, QStringLiteral("/dev/ttyACM0")}};
    QVERIFY(PortMap::Save(map).ok());
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The lines come in the order of the port numbers, and ports without a device get no line.
    QCOMPARE(f.readAll(), QByteArray("COM1=/dev/serial/by-id/usb-Maker_UART_A1-if00-port0\n"
                                     "COM3=/dev/ttyUSB1\nCOM9=/dev/ttyACM0\n"));
    QCOMPARE(PortMap::Load(), map);
    // The settings file beside it is not touched.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("setup"))));
}

void TestPortMap::damagedLinesLoseOnlyTheirPort()
{
    const QByteArray bytes = "COM1=/dev/ttyUSB0\r\nCOM0=/dev/x\nCOM12=/dev/y\nCOMa=/dev/z\n"
                             "junk\nCOM2=\nCOM4 = /dev/w\nCOM3= /dev/ttyUSB2 \n";
    // Only two lines survive. COM0, COM12 and COMa are not ports, "COM2=" has no path, and "COM4
    // =" has a blank before the sign. Blanks around the path of COM3 are trimmed, and the carriage
    // return after COM1 is not part of its path.
    QCOMPARE(PortMap::Parse(bytes).map, PortMap::Map({{1, QStringLiteral("/dev/ttyUSB0")},
                                                      {3, QStringLiteral("/dev/ttyUSB2")}}));
}

void TestPortMap::linesAreTakenInFull()
{
    // "COM2=" is 5 bytes and the directory 20, so taking 25 off fills the line to exactly
    // MaxLineBytes. The path below is one byte longer and makes the line too long.
    const QByteArray atBound = "/dev/serial/by-path/" + QByteArray(MaxLineBytes - 25, 'p');
    const QByteArray overBound = "/dev/serial/by-path/" + QByteArray(MaxLineBytes - 24, 'p');
    QCOMPARE(("COM2=" + atBound).size(), MaxLineBytes);
    // The line at the bound ends in a carriage return that does not count towards its length, and
    // the last line has no newline but is still taken.
    const PortMap::Reading read = PortMap::Parse("COM1=/dev/ttyUSB0\nCOM2=" + atBound
                                                 + "\r\nCOM3=" + overBound + "\nCOM4=/dev/x");
    // A cut line would map its port to another device: it is skipped whole.
    QCOMPARE(read.map, PortMap::Map({{1, QStringLiteral("/dev/ttyUSB0")},
                                     {2, QString::fromLatin1(atBound)},
                                     {4, QStringLiteral("/dev/x")}}));
    QCOMPARE(read.error, QStringLiteral("Lines longer than 4096 bytes were skipped: 3"));
    QVERIFY(PortMap::Parse("COM1=/dev/ttyUSB0\n").error.isEmpty());

    // The same from the file, which names itself in the error.
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("COM3=" + overBound + "\nCOM4=/dev/x\n");
    f.close();
    const PortMap::Reading loaded = PortMap::Read(PortMap::Path());
    QCOMPARE(loaded.map, PortMap::Map({{4, QStringLiteral("/dev/x")}}));
    QVERIFY(loaded.error.startsWith(PortMap::Path()));
    // The skipped line leaves port 3 on its default, and COM n defaults to ttyS n-1, hence ttyS2.
    QCOMPARE(DevicePathForCom(3), QStringLiteral("/dev/ttyS2"));
}

void TestPortMap::onlyARegularFileIsRead()
{
    // None at all is no error.
    QCOMPARE(PortMap::Read(PortMap::Path()).error, QString());
    {
        // Opening a pipe to read can block until someone writes, so Read must refuse it without
        // opening it. The object notices whether a reader came.
        const Fifo pipe(PortMap::Path());
        QVERIFY(pipe.ok());
        const PortMap::Reading read = PortMap::Read(PortMap::Path());
        QVERIFY2(!pipe.readerWasFreed(), "the pipe was opened");
        QVERIFY(read.map.isEmpty());
        QCOMPARE(read.error, PortMap::Path() + QStringLiteral(" cannot be read"));
        // Every port keeps its default device.
        QCOMPARE(DevicePathForCom(1), QStringLiteral("/dev/ttyS0"));
        QVERIFY(!pipe.readerWasFreed());
    }
    // The name must be free again before the directory, and later the large file, can take it.
    QVERIFY(QFile::remove(PortMap::Path()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ports")));
    QVERIFY(PortMap::Load().isEmpty());
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("ports")));

    // Larger than nine names could make: not a ports file, and not cut.
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line has 10 + 4000 + 1 = 4011 bytes, within the bound for a line, so it is the total of
    // 80220 bytes, over 65536, that gets the file refused.
    for (int i = 0; i < 20; ++i)
        f.write("COM1=/dev/" + QByteArray(4000, 'x') + '\n');
    f.close();
    const PortMap::Reading large = PortMap::Read(PortMap::Path());
    QVERIFY(large.map.isEmpty());
    QCOMPARE(large.error, PortMap::Path() + QStringLiteral(" is larger than 65536 bytes"));
}

void TestPortMap::precedence_data()
{
    // An empty variable or mapping means that it is not set at all, not that it is set to an empty
    // text.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variable wins") << "/dev/pts/7"
                                   << "/dev/ttyUSB0"
                                   << "/dev/pts/7";
    QTest::newRow("map over default") << ""
                                      << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0";
    QTest::newRow("default") << ""
                             << ""
                             << "/dev/ttyS0";
}

void TestPortMap::precedence()
{
    QFETCH(QString, variable);
    QFETCH(QString, mapped);
    QFETCH(QString, expected);
    if (!variable.isEmpty())
        qputenv("PANOMURA_COM1", variable.toLocal8Bit());
    // Port 2 is mapped in each row, so the file exists even in the default row: what is tested
    // there is a missing line, not a missing file.
    PortMap::Map map{{2, QStringLiteral("/dev/ttyACM3")}};
    if (!mapped.isEmpty())
        map.insert(1, mapped);
    QVERIFY(PortMap::Save(map).ok());
    QCOMPARE(DevicePathForCom(1), expected);
    // Each port reads its own line only.
    QCOMPARE(DevicePathForCom(2), QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(DevicePathForCom(3), QStringLiteral("/dev/ttyS2"));
}

// The wall shares the map with the device paths as a reserved value, so these rows mostly guard
// the border between the two: what looks like the wall but is a path, and what is neither.
void TestPortMap::simulatedWallLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("simulated");
    QTest::addColumn<PortMap::Map>("devices");
    // A blank or a tab may stand before the word, and the line may end in a carriage return.
    QTest::newRow("beside devices")
        << QByteArray("COM1=/dev/ttyUSB0\nCOM2 simulated\nCOM3\tsimulated\r\n") << QList<int>{2, 3}
        << PortMap::Map{{1, QStringLiteral("/dev/ttyUSB0")}};
    // A device of that name is a device: only the line without "=" is the wall.
    QTest::newRow("a path named simulated")
        << QByteArray("COM1=simulated\nCOM2=/dev/simulated\n") << QList<int>{}
        << PortMap::Map{{1, QStringLiteral("simulated")}, {2, QStringLiteral("/dev/simulated")}};
    // COM1 goes from wall to device and COM2 from device to wall, so the rule is tested both ways.
    QTest::newRow("the later line wins")
        << QByteArray("COM1 simulated\nCOM1=/dev/ttyACM0\nCOM2=/dev/ttyACM1\nCOM2 simulated\n")
        << QList<int>{2} << PortMap::Map{{1, QStringLiteral("/dev/ttyACM0")}};
    // In turn: a longer word, no blank, a port that does not exist, a second word, and a capital
    // letter.
    QTest::newRow("near misses are skipped")
        << QByteArray("COM1 simulatedx\nCOM2simulated\nCOM12 simulated\nCOM3 simulated wall\n"
                      "COM4 Simulated\n")
        << QList<int>{} << PortMap::Map{};
    // A NUL cannot be in a path the system opens, and would make the
    // reserved value of the map.
    QTest::newRow("a path with a NUL")
        << (QByteArray("COM1=") + '\0' + "simulated wall\nCOM2=/dev/tty" + '\0' + "USB0\n")
        << QList<int>{} << PortMap::Map{};
}

void TestPortMap::simulatedWallLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, simulated);
    QFETCH(PortMap::Map, devices);
    const PortMap::Map map = PortMap::Parse(file).map;
    QList<int> found;
    PortMap::Map paths;
    // Sorts the map into wall ports and device paths. It runs in key order, so the ports found are
    // ascending like those expected.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (PortMap::IsSimulatedWall(it.value()))
            found << it.key();
        else
            paths.insert(it.key(), it.value());
    }
    QCOMPARE(found, simulated);
    QCOMPARE(paths, devices);
    // Written back, every line says the same again.
    QCOMPARE(PortMap::Parse(PortMap::Format(map)).map, map);
    // A reader that knows only "COMn=path" lines skips the wall's lines:
    // none of them has "=" where a port's line has it.
    for (const QByteArray &line : PortMap::Format(map).split('\n')) {
        // Index 4 is the character after "COM" and the digit. The size test keeps the index in
        // range and passes over the empty piece that split() leaves after the last newline.
        if (line.size() > 4 && line[4] != '=')
            QVERIFY2(line.endsWith(" simulated"), line.constData());
    }
}

void TestPortMap::simulatedWallInTheFile()
{
    QVERIFY(
        PortMap::Save({{2, PortMap::SimulatedWall()}, {3, QStringLiteral("/dev/ttyUSB1")}}).ok());
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("COM2 simulated\nCOM3=/dev/ttyUSB1\n"));
    QVERIFY(IsSimulatedCom(2));
    QCOMPARE(DeviceNameForCom(2), QStringLiteral("Simulated wall"));
    QVERIFY(!IsSimulatedCom(3));
    QCOMPARE(DeviceNameForCom(3), QStringLiteral("/dev/ttyUSB1"));
    // A port without a line falls back to its default device, not to the wall.
    QVERIFY(!IsSimulatedCom(1));
    // A device named in the environment goes before the file.
    qputenv("PANOMURA_COM2", "/dev/pts/9");
    QVERIFY(!IsSimulatedCom(2));
    QCOMPARE(DeviceNameForCom(2), QStringLiteral("/dev/pts/9"));
    // cleanup() clears only the variable of port 1; should a check above fail first, the next
    // init() clears this one.
    qunsetenv("PANOMURA_COM2");
}

// A device path whose bytes are not UTF-8 is kept as those bytes.
void TestPortMap::pathsKeepTheirBytes()
{
    // The byte E9 followed by "-" is not valid UTF-8. Decoded as such it would become a
    // replacement character, and the path written back would name another file.
    const QByteArray file("COM1=/dev/serial/by-id/usb-caf\xE9-port0\n");
    const PortMap::Reading read = PortMap::Parse(file);
    QCOMPARE(read.map.size(), 1);
    QCOMPARE(PortMap::Format(read.map), file);
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
