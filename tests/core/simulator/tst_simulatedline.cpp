#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/portmap.h"
#include "core/simulator/portrouter.h"
#include "core/simulator/simulation.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTemporaryDir>
#include <QTest>

// The simulated line on a clock the test moves: bytes leave one byte time
// (10 bits) after another at the open rate, and the link paces them as it
// paces a real port.
class TestSimulatedLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bytesLeaveAtTheOpenRate_data();
    void bytesLeaveAtTheOpenRate();
    void closeDropsWhatHasNotLeft();
    void fullRefreshTakesItsLineTime_data();
    void fullRefreshTakesItsLineTime();
    void routerOpensWhatThePortIsGivenTo();
    void onlyTheBackendInUseIsLost();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestSimulatedLine::init()
{
    m_dir = new QTemporaryDir;
    qputenv("PANOMURA_SETUP_DIR", m_dir->path().toLocal8Bit());
    qunsetenv("PANOMURA_COM1");
    qunsetenv("PANOMURA_COM2");
}

void TestSimulatedLine::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestSimulatedLine::bytesLeaveAtTheOpenRate_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<qint64>("byteNs");
    QTest::newRow("9600") << 9600 << qint64(1'041'666);
    QTest::newRow("4800") << 4800 << qint64(2'083'333);
    QTest::newRow("19200") << 19200 << qint64(520'833);
}

void TestSimulatedLine::bytesLeaveAtTheOpenRate()
{
    QFETCH(int, baud);
    QFETCH(qint64, byteNs);
    qint64 now = 5'000'000;
    SimulatedLine line;
    line.setClock([&now] { return now; });
    QByteArray arrived;
    connect(&line, &SimulatedLine::received, this, [&](const QByteArray &bytes, qint32 at) {
        QCOMPARE(at, baud);
        arrived += bytes;
    });
    QVERIFY(line.open(2, baud, nullptr));
    QVERIFY(line.isPaced());
    const QByteArray first = Frames::RowVPos(1, 96);
    const QByteArray second = Frames::Execute();
    line.write(first);
    line.write(second);
    QCOMPARE(line.bytesPending(), 6);

    // Just before the first byte's stop bit, nothing has arrived.
    now += byteNs - 1;
    line.deliverDue();
    QCOMPARE(arrived, QByteArray());
    now += 1;
    line.deliverDue();
    QCOMPARE(arrived, first.left(1));
    QCOMPARE(line.bytesPending(), 5);
    // Four byte times later, five bytes in all, in the order written.
    now += 4 * byteNs;
    line.deliverDue();
    QCOMPARE(arrived, (first + second).left(5));
    QCOMPARE(line.bytesPending(), 1);
    now += 10 * byteNs;
    line.deliverDue();
    QCOMPARE(arrived, first + second);
    QCOMPARE(line.bytesPending(), 0);

    // A line idle for a while starts the next write afresh, not in the past.
    now += 1'000 * byteNs;
    line.write(second);
    line.deliverDue();
    QCOMPARE(line.bytesPending(), 2);
    now += byteNs;
    line.deliverDue();
    QCOMPARE(line.bytesPending(), 1);
}

void TestSimulatedLine::closeDropsWhatHasNotLeft()
{
    qint64 now = 0;
    SimulatedLine line;
    line.setClock([&now] { return now; });
    qint64 dropped = -1;
    QByteArray arrived;
    connect(&line, &SimulatedLine::closed, this, [&](qint64 n) { dropped = n; });
    connect(&line, &SimulatedLine::received, this,
            [&](const QByteArray &bytes) { arrived += bytes; });
    QVERIFY(line.open(1, 9600, nullptr));
    line.write(Frames::SelectDevice(1));
    now += 2 * line.byteNs();
    line.deliverDue();
    line.close();
    QCOMPARE(dropped, qint64(1));
    QCOMPARE(arrived, QByteArray::fromHex("8701"));
    QVERIFY(!line.isOpen());
    QCOMPARE(line.bytesPending(), 0);
    // Nothing is taken while closed, and nothing left arrives later.
    line.write(Frames::Execute());
    now += 100 * 1'041'666;
    line.deliverDue();
    QCOMPARE(arrived, QByteArray::fromHex("8701"));
}

void TestSimulatedLine::fullRefreshTakesItsLineTime_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("baud");
    // 171 bytes a device, and 4 for select all and execute.
    QTest::newRow("64 devices at 9600") << 64 << 9600;
    QTest::newRow("3 devices at 9600") << 3 << 9600;
    QTest::newRow("8 devices at 2400") << 8 << 2400;
}

// The link hands the simulated line a tenth of a second ahead, so the
// frames reach the wall as they would reach real splitters: all of them,
// in order, and the last one after the whole refresh's line time.
void TestSimulatedLine::fullRefreshTakesItsLineTime()
{
    QFETCH(int, devices);
    QFETCH(int, baud);
    qint64 now = 0;
    SimulatedLine line;
    line.setClock([&now] { return now; });
    ScriptedBoxes boxes;
    Link link(line, boxes);
    link.setClock([&now] { return now; });
    link.openPortAtBaud(QString::number(baud), 1);
    QVERIFY(line.isOpen());

    QByteArray sent;
    QByteArray arrived;
    qint64 lastArrived = -1;
    connect(&line, &SimulatedLine::received, this, [&](const QByteArray &bytes) {
        arrived += bytes;
        lastArrived = now;
    });
    QSet<int> addresses;
    for (int a = 0; a < devices; ++a)
        addresses.insert(a);
    FrameBatch batch = FrameBatch::fullRefresh(addresses);
    for (int a = 0; a < devices; ++a) {
        QByteArrayList frames{Frames::SelectDevice(qint16(a))};
        for (int r = 0; r < 4; ++r)
            frames << Frames::RowVPos(r, quint16(a)) << Frames::RowVZoom(r, 0x8000);
        for (int n = 0; n < 16; ++n)
            frames << Frames::OutputHPos(n / 4, n % 4, quint16(n))
                   << Frames::OutputHZoom(n / 4, n % 4, 0x8000);
        frames << Frames::DeviceProperties(3, 0xF800, 0xFFFF);
        for (const QByteArray &f : frames) {
            batch.add(f, a, FrameBatch::Sets::Execute);
            sent += f;
        }
    }
    link.sendBatch(batch);
    link.sendFrame(Frames::SelectAllDevices());
    link.sendFrame(Frames::Execute());
    sent += Frames::SelectAllDevices() + Frames::Execute();
    QCOMPARE(sent.size(), devices * 171 + 4);
    // Never more than the link's lead is with the line.
    qint64 most = 0;
    while (!(link.isIdle() && line.bytesPending() == 0) && now < 100'000'000'000) {
        now += 1'000'000;
        line.deliverDue();
        link.sendDue();
        most = std::max(most, line.bytesPending());
    }
    QCOMPARE(arrived, sent);
    // No gap on the line: the last byte arrives one line time after the
    // first write (64 devices at 9600 baud: 11.4 s), seen at the next step.
    const qint64 byteNs = 10'000'000'000LL / baud;
    const qint64 lineTime = sent.size() * byteNs;
    QVERIFY2(
        lastArrived >= lineTime && lastArrived < lineTime + 1'000'000,
        qPrintable(QStringLiteral("%1 ns for %2 ns of line time").arg(lastArrived).arg(lineTime)));
    // The lead, and at most one frame (8 bytes) handed over as it ran out.
    QVERIFY2(most * byteNs <= Link::LeadNs + 8 * byteNs, qPrintable(QString::number(most)));
}

void TestSimulatedLine::routerOpensWhatThePortIsGivenTo()
{
    RecordingBackend device;
    Simulation simulation;
    PortRouter router(device, simulation.line);
    QVERIFY(
        PortMap::Save({{2, PortMap::SimulatedWall()}, {3, QStringLiteral("/dev/ttyUSB0")}}).ok());
    struct Case
    {
        int com;
        bool simulated;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}}) {
        QVERIFY(router.open(c.com, 9600, nullptr));
        QCOMPARE(simulation.line.isOpen(), c.simulated);
        QCOMPARE(device.isOpen(), !c.simulated);
        QCOMPARE(router.isPaced(), c.simulated);
        router.write(Frames::Execute());
        QCOMPARE(router.bytesPending(), c.simulated ? 2 : 0);
        router.close();
        QVERIFY(!router.isOpen());
    }
    QCOMPARE(device.writes, QByteArrayList(2, Frames::Execute()));

    // --simulate: for this run COM1 goes to the simulated line, and the
    // ports file is left as it was.
    router.simulateForRun(1);
    QVERIFY(router.open(1, 9600, nullptr));
    QVERIFY(simulation.line.isOpen());
    QCOMPARE(PortMap::Load().value(1), QString());
    // A device for COM2 in the environment goes before the file's choice.
    qputenv("PANOMURA_COM2", "/dev/pts/4");
    QVERIFY(router.open(2, 9600, nullptr));
    QVERIFY(device.isOpen());
    QVERIFY(!simulation.line.isOpen());
}

void TestSimulatedLine::onlyTheBackendInUseIsLost()
{
    RecordingBackend device;
    SimulatedLine simulated;
    PortRouter router(device, simulated);
    router.simulateForRun(2);
    QStringList lost;
    router.setLostHandler([&lost](const QString &detail) { lost << detail; });
    QVERIFY(router.open(2, 9600, nullptr));
    // The device closed long ago says it is gone: the simulated port stays.
    device.lose(QStringLiteral("unplugged"));
    QCOMPARE(lost, QStringList());
    QVERIFY(router.isOpen());
    QVERIFY(router.open(1, 9600, nullptr));
    device.lose(QStringLiteral("unplugged"));
    QCOMPARE(lost, QStringList{QStringLiteral("unplugged")});
    QVERIFY(!router.isOpen());
}

QTEST_GUILESS_MAIN(TestSimulatedLine)
#include "tst_simulatedline.moc"
