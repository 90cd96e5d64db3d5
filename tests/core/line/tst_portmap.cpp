#include "core/line/portmap.h"
#include "core/line/portnames.h"
#include "support/fifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestPortMap::init()
{
    m_dir = new QTemporaryDir;
    qputenv("PANOMURA_SETUP_DIR", m_dir->path().toLocal8Bit());
    qunsetenv("PANOMURA_COM1");
    qunsetenv("PANOMURA_COM2");
}

void TestPortMap::cleanup()
{
    qunsetenv("PANOMURA_COM1");
    delete m_dir;
    m_dir = nullptr;
}

void TestPortMap::fileRoundTrip()
{
    QCOMPARE(PortMap::Path(), m_dir->filePath(QStringLiteral("ports")));
    QVERIFY(PortMap::Load().isEmpty());
    const PortMap::Map map{{1, QStringLiteral("/dev/serial/by-id/usb-Maker_UART_A1-if00-port0")},
                           {3, QStringLiteral("/dev/ttyUSB1")},
                           {9, QStringLiteral("/dev/ttyACM0")}};
    QVERIFY(PortMap::Save(map).ok());
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::ReadOnly));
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
    QCOMPARE(PortMap::Parse(bytes).map, PortMap::Map({{1, QStringLiteral("/dev/ttyUSB0")},
                                                      {3, QStringLiteral("/dev/ttyUSB2")}}));
}

void TestPortMap::linesAreTakenInFull()
{
    const QByteArray atBound = "/dev/serial/by-path/" + QByteArray(MaxLineBytes - 25, 'p');
    const QByteArray overBound = "/dev/serial/by-path/" + QByteArray(MaxLineBytes - 24, 'p');
    QCOMPARE(("COM2=" + atBound).size(), MaxLineBytes);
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
    QCOMPARE(DevicePathForCom(3), QStringLiteral("/dev/ttyS2"));
}

void TestPortMap::onlyARegularFileIsRead()
{
    // None at all is no error.
    QCOMPARE(PortMap::Read(PortMap::Path()).error, QString());
    {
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
    QVERIFY(QFile::remove(PortMap::Path()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ports")));
    QVERIFY(PortMap::Load().isEmpty());
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("ports")));

    // Larger than nine names could make: not a ports file, and not cut.
    QFile f(PortMap::Path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 20; ++i)
        f.write("COM1=/dev/" + QByteArray(4000, 'x') + '\n');
    f.close();
    const PortMap::Reading large = PortMap::Read(PortMap::Path());
    QVERIFY(large.map.isEmpty());
    QCOMPARE(large.error, PortMap::Path() + QStringLiteral(" is larger than 65536 bytes"));
}

void TestPortMap::precedence_data()
{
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
    PortMap::Map map{{2, QStringLiteral("/dev/ttyACM3")}};
    if (!mapped.isEmpty())
        map.insert(1, mapped);
    QVERIFY(PortMap::Save(map).ok());
    QCOMPARE(DevicePathForCom(1), expected);
    // Each port reads its own line only.
    QCOMPARE(DevicePathForCom(2), QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(DevicePathForCom(3), QStringLiteral("/dev/ttyS2"));
}

// A device path whose bytes are not UTF-8 is kept as those bytes.
void TestPortMap::pathsKeepTheirBytes()
{
    const QByteArray file("COM1=/dev/serial/by-id/usb-caf\xE9-port0\n");
    const PortMap::Reading read = PortMap::Parse(file);
    QCOMPARE(read.map.size(), 1);
    QCOMPARE(PortMap::Format(read.map), file);
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
