/*
 * Checks how the link chooses, opens, loses and regains its port. A recording backend stands for
 * the system's ports and can be told to fail or to lose one, while scripted boxes collect the
 * messages an operator would see. Both are declared before the link that uses them, so they
 * outlive it. Errors on the operator's own choice must give a box; a port lost while running must
 * give only signals and state, and is retried from the event loop.
 */
#include "core/line/link.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QSignalSpy>
#include <QTest>

// The port choice and the gate, on a recording line.
class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void openAndSwitch();
    void failedOpenKeepsCurrentPort();
    void portZeroClosesQuietly();
    void ratesAndNames_data();
    void ratesAndNames();
    void noPortDropsEverything();
    void lostPortReportsOnceAndDrops();
};

void TestLink::openAndSwitch()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    QCOMPARE(link.CurrentPort, quint8(0));
    link.OpenSplitterPort(1);
    QCOMPARE(link.CurrentPort, quint8(1));
    QCOMPARE(backend.openPort, 1);
    QCOMPARE(backend.openBaud, 9600);
    // The second port is chosen without closing the first: the link itself makes the switch.
    link.OpenSplitterPort(2);
    QCOMPARE(link.CurrentPort, quint8(2));
    QCOMPARE(backend.openPort, 2);
    QVERIFY(boxes.asked.isEmpty());
}

void TestLink::failedOpenKeepsCurrentPort()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    // The backend now refuses port 3, while port 1 still opens.
    backend.failing = {3};
    link.OpenSplitterPort(1);
    link.OpenSplitterPort(3);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QCOMPARE(boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QVERIFY(boxes.asked.first().detail.contains(QStringLiteral("/dev/test3")));
    // The last good port is still named, but nothing is open.
    QCOMPARE(link.CurrentPort, quint8(1));
    QVERIFY(!link.isOpen());
    link.SendText("x");
    QVERIFY(backend.writes.isEmpty());
}

void TestLink::portZeroClosesQuietly()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    link.OpenSplitterPort(2);
    link.OpenSplitterPort(0);
    QCOMPARE(link.CurrentPort, quint8(0));
    QVERIFY(!link.isOpen());
    QVERIFY(boxes.asked.isEmpty());
    // The count stays at 1 because port 0 means no port: it closes the line and must not reach the
    // backend as an open.
    QCOMPARE(backend.opens, 1);
}

void TestLink::ratesAndNames_data()
{
    // An empty error means that no box may appear; a rate that is not a number must leave the baud
    // at 0 and give one box.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("error");
    QTest::newRow("cubes at 4800") << "4800" << 2 << 4800 << QString();
    QTest::newRow("19200") << "19200" << 1 << 19200 << QString();
    QTest::newRow("COM9 is the last name") << "9600" << 9 << 9600 << QString();
    QTest::newRow("not a rate") << "fast" << 1 << 0 << "Error Opening COM1";
}

void TestLink::ratesAndNames()
{
    QFETCH(QString, rate);
    QFETCH(int, port);
    QFETCH(int, baud);
    QFETCH(QString, error);
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    link.OpenPortAtBaud(rate, port);
    QCOMPARE(link.baud(), baud);
    QCOMPARE(boxes.texts(), error.isEmpty() ? QStringList() : QStringList{error});
}

// Sending before any port was chosen is a normal state: nothing is written, and no box is shown.
void TestLink::noPortDropsEverything()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    link.SendText("cube");
    link.SendFrame(QByteArray::fromHex("8141"));
    QVERIFY(backend.writes.isEmpty());
    QVERIFY(boxes.asked.isEmpty());
}

void TestLink::lostPortReportsOnceAndDrops()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    QSignalSpy lost(&link, &Link::portLost);
    QSignalSpy restored(&link, &Link::portRestored);
    // Neither 4800 baud nor the use is what OpenSplitterPort would set, so the checks after the
    // return prove that both were remembered.
    link.OpenPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    // Set before the loss, so that the retries fail until the test allows them.
    backend.failing = {1};
    backend.lose(QStringLiteral("/dev/ttyUSB0: the device was removed"));
    // Nobody may be there to answer a box: the line says it instead.
    QVERIFY(boxes.asked.isEmpty());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(link.state(), Link::State::Offline);
    QCOMPARE(link.offlinePort(), 1);
    QVERIFY(link.offlineReason().contains(QStringLiteral("/dev/ttyUSB0")));
    link.SendFrame(QByteArray::fromHex("8141"));
    QVERIFY(backend.writes.isEmpty());
    // The frame made of two bytes is counted as unsent, not queued for later.
    QCOMPARE(link.unsentBytes(), 2);

    // Tried again every second, quietly while it fails, then opened at the
    // rate and for the holder it had.
    const int opensBefore = backend.opens;
    // The wait runs the event loop, which the retries need. The backend counts failed attempts
    // too, so a rise shows a retry although the state stays Offline.
    QTRY_VERIFY_WITH_TIMEOUT(backend.opens >= opensBefore + 1, 2500);
    QCOMPARE(link.state(), Link::State::Offline);
    // No events run between this line and the wait, so the signal cannot come before the spy waits
    // for it.
    backend.failing.clear();
    QVERIFY(restored.wait(2500));
    QCOMPARE(restored.first().first().toInt(), 1);
    QCOMPARE(link.state(), Link::State::Open);
    QCOMPARE(backend.openBaud, 4800);
    QCOMPARE(link.use(), Link::Use::Cubes);
    QVERIFY(boxes.asked.isEmpty());
    link.SendFrame(QByteArray::fromHex("8141"));
    // One write, not two: the frame sent while offline was dropped and does not follow once the
    // port is back.
    QCOMPARE(backend.writes.size(), 1);

    // The operator's own choice ends the retrying at once.
    backend.lose(QStringLiteral("/dev/ttyUSB0: gone"));
    link.OpenSplitterPort(2);
    QCOMPARE(link.state(), Link::State::Open);
    QCOMPARE(backend.openPort, 2);
    // Still the one return from before: opening another port by hand is not reported as a restored
    // port.
    QCOMPARE(restored.count(), 1);
}

// The waits for retries need an event loop, which the core application gives without a display.
QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
