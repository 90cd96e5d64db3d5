#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/frameboundaries.h"
#include "support/recordedline.h"

#include <QTest>

namespace {

QByteArray RefreshOf(const WallModel &model)
{
    return RefreshBytes(model.devices());
}

QByteArray Preset()
{
    return Frames::SelectAllDevices() + Frames::Recall(0x46) + Frames::Execute();
}

// A line at 9600 baud whose clock the test moves.
struct PacedLine : RecordedLine
{
    qint64 now = 1'000'000'000;
    WallModel model;

    explicit PacedLine(int devices = 1)
    {
        backend.paced = true;
        link.setClock([this] { return now; });
        link.OpenSplitterPort(1);
        for (int i = 0; i < devices; ++i)
            model.createWall();
    }
    void advanceMs(qint64 ms)
    {
        now += ms * 1'000'000;
        link.sendDue();
    }
    // The clock runs for `ms`, waking the link as its timer would.
    void runForMs(int ms)
    {
        for (int i = 0; i < ms / 10; ++i)
            advanceMs(10);
    }
    // The line carries everything; at most `seconds` of it.
    void runDry(int seconds = 600)
    {
        for (int i = 0; i < seconds * 100 && !link.isIdle(); ++i)
            advanceMs(10);
    }
};

} // namespace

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
};

void TestSendQueue::laterRefreshesReplaceUnsentFrames()
{
    PacedLine line(32);
    const QByteArray refresh = RefreshOf(line.model);
    QCOMPARE(refresh.size(), 5476);
    line.splitter.FullRefresh(line.model.devices());
    // A second of line, then four more refreshes and "M1".
    line.runForMs(1000);
    for (int i = 0; i < 4; ++i)
        line.splitter.FullRefresh(line.model.devices());
    line.splitter.SendRecallAll(0x46);
    line.runDry();

    const QByteArray out = line.backend.all();
    QVERIFY(out.endsWith(refresh + Preset()));
    // Before the last refresh, only what had gone when the later ones came,
    // cut between two frames.
    const qsizetype cut = out.size() - refresh.size() - Preset().size();
    QVERIFY2(cut >= 960 && cut <= 960 + 96 + 8, qPrintable(QString::number(cut)));
    QVERIFY(out.left(cut) == refresh.left(cut));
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
    QTest::newRow("cube text") << QByteArray("\x02" "00VMT1\x03");
}

void TestSendQueue::barriersAreNeverCrossed()
{
    QFETCH(QByteArray, barrier);
    PacedLine line(4);
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.FullRefresh(line.model.devices());
    if (barrier.startsWith('\x02'))
        line.link.SendText(barrier);
    else
        line.link.SendFrame(barrier);
    line.splitter.FullRefresh(line.model.devices());
    line.splitter.FullRefresh(line.model.devices());
    line.runDry();
    // The first refresh is complete before the barrier; the two after it
    // are one.
    QCOMPARE(line.backend.all().toHex(' '), (refresh + barrier + refresh).toHex(' '));
}

void TestSendQueue::framesOfDevicesNotSetAgainStay()
{
    PacedLine line(3);
    const QByteArray before = RefreshOf(line.model);
    line.splitter.FullRefresh(line.model.devices());
    const qsizetype sent = line.backend.all().size();
    QVERIFY(sent < before.size() / 3);
    // The third device goes; the next refresh does not set it.
    QVERIFY(line.model.removeWall(*line.model.devices().back()));
    const QByteArray after = RefreshOf(line.model);
    line.splitter.FullRefresh(line.model.devices());
    line.runDry();
    // Its frames of the first refresh still go, then the second refresh,
    // whose execute applies them as the first one's would have.
    const qsizetype third = before.indexOf(Frames::SelectDevice(2));
    const qsizetype tail = (Frames::SelectAllDevices() + Frames::Execute()).size();
    const QByteArray thirdsFrames = before.mid(third, before.size() - tail - third);
    QCOMPARE(line.backend.all().toHex(' '),
             (before.left(sent) + thirdsFrames + after).toHex(' '));
}

void TestSendQueue::mutedRefreshReplacesNothing()
{
    PacedLine line(2);
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.FullRefresh(line.model.devices());
    line.link.SerialEnabled = false;
    line.splitter.FullRefresh(line.model.devices());
    line.runDry();
    QCOMPARE(line.backend.all().toHex(' '), refresh.toHex(' '));
}

void TestSendQueue::handsTheSystemOnlyTheLead()
{
    PacedLine line(64);
    line.splitter.FullRefresh(line.model.devices());
    // A tenth of a second at 960 bytes/s, and the frame that crossed it.
    QVERIFY(line.backend.all().size() >= 96);
    QVERIFY(line.backend.all().size() <= 96 + 8);
    QCOMPARE(line.link.backlogBytes(), qint64(10948));
    line.runForMs(1000);
    const qsizetype afterASecond = line.backend.all().size();
    QVERIFY(afterASecond >= 960 + 48 && afterASecond <= 960 + 96 + 8);

    // The driver says it still holds 500 bytes: nothing more until the
    // clock has carried them.
    line.backend.pending = 500;
    line.runForMs(400);
    QCOMPARE(line.backend.all().size(), afterASecond);
    line.backend.pending = 0;
    line.runForMs(100);
    QVERIFY(line.backend.all().size() > afterASecond);
    QVERIFY(line.link.backlogNs() > 9'000'000'000LL);
}

void TestSendQueue::reopeningWaitsForWhatCameBefore()
{
    PacedLine line;
    const QByteArray refresh = RefreshOf(line.model);
    line.splitter.FullRefresh(line.model.devices());
    line.link.OpenPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    line.link.SendText("cube");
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
    line.splitter.FullRefresh(line.model.devices());
    const qint64 handedOver = line.backend.all().size();
    line.backend.pending = 10;
    QCOMPARE(line.link.Close(), RefreshOf(line.model).size() - handedOver + 10);
    QVERIFY(!line.backend.isOpen());
    QVERIFY(line.link.isIdle());
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
