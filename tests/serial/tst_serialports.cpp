/*
 * Checks how serial devices are matched to names and COM numbers, using pseudo-terminals and
 * temporary directories of symbolic links in place of real adapters. The first test covers the
 * lookups by path and link; the second saves a port map, passes a hand-made device list to
 * PortListing and compares whole lines of its text.
 */
#include "core/line/portmap.h"
#include "serial/serialports.h"
#include "support/pty.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSerialPorts : public QObject
{
    Q_OBJECT
private slots:
    void stableNameResolvesLinks();
    void listingShowsWhichComEachPortIs();
};

void TestSerialPorts::stableNameResolvesLinks()
{
    Pty pty;
    // A second device with its own link makes the lookup choose by link target, not just return
    // whatever entry the directory holds.
    Pty other;
    QVERIFY(pty.ok() && other.ok());
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-Maker_UART_A1-if00-port0"));
    QVERIFY(QFile::link(pty.slavePath(), stable));
    QVERIFY(QFile::link(other.slavePath(), byId.filePath(QStringLiteral("usb-Other-if00"))));
    QCOMPARE(StableNameFor(pty.slavePath(), byId.path()), stable);
    // A device without a link and a directory that does not exist both give an empty name.
    QCOMPARE(StableNameFor(QStringLiteral("/dev/null"), byId.path()), QString());
    QCOMPARE(StableNameFor(pty.slavePath(), byId.filePath(QStringLiteral("none"))), QString());
    QVERIFY(SameDevice(stable, pty.slavePath()));
    QVERIFY(!SameDevice(stable, other.slavePath()));
    // Equal path strings are not enough: a path that does not exist is not the same device even as
    // itself.
    QVERIFY(!SameDevice(QStringLiteral("/dev/absent"), QStringLiteral("/dev/absent")));
}

void TestSerialPorts::listingShowsWhichComEachPortIs()
{
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir dir;
    qputenv("PANOMURA_SETUP_DIR", dir.path().toLocal8Bit());
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-Maker_UART_A1-if00-port0"));
    QVERIFY(QFile::link(pty.slavePath(), stable));
    // COM3 is mapped through the stable link, COM6 by hand; both reach the
    // same device, which the system lists under its own name.
    QVERIFY(PortMap::Save({{2, PortMap::SimulatedWall()}, {3, stable}, {6, pty.slavePath()}}).ok());
    // The second device has only a path, to exercise the empty fields.
    const QList<DetectedPort> detected{
        {pty.slavePath(), QStringLiteral("FT232R USB UART"), QStringLiteral("Maker"), stable},
        {QStringLiteral("/dev/ttyUSB9"), QString(), QString(), QString()}};
    const QStringList lines = PortListing(detected);
    const QString all = lines.join(QLatin1Char('\n'));
    // Both mappings end up in the last column, "COM3,COM6", although only COM6 was saved with the
    // path listed here.
    QVERIFY2(lines.contains(QStringLiteral("  %1\tFT232R USB UART\tMaker\t%2\tCOM3,COM6")
                                .arg(pty.slavePath(), stable)),
             qPrintable(all));
    // Each empty field prints as a dash, and so does the COM column when no mapping reaches the
    // device.
    QVERIFY2(lines.contains(QStringLiteral("  /dev/ttyUSB9\t-\t-\t-\t-")), qPrintable(all));
    QVERIFY2(lines.contains(QStringLiteral("  COM3\t%1\t(mapped on the SetUp page)").arg(stable)),
             qPrintable(all));
    QVERIFY2(lines.contains(
                 QStringLiteral("  COM6\t%1\t(mapped on the SetUp page)").arg(pty.slavePath())),
             qPrintable(all));
    // The simulated wall is named as such, and is there.
    QVERIFY2(lines.contains(QStringLiteral("  COM2\tSimulated wall\t(mapped on the SetUp page)")),
             qPrintable(all));
    // Unmapped ports above COM4 are not listed.
    QVERIFY(!all.contains(QStringLiteral("COM5")));
    qunsetenv("PANOMURA_SETUP_DIR");
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
