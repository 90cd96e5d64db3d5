/*
 * Plays a one-item show over a recording line, takes its port away, brings it back and checks what
 * goes out then. Each test clears the record once the show has started, so the bytes it reads
 * later come from after the loss. A splitter line is owed a full refresh before the item plays
 * again, a cube line is not.
 */
#include "core/line/frames.h"
#include "core/sequence/sequencerunner.h"
#include "core/startup/linerecovery.h"
#include "core/startup/programobjects.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A running show of one preset item over a recording line whose port can
// be lost and brought back.
struct Show
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    ProgramObjects objects{boxes, backend};
    // Members are constructed in the order declared: this one needs references into objects, which
    // in turn needs boxes and backend.
    LineRecovery recovery{objects.link, objects.commands, objects.sequencePlayer.runner()};

    SequenceRunner &runner() { return objects.sequencePlayer.runner(); }

    Show()
    {
        objects.model.setCurrentWall(*objects.model.createWall());
        objects.sequence.appendEntry(QStringLiteral(" PRc- M3"), QString());
    }

    // Lost, then back at the next retry.
    void loseAndBringBack(int port)
    {
        // Set before the loss is reported, so that no reopening succeeds until the port is freed
        // below.
        backend.failing = {port};
        backend.lose(QStringLiteral("/dev/ttyUSB0: the device was removed"));
        QVERIFY(runner().held());
        QVERIFY(backend.writes.isEmpty());
        backend.failing.clear();
        // Waiting turns the event loop so that the retry can come. A failed check leaves only this
        // helper, and the calling test goes on.
        QSignalSpy restored(&objects.link, &Link::portRestored);
        QVERIFY(restored.wait(2500));
    }
};

} // namespace

class TestLineRecovery : public QObject
{
    Q_OBJECT
private slots:
    void splittersGetARefreshThenTheShowGoesOn();
    void cubesGetNoRefresh();
};

void TestLineRecovery::splittersGetARefreshThenTheShowGoesOn()
{
    Show s;
    s.objects.link.openSplitterPort(1);
    s.runner().start();
    QVERIFY(s.runner().running());
    s.backend.writes.clear();
    s.loseAndBringBack(1);
    QVERIFY(!s.runner().held());
    // One device's full refresh, then the held item (M3 on every device).
    const QByteArray recall = Frames::SelectAllDevices() + Frames::Recall(18) + Frames::Execute();
    const QByteArray all = s.backend.all();
    QVERIFY(all.startsWith(Frames::SelectDevice(0)));
    QVERIFY(all.endsWith(Frames::SelectAllDevices() + Frames::Execute() + recall));
    // One refresh and one recall: neither may go out twice.
    QCOMPARE(all.count(Frames::SelectDevice(0)), 1);
    QCOMPARE(all.count(recall), 1);
}

void TestLineRecovery::cubesGetNoRefresh()
{
    Show s;
    s.objects.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    s.runner().start();
    s.backend.writes.clear();
    s.loseAndBringBack(1);
    QVERIFY(!s.runner().held());
    QVERIFY(!s.backend.all().contains(Frames::SelectDevice(0)));
}

QTEST_GUILESS_MAIN(TestLineRecovery)
#include "tst_linerecovery.moc"
