/*
 * Exercises the link through a recording backend and scripted message boxes: opening and switching
 * ports, losing and regaining them, changing the rate, and telling watchers about writes. A test
 * sets how the backend behaves, acts on the link, then reads what the backend received, which
 * boxes were asked and which signals came. Tests of retries and connections run on real time and
 * need the event loop, while the paced batch test moves its own clock. The link's state, its
 * current port and its count of unsent bytes are checked separately because they can disagree: a
 * failed open leaves a port named with nothing open.
 */
#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What a watcher is told, in order: "(" and ")" around a run, "q" and "s"
// with the write's number, and each write queued.
struct TellingWatcher : LineWatcher
{
    // One list for every kind of event, so that order across kinds can be checked; the lists of
    // writes below keep order only within their own kind.
    QStringList told;
    QList<LineWrite> queued;
    QList<LineWrite> sent;
    void writeQueued(const LineWrite &w) override
    {
        told << QStringLiteral("q%1").arg(w.id);
        queued << w;
    }
    void writeSent(const LineWrite &w) override
    {
        told << QStringLiteral("s%1").arg(w.id);
        sent << w;
    }
    // The reason for the drop is left out, as the tests here look only at runs and at queued and
    // sent writes.
    void writeDropped(const LineWrite &w, LineWrite::Drop) override
    {
        told << QStringLiteral("d%1").arg(w.id);
    }
    void runBegins() override { told << QStringLiteral("("); }
    void runEnds() override { told << QStringLiteral(")"); }
};

// Three frames for device 3, handed over as one batch. Each is added with the device it is for and
// what it sets, and each becomes a write of its own, so a group that goes out counts as 3.
FrameBatch Group()
{
    FrameBatch batch;
    batch.add(Frames::SelectDevice(3), 3, FrameBatch::Sets::Selection);
    batch.add(Frames::Recall(9), 3, FrameBatch::Sets::Recall, 9);
    batch.add(Frames::Execute(), 3, FrameBatch::Sets::Execute);
    return batch;
}

} // namespace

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
    void networkLineKeepsItsQueueWhileAway();
    void rateChangedOnTheOpenLine_data();
    void rateChangedOnTheOpenLine();
    void gateMutesABatch();
    void watchersSeeEachFrameOfABatch_data();
    void watchersSeeEachFrameOfABatch();
};

void TestLink::openAndSwitch()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    QCOMPARE(link.currentPort, quint8(0));
    link.openSplitterPort(1);
    QCOMPARE(link.currentPort, quint8(1));
    QCOMPARE(backend.openPort, 1);
    QCOMPARE(backend.openBaud, 9600);
    // Switches without closing first: the link moves to the new port by itself and asks nothing.
    link.openSplitterPort(2);
    QCOMPARE(link.currentPort, quint8(2));
    QCOMPARE(backend.openPort, 2);
    QVERIFY(boxes.asked.isEmpty());
}

void TestLink::failedOpenKeepsCurrentPort()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    // Only port 3 refuses, so port 1 opens first and there is a good port to fall back on in name.
    backend.failing = {3};
    link.openSplitterPort(1);
    link.openSplitterPort(3);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QCOMPARE(boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QVERIFY(boxes.asked.first().detail.contains(QStringLiteral("/dev/test3")));
    // The last good port is still named, but nothing is open.
    QCOMPARE(link.currentPort, quint8(1));
    QVERIFY(!link.isOpen());
    // Text sent now must not reach the old port merely because currentPort still says 1; isOpen()
    // is what tells whether a line is there.
    link.sendText("x");
    QVERIFY(backend.writes.isEmpty());
}

void TestLink::portZeroClosesQuietly()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    link.openSplitterPort(2);
    link.openSplitterPort(0);
    // Choosing 0 clears the current port, unlike a failed open, which keeps the last good one.
    QCOMPARE(link.currentPort, quint8(0));
    QVERIFY(!link.isOpen());
    QVERIFY(boxes.asked.isEmpty());
    // Still the single open of port 2: port 0 is handled as a close and never reaches the backend
    // as an open.
    QCOMPARE(backend.opens, 1);
}

void TestLink::ratesAndNames_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");
    // An empty error means that no box may be asked.
    QTest::addColumn<QString>("error");
    QTest::newRow("cubes at 4800") << "4800" << 2 << 4800 << QString();
    QTest::newRow("19200") << "19200" << 1 << 19200 << QString();
    QTest::newRow("COM9 is the last name") << "9600" << 9 << 9600 << QString();
    // The rate comes as text, so it may not be a number. Then nothing opens, baud() gives 0, and
    // the box is the same as for a port that fails.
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
    link.openPortAtBaud(rate, port);
    QCOMPARE(link.baud(), baud);
    QCOMPARE(boxes.texts(), error.isEmpty() ? QStringList() : QStringList{error});
}

// Writing without a port is silent, unlike opening one that fails: no box for either text or
// frames.
void TestLink::noPortDropsEverything()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    link.sendText("cube");
    link.sendFrame(QByteArray::fromHex("8141"));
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
    // Neither the rate nor the holder is the splitters' usual one, so a reopening that fell back
    // to 9600 or to the splitters would show below.
    link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    // Set before the loss, so that the first retry is certain to fail.
    backend.failing = {1};
    backend.lose(QStringLiteral("/dev/ttyUSB0: the device was removed"));
    // Nobody may be there to answer a box: the line says it instead.
    QVERIFY(boxes.asked.isEmpty());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(link.state(), Link::State::Offline);
    QCOMPARE(link.offlinePort(), 1);
    QVERIFY(link.offlineReason().contains(QStringLiteral("/dev/ttyUSB0")));
    link.sendFrame(QByteArray::fromHex("8141"));
    QVERIFY(backend.writes.isEmpty());
    // The frame 81 41 is two bytes, counted as unsent and not kept for later: after the reopening
    // only the newly sent frame is written.
    QCOMPARE(link.unsentBytes(), 2);

    // Tried again every second, quietly while it fails, then opened at the
    // rate and for the holder it had.
    const int opensBefore = backend.opens;
    // The backend counts failed attempts too, so one more open shows that a retry ran. Waiting up
    // to 2500 ms leaves room for the one-second interval.
    QTRY_VERIFY_WITH_TIMEOUT(backend.opens >= opensBefore + 1, 2500);
    QCOMPARE(link.state(), Link::State::Offline);
    backend.failing.clear();
    // Runs the event loop until the next retry succeeds, since retries happen only while events
    // are handled.
    QVERIFY(restored.wait(2500));
    QCOMPARE(restored.first().first().toInt(), 1);
    QCOMPARE(link.state(), Link::State::Open);
    QCOMPARE(backend.openBaud, 4800);
    QCOMPARE(link.use(), Link::Use::Cubes);
    QVERIFY(boxes.asked.isEmpty());
    link.sendFrame(QByteArray::fromHex("8141"));
    QCOMPARE(backend.writes.size(), 1);

    // The operator's own choice ends the retrying at once.
    backend.lose(QStringLiteral("/dev/ttyUSB0: gone"));
    // Follows the loss with no events handled in between, so no retry can have reopened port 1
    // first. The count of restored stays 1 because an open by choice is not a restoration.
    link.openSplitterPort(2);
    QCOMPARE(link.state(), Link::State::Open);
    QCOMPARE(backend.openPort, 2);
    QCOMPARE(restored.count(), 1);
}

void TestLink::networkLineKeepsItsQueueWhileAway()
{
    RecordingBackend backend;
    // With connects set, opening succeeds before the far end is there. Open and able to take
    // writes are then two different things, checked apart below.
    backend.connects = true;
    backend.paced = true;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    // Without the model kept, asking further down whether the selection is known would have
    // nothing to go by.
    link.setKeepsSplitterModel(true);
    QSignalSpy lost(&link, &Link::portLost);
    QSignalSpy restored(&link, &Link::portRestored);
    link.openSplitterPort(1);
    backend.connection = QStringLiteral("Connecting to wallserver:4001");
    // Open, but nothing is handed over before the connection.
    QCOMPARE(link.state(), Link::State::Open);
    QVERIFY(!link.takesWrites());
    QCOMPARE(link.connectionText(), QStringLiteral("Connecting to wallserver:4001"));
    link.sendBatch(Group());
    QVERIFY(backend.writes.isEmpty());
    // The batch must wait in the link's own queue, where it can still be dropped or held, and not
    // in a buffer of the backend.
    QVERIFY(backend.kept.isEmpty());
    backend.connectNow();
    // No clock is set here, so the paced line sends by real time and the check has to wait for it.
    QTRY_COMPARE(backend.writes.size(), 3);
    // The first connection is not a restoration, as nothing had been lost yet.
    QCOMPARE(restored.count(), 0);

    // The connection breaks: the line is offline, what is queued waits,
    // and the splitters are not known any more.
    QVERIFY(link.splittersOnTheLine().selectionKnown());
    backend.breakConnection();
    // The splitters may have changed while the line was away, so a selection sent earlier can no
    // longer be relied on.
    QVERIFY(!link.splittersOnTheLine().selectionKnown());
    backend.connection = QStringLiteral("wallserver:4001 refused the connection, trying again"
                                        " every 2 s");
    QCOMPARE(lost.count(), 1);
    QCOMPARE(link.state(), Link::State::Offline);
    QCOMPARE(link.offlinePort(), 1);
    QCOMPARE(link.offlineReason(), backend.connection);
    QVERIFY(boxes.asked.isEmpty());
    link.sendText("cube");
    link.sendFrame(QByteArray::fromHex("8141"));
    QCOMPARE(backend.writes.size(), 3);
    // Nothing counts as unsent because the text and the frame are waiting, not dropped. A lost
    // serial port, in the test before, counts such a frame at once.
    QCOMPARE(link.unsentBytes(), 0);
    backend.connectNow();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(link.state(), Link::State::Open);
    // Three writes from the group and the two that waited make five, in the order they were sent.
    QTRY_COMPARE(backend.writes.size(), 5);
    QCOMPARE(backend.writes.mid(3), QByteArrayList({"cube", QByteArray::fromHex("8141")}));
    QCOMPARE(link.unsentBytes(), 0);

    // The operator's choice of a port ends the wait for one that is away;
    // what waited for it goes nowhere else.
    backend.breakConnection();
    link.sendText("lost");
    link.openSplitterPort(2);
    QCOMPARE(backend.openPort, 2);
    // The four bytes of "lost" were meant for port 1, so choosing port 2 drops them and counts
    // them. The writes stay at five even after the new port connects.
    QCOMPARE(link.unsentBytes(), 4);
    backend.connectNow();
    QTRY_VERIFY(link.isIdle());
    QCOMPARE(backend.writes.size(), 5);
}

// The rows are the three answers a backend can give when asked for another rate on the port
// already open.
void TestLink::rateChangedOnTheOpenLine_data()
{
    QTest::addColumn<PortBackend::RateChange>("change");
    QTest::newRow("closed and opened") << PortBackend::RateChange::Reopen;
    QTest::newRow("changed in place") << PortBackend::RateChange::Changed;
    QTest::newRow("refused") << PortBackend::RateChange::Refused;
}

void TestLink::rateChangedOnTheOpenLine()
{
    QFETCH(PortBackend::RateChange, change);
    RecordingBackend backend;
    backend.rateChange = change;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    QSignalSpy opened(&link, &Link::portOpened);
    QSignalSpy failed(&link, &Link::openFailed);
    link.openSplitterPort(1);
    QCOMPARE(backend.opens, 1);
    // The same port with only the rate changed, which makes the link ask the backend for a rate
    // change before anything else.
    link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    link.sendText("cube");
    QCOMPARE(backend.rateChanges, 1);
    switch (change) {
    case PortBackend::RateChange::Reopen:
    case PortBackend::RateChange::Changed:
        // Reopen adds a second open to the first, giving 2; a change in place leaves it at 1. The
        // link tells portOpened twice in both cases, so listeners need not know which way it went.
        QCOMPARE(backend.opens, change == PortBackend::RateChange::Reopen ? 2 : 1);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(link.baud(), 4800);
        QCOMPARE(link.use(), Link::Use::Cubes);
        QCOMPARE(backend.writes, QByteArrayList{"cube"});
        // The rate recorded with the write shows that the text waited for the change and did not
        // slip out at 9600.
        QCOMPARE(backend.writeBauds, QList<qint32>{4800});
        break;
    case PortBackend::RateChange::Refused:
        // Never sent at the wrong rate: the port is closed, as by an open
        // that failed, with the reason in the box.
        QCOMPARE(failed.count(), 1);
        QVERIFY(!link.isOpen());
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked.first().detail, QStringLiteral("this line cannot change its rate"));
        QVERIFY(backend.writes.isEmpty());
        // The four bytes of "cube", sent after the refusal had closed the port.
        QCOMPARE(link.unsentBytes(), 4);
        break;
    }
}

void TestLink::gateMutesABatch()
{
    RecordedLine line;
    line.link.openSplitterPort(1);
    TellingWatcher watcher;
    line.link.addWatcher(&watcher);
    int signalled = 0;
    // Watchers and signals are separate ways of being told, so the gate has to silence both.
    connect(&line.link, &Link::writeQueued, this, [&] { ++signalled; });
    line.link.serialEnabled = false;
    line.link.sendBatch(Group());
    // A full refresh is its own kind of batch and must be held by the gate like an ordinary one.
    FrameBatch refresh = FrameBatch::fullRefresh({3});
    refresh.add(Frames::SelectDevice(3), 3, FrameBatch::Sets::Selection);
    line.link.sendBatch(refresh);
    QVERIFY(line.backend.writes.isEmpty());
    QVERIFY(watcher.queued.isEmpty());
    QCOMPARE(signalled, 0);

    line.link.serialEnabled = true;
    line.link.sendBatch(Group());
    // Just the second group: batches sent while the gate was shut are gone, not saved until it
    // opens.
    QCOMPARE(line.backend.writes,
             (QByteArrayList{Frames::SelectDevice(3), Frames::Recall(9), Frames::Execute()}));
    QCOMPARE(signalled, 3);
    // The link keeps a plain pointer, and the watcher, declared after the line, is destroyed
    // first, so it is taken off before the scope ends.
    line.link.removeWatcher(&watcher);
}

void TestLink::watchersSeeEachFrameOfABatch_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("a line that takes everything at once") << false;
    QTest::newRow("a paced line") << true;
}

void TestLink::watchersSeeEachFrameOfABatch()
{
    QFETCH(bool, paced);
    RecordedLine line;
    qint64 now = 0;
    line.backend.paced = paced;
    // The clock moves only in the loop below, so on the paced line the time between queuing and
    // sending is under the test's control.
    line.link.setClock([&now] { return now; });
    line.link.openSplitterPort(1);
    WallModel model;
    model.createWall();
    model.createWall();
    TellingWatcher watcher;
    line.link.addWatcher(&watcher);
    QList<Link::Write> signalled;
    connect(&line.link, &Link::writeQueued, this, [&](const Link::Write &w) { signalled << w; });

    line.splitter.fullRefresh(model.devices());
    // The refresh reached the link in one call: its writes are told as one
    // run, and nothing is told outside it.
    QCOMPARE(watcher.told.first(), QStringLiteral("("));
    QCOMPARE(watcher.told.count(QStringLiteral("(")), 1);
    // Checked before the clock moves. On the paced line more writes are told as sent later, and
    // the list would then no longer end with this run.
    QCOMPARE(watcher.told.last(), QStringLiteral(")"));
    QCOMPARE(watcher.queued.size(), 2 * 42 + 2);
    // At most 6000 steps, so a line that never becomes idle fails the check after the loop instead
    // of hanging.
    for (int i = 0; i < 60 * 100 && !line.link.isIdle(); ++i) {
        now += 10'000'000;
        line.link.sendDue();
    }
    QVERIFY(line.link.isIdle());

    // One write per frame, numbered one after another, each told queued
    // and then sent with the bytes the line got, to the watcher and the
    // signal alike.
    QCOMPARE(line.backend.writes.size(), watcher.queued.size());
    QCOMPARE(watcher.sent.size(), watcher.queued.size());
    QCOMPARE(signalled.size(), watcher.queued.size());
    for (qsizetype i = 0; i < watcher.queued.size(); ++i) {
        // Only the steps between numbers matter: the first number is taken as it comes, and the
        // write at place i must be i higher.
        QCOMPARE(watcher.queued[i].id, watcher.queued[0].id + quint64(i));
        QCOMPARE(watcher.sent[i].id, watcher.queued[i].id);
        QCOMPARE(watcher.queued[i].bytes, line.backend.writes[i]);
        QCOMPARE(watcher.sent[i].bytes, line.backend.writes[i]);
        QCOMPARE(signalled[i].bytes, line.backend.writes[i]);
        QCOMPARE(watcher.sent[i].port, 1);
        QCOMPARE(watcher.sent[i].baud, 9600);
        // The list compares whole entries, so q1 is not mistaken for q10.
        QCOMPARE(watcher.told.indexOf(QStringLiteral("q%1").arg(watcher.queued[i].id))
                     < watcher.told.indexOf(QStringLiteral("s%1").arg(watcher.queued[i].id)),
                 true);
    }
    // A refresh starts by selecting device 0 and ends with the execute frame; reordering within
    // the batch would show at either end.
    QCOMPARE(line.backend.writes.first(), Frames::SelectDevice(0));
    QCOMPARE(line.backend.writes.last(), Frames::Execute());
    line.link.removeWatcher(&watcher);
}

// Needs no display, but still provides the event loop that the waits for retries, connections and
// paced sending depend on.
QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
