/*
 * Drives a link over a recording backend with a clock moved by hand, and compares the records the
 * collector keeps with the bytes the backend got. The collector is attached before the port opens,
 * then a test queues frames or text, and on a paced line runDry moves the clock until the queue
 * has gone. Records are addressed by a running number, with first() and end() bounding what is
 * still held. The earlier tests follow a record to its final state; the later ones use tiny
 * capacities on an unpaced line to check eviction, clearing and slot reuse.
 */
#include "core/line/frames.h"
#include "core/line/linetraffic.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"

#include <QTest>

using State = LineTraffic::State;
using Content = LineDecoder::Content;

namespace {

// A line at 9600 baud whose clock the test moves, watched from the start.
struct WatchedLine : RecordedLine
{
    qint64 now = 1'000'000'000;
    WallModel model;
    LineTraffic traffic;

    // The base class and its link are built before traffic, which takes the link. The clock is set
    // before the port opens, so no write is ever timed by the real one.
    explicit WatchedLine(bool paced = true, qsizetype capacity = LineTraffic::Capacity)
        : traffic(link, capacity)
    {
        backend.paced = paced;
        link.setClock([this] { return now; });
        link.openSplitterPort(1);
    }
    // Gives up after 60'000 steps, so a queue that never empties fails a later comparison instead
    // of hanging the test. It checks nothing itself.
    void runDry()
    {
        for (int i = 0; i < 60'000 && !link.isIdle(); ++i) {
            now += 10'000'000;
            link.sendDue();
        }
    }
    // Gives pointers into the collector, not copies, so call it after the last write. The range is
    // half open: first 7 and end 12 give five records, numbers 7 to 11.
    QList<const LineTraffic::Record *> records() const
    {
        QList<const LineTraffic::Record *> out;
        for (qint64 n = traffic.first(); n < traffic.end(); ++n)
            out << &traffic.at(n);
        return out;
    }
    // The bytes of the records in a state, joined in order.
    QByteArray bytesIn(State state) const
    {
        // Joining the bytes lets a test compare with the backend's whole stream without knowing
        // where one write ends and the next begins.
        QByteArray out;
        for (const LineTraffic::Record *r : records()) {
            if (r->state == state)
                out += r->bytes().toByteArray();
        }
        return out;
    }
};

} // namespace

// What the link tells about every write, and what the collector keeps.
class TestLineTraffic : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls the slot ending in _data first, then the test of the same name once for each row
    // it added.
    void everyWriteIsQueuedThenSent_data();
    void everyWriteIsQueuedThenSent();
    void sentIsToldBeforeTheBackendHasIt();
    void supersededFramesAreToldAsSuch();
    void droppedWrites_data();
    void droppedWrites();
    void aWriteBehindAReopeningGoesAtItsRate();
    void theRingKeepsTheNewest();
    void clearForgetsButNumberingGoesOn();
    void aSlotTakesWritesOfEverySize();
};

void TestLineTraffic::everyWriteIsQueuedThenSent_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("paced line") << true;
    QTest::newRow("line that takes everything") << false;
}

void TestLineTraffic::everyWriteIsQueuedThenSent()
{
    QFETCH(bool, paced);
    WatchedLine line(paced);
    line.model.createWall();
    line.splitter.fullRefresh(line.model.devices());
    // The literal is split because a hex escape takes every hex digit that follows: "\x0207PON"
    // would read as one escape \x0207 instead of byte 2 and the text 07PON.
    line.link.sendText(QByteArray("\x02"
                                  "07PON"
                                  "\x03"));
    line.link.sendText("5", Content::KeypadCode);
    line.runDry();

    const auto records = line.records();
    // QCOMPARE leaves the function when it fails, so equal sizes here also keep the index into
    // writes below within range.
    QCOMPARE(records.size(), line.backend.writes.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i]->bytes().toByteArray(), line.backend.writes[i]);
        QCOMPARE(records[i]->state, State::Sent);
        QCOMPARE(records[i]->port, 1);
        QCOMPARE(records[i]->baud, 9600);
        // Equal times are allowed, since an unpaced line can finish a write without the clock
        // having moved.
        QVERIFY(records[i]->doneMs >= records[i]->queuedMs);
    }
    // The refresh comes first and the two texts last. The one sent without a content argument is
    // recorded as CubeText, the default.
    QCOMPARE(records.front()->content, Content::SplitterFrame);
    QCOMPARE(records[records.size() - 2]->content, Content::CubeText);
    QCOMPARE(records.back()->content, Content::KeypadCode);
}

void TestLineTraffic::sentIsToldBeforeTheBackendHasIt()
{
    // What a log writes from writeSent holds every write that went out,
    // each before the port had it.
    WatchedLine line;
    QList<qsizetype> writesBefore;
    // Notes how many writes the backend had when each signal came. Told before the hand-over, the
    // first sees 0, the second 1, and so on, which is the i compared below.
    QObject::connect(&line.link, &Link::writeSent, &line.traffic,
                     [&](const Link::Write &) { writesBefore << line.backend.writes.size(); });
    line.model.createWall();
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    QCOMPARE(writesBefore.size(), line.backend.writes.size());
    for (qsizetype i = 0; i < writesBefore.size(); ++i)
        QCOMPARE(writesBefore[i], i);
}

void TestLineTraffic::supersededFramesAreToldAsSuch()
{
    WatchedLine line;
    for (int i = 0; i < 8; ++i)
        line.model.createWall();
    // The clock stands still between the two refreshes, so much of the first is still waiting when
    // the second arrives. Eight walls make it long enough for that.
    line.splitter.fullRefresh(line.model.devices());
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();

    // What went is exactly what the records say went, and the first
    // refresh's frames that had not gone are superseded, none left queued.
    QCOMPARE(line.bytesIn(State::Sent).toHex(' '), line.backend.all().toHex(' '));
    const QByteArray superseded = line.bytesIn(State::Superseded);
    QVERIFY(!superseded.isEmpty());
    QVERIFY(line.bytesIn(State::Queued).isEmpty());
    const QByteArray refresh = RefreshBytes(line.model.devices());
    // With a refresh of N bytes of which k had gone, N - k are superseded and k + N are sent, 2N
    // together. A frame lost or counted twice would break the sum.
    QCOMPARE(line.backend.all().size() + superseded.size(), 2 * refresh.size());
    QVERIFY(line.backend.all().endsWith(refresh));
}

using Drop = std::function<void(WatchedLine &)>;
// Makes std::function known to the meta-type system, which the test's data column uses to store
// and fetch it.
Q_DECLARE_METATYPE(Drop)

void TestLineTraffic::droppedWrites_data()
{
    QTest::addColumn<Drop>("drop");
    QTest::addColumn<State>("state");
    QTest::newRow("port lost") << Drop([](WatchedLine &l) {
        l.backend.lose(QStringLiteral("gone"));
    }) << State::PortLost;
    QTest::newRow("port closed") << Drop([](WatchedLine &l) { l.link.close(); }) << State::Closed;
}

void TestLineTraffic::droppedWrites()
{
    QFETCH(Drop, drop);
    QFETCH(State, state);
    WatchedLine line;
    for (int i = 0; i < 4; ++i)
        line.model.createWall();
    line.splitter.fullRefresh(line.model.devices());
    // Comes with the clock unmoved since the refresh, so part of it is still queued and has to be
    // dropped.
    drop(line);
    // Written while no port takes it: made, and dropped at once.
    line.link.sendText("5", Content::KeypadCode);

    const auto records = line.records();
    QCOMPARE(records.back()->state, State::NoPort);
    QCOMPARE(records.back()->bytes().toByteArray(), QByteArray("5"));
    QCOMPARE(line.bytesIn(State::Sent), line.backend.all());
    const QByteArray dropped = line.bytesIn(state);
    // Sent bytes followed by dropped ones give the refresh in its original order: the drop takes
    // the tail and leaves no gap. The "5" is in neither part, as its state is NoPort.
    QCOMPARE(line.backend.all() + dropped, RefreshBytes(line.model.devices()));
    QVERIFY(line.bytesIn(State::Queued).isEmpty());
}

void TestLineTraffic::aWriteBehindAReopeningGoesAtItsRate()
{
    WatchedLine line;
    for (int i = 0; i < 2; ++i)
        line.model.createWall();
    line.splitter.fullRefresh(line.model.devices());
    line.link.openPortAtBaud(QStringLiteral("4800"), 2, Link::Use::Cubes);
    QList<Link::Write> queued;
    // Connected after the refresh was queued, so the list holds only the text sent next.
    QObject::connect(&line.link, &Link::writeQueued, &line.traffic,
                     [&](const Link::Write &w) { queued << w; });
    line.link.sendText(QByteArray("\x02"
                                  "**PON"
                                  "\x03"));
    QCOMPARE(queued.size(), 1);
    // The write is told with the port and rate it will go out on, 2 at 4800, while record 0 keeps
    // the 9600 of the line it was made for.
    QCOMPARE(queued[0].port, 2);
    QCOMPARE(queued[0].baud, 4800);
    line.runDry();
    const LineTraffic::Record &r = line.traffic.at(line.traffic.end() - 1);
    QCOMPARE(r.state, State::Sent);
    QCOMPARE(r.port, 2);
    QCOMPARE(r.baud, 4800);
    QCOMPARE(line.traffic.at(0).baud, 9600);
}

void TestLineTraffic::theRingKeepsTheNewest()
{
    WatchedLine line(false, 5);
    QList<qint64> evicted;
    QObject::connect(&line.traffic, &LineTraffic::evicted, &line.traffic,
                     [&](qint64 first) { evicted << first; });
    for (int i = 0; i < 12; ++i)
        line.splitter.sendSelectDevice(qint16(i));
    QCOMPARE(line.traffic.first(), 7);
    QCOMPARE(line.traffic.end(), 12);
    // Writes 0 to 4 fill the ring. Write 5 pushes out number 0 and the signal carries the new
    // first, 1; twelve writes into five places make seven evictions, ending at 7.
    QCOMPARE(evicted, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    for (qint64 n = 7; n < 12; ++n) {
        QCOMPARE(line.traffic.at(n).bytes().toByteArray(), Frames::SelectDevice(qint16(n)));
        QCOMPARE(line.traffic.at(n).state, State::Sent);
    }
}

void TestLineTraffic::clearForgetsButNumberingGoesOn()
{
    WatchedLine line(false, 4);
    for (int i = 0; i < 3; ++i)
        line.splitter.sendSelectDevice(qint16(i));
    line.traffic.clear();
    QCOMPARE(line.traffic.first(), line.traffic.end());
    for (int i = 3; i < 9; ++i)
        line.splitter.sendSelectDevice(qint16(i));
    // Numbers 0 to 2 were used before the clear, so the six writes after it are 3 to 8. Four
    // places keep 5 to 8, and end() is 9.
    QCOMPARE(line.traffic.first(), 5);
    QCOMPARE(line.traffic.end(), 9);
    for (qint64 n = 5; n < 9; ++n)
        QCOMPARE(line.traffic.at(n).bytes().toByteArray(), Frames::SelectDevice(qint16(n)));
}

void TestLineTraffic::aSlotTakesWritesOfEverySize()
{
    // One slot: every write takes the place of the one before, long texts
    // and short frames in turn.
    WatchedLine line(false, 1);
    // Lengths go up and down between neighbours, so bytes left from a longer write, or room sized
    // for a shorter one, would show in the comparison.
    const QByteArrayList writes{"\x02"
                                "00PON\x03",
                                QByteArray(40, 'x'),
                                Frames::Execute(),
                                QByteArray(16, 'y'),
                                QByteArray(15, 'z'),
                                QByteArray(200, 'w'),
                                "5"};
    for (const QByteArray &bytes : writes) {
        line.link.sendText(bytes);
        const qint64 last = line.traffic.end() - 1;
        QCOMPARE(line.traffic.first(), last);
        QCOMPARE(line.traffic.at(last).bytes().toByteArray(), bytes);
    }
}

// The test class is declared in this source file, so the moc output has to be included here for
// its Q_OBJECT code to be built.
QTEST_GUILESS_MAIN(TestLineTraffic)
#include "tst_linetraffic.moc"
