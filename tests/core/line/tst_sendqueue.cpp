/*
 * Drives a link and its send queue against a recording backend, with a clock the tests move by
 * hand, and compares the exact bytes that come out. A refresh goes from the splitter into the
 * queue, and the link hands the backend only a short lead at a time, so the rest is still waiting
 * when the next call is made. Tests use that window to send a second refresh, a barrier or a
 * reopening, then run the line dry and look at what was replaced and what stayed. Two tests work
 * on SendQueue directly, without a link or a clock.
 */
#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/presets/presettable.h"
#include "core/wall/wallmodel.h"
#include "support/frameboundaries.h"
#include "support/recordedline.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <deque>

#include <functional>

namespace {

// The bytes expected for a refresh of the model as it is now. Take it before changing the model if
// the earlier state is what the line should carry.
QByteArray RefreshOf(const WallModel &model)
{
    return RefreshBytes(model.devices());
}

// What sendRecallAll(0x46) is expected to put on the line, built from single frames.
QByteArray Preset()
{
    return Frames::SelectAllDevices() + Frames::Recall(0x46) + Frames::Execute();
}

// A line at 9600 baud whose clock the test moves.
struct PacedLine : RecordedLine
{
    // In nanoseconds, as backlogNs() is. It moves only through advanceMs, so no test depends on
    // real time.
    qint64 now = 1'000'000'000;
    WallModel model;

    // The clock is a lambda holding this object's address, so a PacedLine must stay where it was
    // made. Pacing and the clock are set before the port opens, so the line is never open on real
    // time.
    explicit PacedLine(int devices = 1)
    {
        backend.paced = true;
        link.setClock([this] { return now; });
        link.openSplitterPort(1);
        for (int i = 0; i < devices; ++i)
            model.createWall();
    }
    void advanceMs(qint64 ms)
    {
        // The clock moves first, so that sendDue() already sees the new time and can hand over
        // what has come due.
        now += ms * 1'000'000;
        link.sendDue();
    }
    // The clock runs for `ms`, waking the link as its timer would.
    void runForMs(int ms)
    {
        // Steps of 10 ms, about 9.6 bytes at 9600 baud. A remainder is dropped: 25 ms would run
        // for 20.
        for (int i = 0; i < ms / 10; ++i)
            advanceMs(10);
    }
    // The line carries everything; at most `seconds` of it.
    void runDry(int seconds = 600)
    {
        // Stops as soon as the link is idle. The limit, 60,000 steps by default, makes a queue
        // that never empties fail a comparison instead of hanging the test.
        for (int i = 0; i < seconds * 100 && !link.isIdle(); ++i)
            advanceMs(10);
    }
};

// The frames of a refresh of `devices`, each setting one value to `value`,
// then select all and execute.
FrameBatch RefreshBatch(const QList<int> &devices, quint16 value)
{
    // The set tells the queue which devices this batch sets again. The frames follow the order of
    // the list, so {1, 0} and {0, 1} replace the same things but give different bytes.
    FrameBatch batch = FrameBatch::fullRefresh(QSet<int>(devices.begin(), devices.end()));
    for (int d : devices) {
        batch.add(Frames::SelectDevice(qint16(d)), d, FrameBatch::Sets::Selection);
        batch.add(Frames::RowVPos(0, value), d, FrameBatch::Sets::RowVPos);
    }
    // Marked for every device, not for the last one selected, so a later refresh replaces these
    // two frames whichever devices it sets.
    batch.add(Frames::SelectAllDevices(), FrameBatch::AllDevices, FrameBatch::Sets::Selection);
    batch.add(Frames::Execute(), FrameBatch::AllDevices, FrameBatch::Sets::Execute);
    return batch;
}

// Leaves the kind at its default, which the tests below count as a write and not as a reopening.
SendQueue::Item Write(const QByteArray &bytes, quint64 refresh, int address)
{
    SendQueue::Item item;
    item.bytes = bytes;
    item.refresh = refresh;
    item.address = address;
    return item;
}

using LineAction = std::function<void(PacedLine &)>;

} // namespace

// Lets a data table carry a function as a column, so that a row can hold the step that differs
// between cases.
Q_DECLARE_METATYPE(LineAction)

// The send queue of the link: pacing, the refreshes that replace earlier
// ones, the barriers they never cross, and reopenings in their place.
class TestSendQueue : public QObject
{
    Q_OBJECT
private slots:
    void laterRefreshesReplaceUnsentFrames();
    void barriersAreNeverCrossed_data();
    void barriersAreNeverCrossed();
    void framesOfDevicesNotSetAgainStay();
    void mutedRefreshReplacesNothing();
    void handsTheSystemOnlyTheLead();
    void reopeningWaitsForWhatCameBefore();
    void closeTellsWhatWasNotSent();
    void supersedeHandsOverWhatItDrops_data();
    void supersedeHandsOverWhatItDrops();
    void linkTellsWhatARefreshReplaced();
    void batchReplacesOnlyWhatItSetsAgain_data();
    void batchReplacesOnlyWhatItSetsAgain();
    void groupsAreBarriers_data();
    void groupsAreBarriers();
    void lastReopeningFollowsTheQueue();
    void loneSelectGoesWithTheRefreshAfterIt_data();
    void loneSelectGoesWithTheRefreshAfterIt();
};

void TestSendQueue::laterRefreshesReplaceUnsentFrames()
{
    PacedLine line(32);
    const QByteArray refresh = RefreshOf(line.model);
    // 171 bytes for each device and 4 for the closing select all and execute: 32 x 171 + 4 = 5476,
    // more than five seconds of line.
    QCOMPARE(refresh.size(), 5476);
    line.splitter.fullRefresh(line.model.devices());
    // A second of line, then four more refreshes and "M1".
    line.runForMs(1000);
    // The clock stands still here, so each refresh finds the one before it still waiting and takes
    // its place.
    for (int i = 0; i < 4; ++i)
        line.splitter.fullRefresh(line.model.devices());
    line.splitter.sendRecallAll(0x46);
    line.runDry();

    const QByteArray out = line.backend.all();
    QVERIFY(out.endsWith(refresh + Preset()));
    // Before the last refresh, only what had gone when the later ones came,
    // cut between two frames.
    const qsizetype cut = out.size() - refresh.size() - Preset().size();
    // One second carries 960 bytes. Up to 96 more may have been handed over as the lead, and the
    // frame that crosses that limit adds at most 8.
    QVERIFY2(cut >= 960 && cut <= 960 + 96 + 8, qPrintable(QString::number(cut)));
    QVERIFY(out.left(cut) == refresh.left(cut));
    // The device would misread a frame cut in two by a newer refresh, so replacing may start only
    // at a frame boundary.
    QVERIFY(WholeFramesUpTo(refresh, cut));
    // Each write is one whole frame.
    for (const QByteArray &write : line.backend.writes)
        QCOMPARE(write.size(), FrameLength(quint8(write[0])));
}

void TestSendQueue::barriersAreNeverCrossed_data()
{
    QTest::addColumn<QByteArray>("barrier");
    QTest::newRow("memory store") << Frames::StoreMemory(3);
    QTest::newRow("recall") << Frames::Recall(0x12);
    QTest::newRow("execute of a partial change") << Frames::Execute();
    // The literal is in two parts because a hex escape takes every hex digit after it: joined,
    // "\x0200" would be read as one character.
    QTest::newRow("cube text") << QByteArray("\x02"
                                             "00VMT1\x03");
}

void TestSendQueue::barriersAreNeverCrossed()
{
    QFETCH(QByteArray, barrier);
    PacedLine line(4);
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    // Cube text starts with the byte 0x02 and goes through sendText; the other rows are splitter
    // frames. Both ways must give a barrier.
    if (barrier.startsWith('\x02'))
        line.link.sendText(barrier);
    else
        line.link.sendFrame(barrier);
    // These find the barrier behind the first refresh and may replace nothing in front of it. The
    // second one still replaces the first, as no barrier lies between them.
    line.splitter.fullRefresh(line.model.devices());
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    // The first refresh is complete before the barrier; the two after it
    // are one.
    QCOMPARE(line.backend.all().toHex(' '), (refresh + barrier + refresh).toHex(' '));
}

void TestSendQueue::framesOfDevicesNotSetAgainStay()
{
    PacedLine line(3);
    const QByteArray before = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    const qsizetype sent = line.backend.all().size();
    // Less than a third has gone, so the cut lies within the first device's frames and all of the
    // third's are still waiting.
    QVERIFY(sent < before.size() / 3);
    // The third device goes; the next refresh does not set it.
    QVERIFY(line.model.removeWall(*line.model.devices().back()));
    // Two devices now. The first refresh's waiting frames for devices 0 and 1 and its closing
    // select all and execute are replaced, while device 2's are not.
    const QByteArray after = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    // Its frames of the first refresh still go, then the second refresh,
    // whose execute applies them as the first one's would have.
    const qsizetype third = before.indexOf(Frames::SelectDevice(2));
    const qsizetype tail = (Frames::SelectAllDevices() + Frames::Execute()).size();
    // From the third device's select up to the closing 4 bytes: 517 - 4 - 342 = 171 bytes.
    const QByteArray thirdsFrames = before.mid(third, before.size() - tail - third);
    QCOMPARE(line.backend.all().toHex(' '), (before.left(sent) + thirdsFrames + after).toHex(' '));
}

void TestSendQueue::mutedRefreshReplacesNothing()
{
    PacedLine line(2);
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    // Muted, the second refresh adds nothing. If it still dropped what was waiting, the first
    // would be cut short with nothing to complete it.
    line.link.serialEnabled = false;
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    QCOMPARE(line.backend.all().toHex(' '), refresh.toHex(' '));
}

void TestSendQueue::handsTheSystemOnlyTheLead()
{
    PacedLine line(64);
    line.splitter.fullRefresh(line.model.devices());
    // A tenth of a second at 960 bytes/s, and the frame that crossed it.
    QVERIFY(line.backend.all().size() >= 96);
    QVERIFY(line.backend.all().size() <= 96 + 8);
    // 64 x 171 + 4, the whole refresh: bytes already handed over still count until the clock has
    // carried them.
    QCOMPARE(line.link.backlogBytes(), qint64(10948));
    line.runForMs(1000);
    const qsizetype afterASecond = line.backend.all().size();
    QVERIFY(afterASecond >= 960 + 48 && afterASecond <= 960 + 96 + 8);

    // The driver says it still holds 500 bytes: nothing more until the
    // clock has carried them.
    line.backend.pending = 500;
    // 400 ms carry 384 bytes, fewer than the 500 the driver reports, so nothing new may go.
    line.runForMs(400);
    QCOMPARE(line.backend.all().size(), afterASecond);
    line.backend.pending = 0;
    line.runForMs(100);
    QVERIFY(line.backend.all().size() > afterASecond);
    // The whole refresh takes about 11.4 s at 960 bytes/s, and 1.5 s have passed.
    QVERIFY(line.link.backlogNs() > 9'000'000'000LL);
}

void TestSendQueue::reopeningWaitsForWhatCameBefore()
{
    PacedLine line;
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    // Queued like a write: opening at once would send the rest of the refresh at 4800 baud. The
    // text after it has to wait for the new rate.
    line.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    line.link.sendText("cube");
    // The one opening so far is from the PacedLine constructor. Until the queue gets there, the
    // link reports the port and rate to come.
    QCOMPARE(line.backend.opens, 1);
    QVERIFY(line.link.isReopening(Link::Use::Cubes));
    QCOMPARE(line.link.reopeningPort(), 1);
    QCOMPARE(line.link.reopeningBaud(), 4800);

    line.runDry();
    QCOMPARE(line.backend.opens, 2);
    QVERIFY(!line.link.isReopening(Link::Use::Cubes));
    QCOMPARE(line.link.use(), Link::Use::Cubes);
    QCOMPARE(line.backend.all(), refresh + "cube");
    // Every splitter frame at 9600, the cube text at 4800.
    QCOMPARE(line.backend.writeBauds.count(9600), line.backend.writes.size() - 1);
    QCOMPARE(line.backend.writeBauds.last(), 4800);
}

void TestSendQueue::closeTellsWhatWasNotSent()
{
    PacedLine line(2);
    line.splitter.fullRefresh(line.model.devices());
    const qint64 handedOver = line.backend.all().size();
    // Bytes the driver holds are lost on closing too, so close() must add these 10 to what is
    // still in the queue.
    line.backend.pending = 10;
    QCOMPARE(line.link.close(), RefreshOf(line.model).size() - handedOver + 10);
    QVERIFY(!line.backend.isOpen());
    QVERIFY(line.link.isIdle());
}

// In the names the first digit is the refresh and the second the device, with A for every device.
void TestSendQueue::supersedeHandsOverWhatItDrops_data()
{
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<QByteArrayList>("dropped");
    QTest::addColumn<QByteArrayList>("kept");
    // Before the barrier: one write of refresh 1. After it, refresh 2's
    // writes to devices 0, 1 and 2 and to every device.
    QTest::newRow("devices 0 and 2") << QList<int>{0, 2} << QByteArrayList{"20", "22", "2A"}
                                     << QByteArrayList{"10", "barrier", "21"};
    QTest::newRow("device 1") << QList<int>{1} << QByteArrayList{"21", "2A"}
                              << QByteArrayList{"10", "barrier", "20", "22"};
    // Even when no device is set again, the write to every device is dropped.
    QTest::newRow("no device set again") << QList<int>{} << QByteArrayList{"2A"}
                                         << QByteArrayList{"10", "barrier", "20", "21", "22"};
}

void TestSendQueue::supersedeHandsOverWhatItDrops()
{
    QFETCH(QList<int>, addresses);
    QFETCH(QByteArrayList, dropped);
    QFETCH(QByteArrayList, kept);
    SendQueue queue;
    // Addressed to device 0 like "20", but in front of the barrier, so it stays even when device 0
    // is set again.
    queue.push(Write("10", 1, 0));
    queue.push(Write("barrier", SendQueue::NoRefresh, SendQueue::AllDevices));
    queue.push(Write("20", 2, 0));
    queue.push(Write("21", 2, 1));
    queue.push(Write("22", 2, 2));
    queue.push(Write("2A", 2, SendQueue::AllDevices));

    std::vector<SendQueue::Item> items;
    // Gives back the number of bytes dropped and fills items in queue order: for devices 0 and 2
    // that is "20", "22", "2A", 6 bytes.
    const qint64 bytes = queue.supersede(QSet<int>(addresses.begin(), addresses.end()), &items);
    QByteArrayList got;
    for (const SendQueue::Item &item : items)
        got << item.bytes;
    QCOMPARE(got, dropped);
    QCOMPARE(bytes, qint64(dropped.join().size()));
    QByteArrayList left;
    // Empties the queue from the front, which also shows that what was kept has not changed order.
    while (!queue.isEmpty())
        left << queue.takeFront().bytes;
    QCOMPARE(left, kept);
}

void TestSendQueue::linkTellsWhatARefreshReplaced()
{
    PacedLine line(2);
    QList<Link::Write> queued;
    QList<Link::Write> dropped;
    QList<Link::Drop> why;
    connect(&line.link, &Link::writeQueued, this, [&](const Link::Write &w) { queued << w; });
    connect(&line.link, &Link::writeDropped, this, [&](const Link::Write &w, Link::Drop d) {
        dropped << w;
        why << d;
    });
    line.splitter.fullRefresh(line.model.devices());
    const qsizetype handed = line.backend.writes.size();
    // Taken before the second refresh adds its own writes, so positions from handed up to first
    // are just those of the first refresh still waiting.
    const qsizetype first = queued.size();
    QVERIFY(handed > 0 && handed < first);
    line.splitter.fullRefresh(line.model.devices());

    // Every write of the first refresh not handed over yet, in order, with
    // its bytes and its number.
    QCOMPARE(dropped.size(), first - handed);
    QCOMPARE(why, QList<Link::Drop>(dropped.size(), Link::Drop::Superseded));
    for (qsizetype i = 0; i < dropped.size(); ++i) {
        // The number given when a write was queued comes back when it is dropped, so a listener
        // can pair the two signals.
        QCOMPARE(dropped[i].id, queued[handed + i].id);
        QCOMPARE(dropped[i].bytes.toHex(' '), queued[handed + i].bytes.toHex(' '));
    }
    QByteArray droppedBytes;
    for (const Link::Write &w : dropped)
        droppedBytes += w.bytes;
    const QByteArray refresh = RefreshOf(line.model);
    // Written and dropped bytes together make up the first refresh, with no gap and no overlap.
    QCOMPARE(droppedBytes.toHex(' '), refresh.mid(line.backend.all().size()).toHex(' '));
    line.runDry();
    QCOMPARE(line.backend.all().toHex(' '),
             (refresh.left(refresh.size() - droppedBytes.size()) + refresh).toHex(' '));
}

void TestSendQueue::batchReplacesOnlyWhatItSetsAgain_data()
{
    const FrameBatch::Sets execute = FrameBatch::Sets::Execute;
    const QByteArray first = RefreshBatch({0, 1}, 5).bytes();
    const QByteArray device0 = Frames::SelectDevice(0) + Frames::RowVPos(0, 5);
    QTest::addColumn<LineAction>("action");
    QTest::addColumn<QByteArray>("expected");
    // Device 0 is not in the new batch, so its select and row frame stay. The old select all and
    // execute go, and the new batch brings its own.
    QTest::newRow("a refresh of one of the devices")
        << LineAction([](PacedLine &l) { l.link.sendBatch(RefreshBatch({1}, 7)); })
        << device0 + RefreshBatch({1}, 7).bytes();
    QTest::newRow("a refresh of both") << LineAction([](PacedLine &l) {
        l.link.sendBatch(RefreshBatch({1, 0}, 7));
    }) << RefreshBatch({1, 0}, 7).bytes();
    // Its frames address every device, but it is not made with fullRefresh, so it replaces
    // nothing. The value is captured by copy because the lambda runs after this function has
    // returned.
    QTest::newRow("a group") << LineAction([execute](PacedLine &l) {
        FrameBatch group;
        group.add(Frames::SelectAllDevices(), FrameBatch::AllDevices, execute);
        group.add(Frames::Execute(), FrameBatch::AllDevices, execute);
        l.link.sendBatch(group);
    }) << first + Frames::SelectAllDevices() + Frames::Execute();
    // The store must save what the first batch set, so that batch has to go out whole before it.
    QTest::newRow("a barrier, then a refresh of both") << LineAction([](PacedLine &l) {
        l.link.sendFrame(Frames::StoreMemory(2));
        l.link.sendBatch(RefreshBatch({0, 1}, 7));
    }) << first + Frames::StoreMemory(2) + RefreshBatch({0, 1}, 7).bytes();
}

void TestSendQueue::batchReplacesOnlyWhatItSetsAgain()
{
    QFETCH(LineAction, action);
    QFETCH(QByteArray, expected);
    PacedLine line;
    // More than the lead of cube text first, so that nothing of the batch
    // is handed over when the next comes.
    const QByteArray text(200, 'x');
    line.link.sendText(text);
    line.link.sendBatch(RefreshBatch({0, 1}, 5));
    // Checks that the batch is still waiting in full; a frame already handed over could not be
    // replaced, and the expected bytes would be wrong.
    QCOMPARE(line.backend.all(), text);
    action(line);
    line.runDry();
    QCOMPARE(line.backend.all().toHex(' '), (text + expected).toHex(' '));
}

void TestSendQueue::groupsAreBarriers_data()
{
    QTest::addColumn<LineAction>("action");
    QTest::addColumn<QByteArray>("barrier");
    QTest::newRow("recall of every device")
        << LineAction([](PacedLine &l) { l.splitter.sendRecallAll(0x46); }) << Preset();
    // Selects each of four devices and recalls a memory on it, then selects all and executes once.
    QTest::newRow("fixed layout") << LineAction([](PacedLine &l) {
        l.splitter.sendFixedLayout(Presets::FixedLayoutOf(QStringLiteral("3x3 HiRes"))->recalls);
    }) << QByteArray::fromHex("870047 832e43 870147 833e43 870247 832e43 870347 833e43 8646 8141");
    // Changes the model as well as sending, so the refreshes after it differ from the one before.
    // The zoom is left as the model made it and is sent all the same.
    QTest::newRow("row values") << LineAction([](PacedLine &l) {
        l.model.wall(0).rows[2].verticalPosition = 300;
        l.splitter.sendRowValues(l.model.wall(0), 2);
    }) << Frames::RowVPos(2, 300) + Frames::RowVZoom(2, 0x8000);
}

void TestSendQueue::groupsAreBarriers()
{
    QFETCH(LineAction, action);
    QFETCH(QByteArray, barrier);
    PacedLine line(4);
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    action(line);
    // Taken after the action, which may have changed the model; the refresh in front of the
    // barrier keeps the earlier values.
    const QByteArray after = RefreshOf(line.model);
    line.splitter.fullRefresh(line.model.devices());
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    QCOMPARE(line.backend.all().toHex(' '), (refresh + barrier + after).toHex(' '));
}

// The last reopening is kept by its place, not looked for: after any mix of
// pushes, refreshes that replace others, takes and clears, it must be the
// one a walk from the back finds.
void TestSendQueue::lastReopeningFollowsTheQueue()
{
    SendQueue queue;
    std::deque<SendQueue::Item> mirror;
    // A fixed seed, so that a failing step can be met again.
    QRandomGenerator random(2027);
    quint64 refresh = 1;
    int nextPort = 1;
    for (int step = 0; step < 20'000; ++step) {
        const int what = random.bounded(10);
        if (what < 2) {
            SendQueue::Item reopen;
            reopen.kind = SendQueue::Item::Kind::Reopen;
            // Each reopening gets a port of its own, so the check below can tell two of them
            // apart.
            reopen.port = nextPort++;
            queue.push(reopen);
            mirror.push_back(reopen);
        } else if (what < 5) {
            // About one write in three belongs to no refresh and so acts as a barrier.
            const SendQueue::Item write
                = Write("w", random.bounded(3) ? refresh : SendQueue::NoRefresh, random.bounded(4));
            queue.push(write);
            mirror.push_back(write);
        } else if (what < 6) {
            const QSet<int> addresses{random.bounded(4)};
            queue.supersede(addresses);
            // Walks back to just behind the last reopening or write without a refresh; only what
            // lies from there on may be dropped. With a write to 2, a barrier, then writes to 2
            // and 0, superseding {2} removes only the write behind the barrier.
            auto barrier = mirror.end();
            while (barrier != mirror.begin()) {
                const SendQueue::Item &item = *std::prev(barrier);
                if (item.kind == SendQueue::Item::Kind::Reopen
                    || item.refresh == SendQueue::NoRefresh)
                    break;
                --barrier;
            }
            mirror.erase(std::remove_if(barrier, mirror.end(),
                                        [&](const SendQueue::Item &item) {
                                            return item.address == SendQueue::AllDevices
                                                   || addresses.contains(item.address);
                                        }),
                         mirror.end());
            // Later writes belong to a new refresh, as they would when a link sends the one that
            // replaced these.
            ++refresh;
        } else if (what < 9) {
            if (!mirror.empty()) {
                QCOMPARE(queue.takeFront().port, mirror.front().port);
                mirror.pop_front();
            }
        } else if (random.bounded(20) == 0) {
            // Rare, about one step in 200, so that the queue has time to grow between clears.
            queue.clear();
            mirror.clear();
        }
        const auto found = std::find_if(mirror.rbegin(), mirror.rend(), [](const auto &item) {
            return item.kind == SendQueue::Item::Kind::Reopen;
        });
        const SendQueue::Item *last = queue.lastReopening();
        // Both must agree on whether there is a reopening at all before found is dereferenced
        // below.
        QCOMPARE(last != nullptr, found != mirror.rend());
        if (last) {
            QCOMPARE(last->kind, SendQueue::Item::Kind::Reopen);
            QCOMPARE(last->port, found->port);
        }
    }
}

void TestSendQueue::loneSelectGoesWithTheRefreshAfterIt_data()
{
    QTest::addColumn<LineAction>("between");
    QTest::addColumn<bool>("dropped");
    // Another device becomes current while a refresh waits, then a drop
    // sends the next refresh.
    QTest::newRow("a select alone")
        << LineAction([](PacedLine &l) { l.splitter.sendSelectDevice(2); }) << true;
    // A run of selects is dropped as a whole, not just the last one.
    QTest::newRow("two selects alone") << LineAction([](PacedLine &l) {
        l.splitter.sendSelectDevice(2);
        l.splitter.sendSelectDevice(3);
    }) << true;
    // A group after the select is a barrier, and so the select before it stays.
    QTest::newRow("a select, then a store") << LineAction([](PacedLine &l) {
        l.splitter.sendSelectDevice(2);
        l.splitter.sendStoreMemory(1);
    }) << false;
}

void TestSendQueue::loneSelectGoesWithTheRefreshAfterIt()
{
    QFETCH(LineAction, between);
    QFETCH(bool, dropped);
    // The reference: two refreshes with nothing between them. A dropped select must leave no trace
    // against it.
    PacedLine plain(4);
    plain.splitter.fullRefresh(plain.model.devices());
    plain.splitter.fullRefresh(plain.model.devices());
    plain.runDry();

    PacedLine line(4);
    line.splitter.setSendsOnlyChanges(true);
    line.splitter.fullRefresh(line.model.devices());
    // Read before the action, to check below that part of the first refresh was still waiting when
    // the select came.
    const qsizetype lead = line.backend.all().size();
    between(line);
    line.splitter.fullRefresh(line.model.devices());
    line.runDry();
    if (dropped) {
        QCOMPARE(line.backend.all().toHex(' '), plain.backend.all().toHex(' '));
    } else {
        // The first refresh goes whole, then what came between, then the second.
        const QByteArray refresh = RefreshOf(line.model);
        QVERIFY(lead < refresh.size());
        QCOMPARE(line.backend.all().toHex(' '),
                 (refresh + Frames::SelectDevice(2) + Frames::StoreMemory(1) + refresh).toHex(' '));
    }
    // Alone at the end of the queue, it goes.
    line.splitter.sendSelectDevice(1);
    line.runDry();
    QVERIFY(line.backend.all().endsWith(Frames::SelectDevice(1)));

    // Sending full refreshes, it is a barrier, as it always was.
    PacedLine full(4);
    full.splitter.fullRefresh(full.model.devices());
    between(full);
    full.splitter.fullRefresh(full.model.devices());
    full.runDry();
    // Each row's action begins by selecting device 2, so this holds for all three: the first
    // refresh stays whole and the select follows it.
    QVERIFY(full.backend.all().startsWith(RefreshOf(full.model) + Frames::SelectDevice(2)));
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
