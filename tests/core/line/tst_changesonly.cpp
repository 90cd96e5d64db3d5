#include "core/line/frames.h"
#include "core/line/linetraffic.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/line/wallhealer.h"
#include "core/simulator/simulatedwall.h"
#include "core/wall/wallmodel.h"
#include "support/frameboundaries.h"
#include "support/recordedline.h"
#include "support/shownsplitters.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// A line at 9600 baud whose clock the test moves, its splitters simulated
// from what it hands the port.
struct PacedLine : RecordedLine
{
    qint64 now = 1'000'000'000;
    SimulatedWall wall;
    qsizetype fed = 0;

    explicit PacedLine(bool changesOnly, bool paced = true)
    {
        backend.paced = paced;
        link.setClock([this] { return now; });
        link.openSplitterPort(1);
        splitter.setSendsOnlyChanges(changesOnly);
    }
    // The far end takes what went since it last looked.
    void feed()
    {
        for (; fed < backend.writes.size(); ++fed)
            wall.receive(backend.writes.at(fed), SimulatedWall::SplitterBaud);
    }
    void advanceMs(qint64 ms)
    {
        now += ms * 1'000'000;
        link.sendDue();
        feed();
    }
    void runDry()
    {
        for (int i = 0; i < 600'000 && !link.isIdle(); ++i)
            advanceMs(10);
        feed();
    }
    QByteArray sentSince(qsizetype write) const { return backend.writes.mid(write).join(); }
};

// Which splitters differ, and in what, for a failure's message.
QString Differences(const std::map<int, SplitterSettings> &a,
                    const std::map<int, SplitterSettings> &b)
{
    QStringList out;
    for (const auto &[address, x] : a) {
        const auto other = b.find(address);
        if (other == b.end()) {
            out << QStringLiteral("%1 only on the first").arg(address);
            continue;
        }
        const SplitterSettings &y = other->second;
        if (x.properties != y.properties || x.washColour != y.washColour
            || x.outputMask != y.outputMask)
            out << QStringLiteral("%1 properties").arg(address);
        for (int r = 0; r < 4; ++r) {
            if (!(x.rows[size_t(r)] == y.rows[size_t(r)]))
                out << QStringLiteral("%1 row %2").arg(address).arg(r);
        }
        for (int n = 0; n < 16; ++n) {
            if (!(x.outputs[size_t(n)] == y.outputs[size_t(n)]))
                out << QStringLiteral("%1 output %2").arg(address).arg(n);
        }
    }
    for (const auto &[address, y] : b) {
        if (!a.count(address))
            out << QStringLiteral("%1 only on the second").arg(address);
    }
    return out.join(QStringLiteral(", "));
}

QByteArray Ending()
{
    return Frames::SelectAllDevices() + Frames::Execute();
}

using Change = std::function<void(WallModel &)>;
using LineAction = std::function<void(PacedLine &, WallModel &)>;

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(LineAction)

// "Send only changes": what goes for one change, what makes the splitters
// unknown again, and that the wall always ends as a full refresh leaves it.
class TestChangesOnly : public QObject
{
    Q_OBJECT
private slots:
    void firstUpdateIsWhole();
    void oneChangeOfSixtyFourDevices_data();
    void oneChangeOfSixtyFourDevices();
    void whatMakesTheSplittersUnknown_data();
    void whatMakesTheSplittersUnknown();
    void supersededWorkIsJudgedAgain();
    void refreshStaysWhole();
    void sameAsFullRefreshesInRandomRuns();
    void quietLineHealsTheWall();
    void operatorWorkCutsTheHealing();
};

void TestChangesOnly::firstUpdateIsWhole()
{
    // Nothing is known at the start: the first update is the full refresh.
    WallModel model;
    FillDistinct(model, 64);
    PacedLine line(true, false);
    line.splitter.updateWall(model.devices());
    QCOMPARE(line.backend.all(), RefreshBytes(model.devices()));
    // The same workspace again: nothing but the ending.
    const qsizetype before = line.backend.writes.size();
    line.splitter.updateWall(model.devices());
    QCOMPARE(line.sentSince(before), Ending());
}

void TestChangesOnly::oneChangeOfSixtyFourDevices_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("one screen's position")
        << Change([](WallModel &m) { m.devices()[10]->output(6).horizontalPosition = 300; })
        << Frames::SelectDevice(10) + Frames::OutputHPos(1, 2, 300) + Ending();
    QTest::newRow("one screen's crop") << Change([](WallModel &m) {
        Monitor &screen = m.devices()[10]->output(6);
        screen.horizontalPosition = 128;
        screen.horizontalZoom = 0x4000;
    })
                                       << Frames::SelectDevice(10) + Frames::OutputHPos(1, 2, 128)
                                              + Frames::OutputHZoom(1, 2, 0x4000) + Ending();
    QTest::newRow("a row's zoom") << Change([](WallModel &m) {
        m.devices()[63]->rows[3].verticalZoom = 0x1234;
    }) << Frames::SelectDevice(63) + Frames::RowVZoom(3, 0x1234) + Ending();
    QTest::newRow("a device's wash colour")
        << Change([](WallModel &m) { m.devices()[0]->washColor = 0x07E0; })
        << Frames::SelectDevice(0) + Frames::DeviceProperties(0, 0x07E0, 0xFFFF) + Ending();
    QTest::newRow("a screen moved from one device to another")
        << Change([](WallModel &m) {
               Device &from = *m.devices()[20];
               Device &to = *m.devices()[21];
               to.output(0).horizontalPosition = from.output(15).horizontalPosition;
               to.output(0).horizontalZoom = from.output(15).horizontalZoom;
               from.output(15).horizontalPosition = 0;
               from.output(15).horizontalZoom = 0x8000;
           })
        << Frames::SelectDevice(20) + Frames::OutputHPos(3, 3, 0)
               + Frames::OutputHZoom(3, 3, 0x8000) + Frames::SelectDevice(21)
               + Frames::OutputHPos(0, 0, (20 * 7 + 15 * 3) % 512)
               + Frames::OutputHZoom(0, 0, quint16(0x2000 + 20 * 16 + 15)) + Ending();
    QTest::newRow("nothing") << Change([](WallModel &) {}) << Ending();
}

void TestChangesOnly::oneChangeOfSixtyFourDevices()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);
    WallModel model;
    FillDistinct(model, 64);
    PacedLine line(true, false);
    line.splitter.updateWall(model.devices());
    const qsizetype before = line.backend.writes.size();
    change(model);
    line.splitter.updateWall(model.devices());
    QCOMPARE(line.sentSince(before).toHex(' '), expected.toHex(' '));
    // What the splitters show is what a full refresh would have left.
    line.feed();
    QCOMPARE(ShownBy(line.wall, model.devices()),
             ShownAfter(RefreshBytes(model.devices()), model.devices()));
}

void TestChangesOnly::whatMakesTheSplittersUnknown_data()
{
    QTest::addColumn<LineAction>("action");
    // The devices the next update sends whole; the others get the change
    // of device 7 alone.
    QTest::addColumn<QList<int>>("whole");

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("a reopening of the port")
        << LineAction([](PacedLine &l, WallModel &) { l.link.openSplitterPort(1); }) << all;
    QTest::newRow("the port given to the cubes and back")
        << LineAction([](PacedLine &l, WallModel &) {
               l.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
               l.link.openSplitterPort(1);
           })
        << all;
    QTest::newRow("the port closed and opened") << LineAction([](PacedLine &l, WallModel &) {
        l.link.close();
        l.link.openSplitterPort(1);
    }) << all;
    QTest::newRow("a preset for every device")
        << LineAction([](PacedLine &l, WallModel &) { l.splitter.sendRecallAll(2); }) << all;
    QTest::newRow("a memory on devices 0 to 3") << LineAction([](PacedLine &l, WallModel &) {
        l.splitter.sendFixedLayout({46, 62, 0, 0});
    }) << QList<int>{0, 1, 2, 3};
    QTest::newRow("a store keeps what is known") << LineAction([](PacedLine &l, WallModel &) {
        l.splitter.sendSelectAllDevices();
        l.splitter.sendStoreMemory(2);
    }) << QList<int>{};
    // Muted frames never reach the splitters, so what they hold is known.
    QTest::newRow("Enable Serial Port off while it changed")
        << LineAction([](PacedLine &l, WallModel &m) {
               l.link.serialEnabled = false;
               m.devices()[7]->output(1).horizontalZoom = 0x0800;
               l.splitter.updateWall(m.devices());
               l.link.serialEnabled = true;
           })
        << QList<int>{};
}

void TestChangesOnly::whatMakesTheSplittersUnknown()
{
    QFETCH(LineAction, action);
    QFETCH(QList<int>, whole);
    WallModel model;
    FillDistinct(model, 8);
    PacedLine line(true, false);
    line.splitter.updateWall(model.devices());
    action(line, model);
    const qsizetype before = line.backend.writes.size();
    model.devices()[7]->output(1).horizontalZoom = 0x0800;
    line.splitter.updateWall(model.devices());

    QByteArray expected;
    for (const auto &d : model.devices()) {
        if (whole.contains(d->address)) {
            RecordedLine scratch;
            scratch.link.openSplitterPort(1);
            scratch.splitter.sendSelectDevice(d->address);
            scratch.splitter.sendDeviceLayout(*d);
            scratch.splitter.sendDeviceProperties(*d);
            expected += scratch.backend.all();
        } else if (d->address == 7) {
            expected += Frames::SelectDevice(7) + Frames::OutputHZoom(0, 1, 0x0800);
        }
    }
    expected += Ending();
    QCOMPARE(line.sentSince(before).toHex(' '), expected.toHex(' '));
}

void TestChangesOnly::supersededWorkIsJudgedAgain()
{
    // A change that waits in the queue, then its undo: the waiting frames
    // are dropped, and since the splitters never got them, nothing of the
    // undo needs to go.
    WallModel model;
    FillDistinct(model, 16);
    PacedLine line(true);
    line.splitter.updateWall(model.devices());
    line.runDry();
    // Something long ahead in the queue, so that the change waits.
    line.splitter.fullRefresh(model.devices());
    const quint16 was = model.devices()[2]->output(0).horizontalPosition;
    model.devices()[2]->output(0).horizontalPosition = 400;
    line.splitter.updateWall(model.devices());
    model.devices()[2]->output(0).horizontalPosition = was;
    line.splitter.updateWall(model.devices());
    line.runDry();
    QCOMPARE(ShownBy(line.wall, model.devices()),
             ShownAfter(RefreshBytes(model.devices()), model.devices()));
    QVERIFY(!line.backend.all().contains(Frames::OutputHPos(0, 0, 400)));
}

void TestChangesOnly::refreshStaysWhole()
{
    // "Refresh" is the operator's way to force the wall, changes only or not.
    WallModel model;
    FillDistinct(model, 4);
    PacedLine line(true, false);
    line.splitter.updateWall(model.devices());
    const qsizetype before = line.backend.writes.size();
    line.splitter.fullRefresh(model.devices());
    QCOMPARE(line.sentSince(before), RefreshBytes(model.devices()));
}

// The same operator's work through two lines, one sending full refreshes,
// one changes alone, each paced and each to splitters of its own: whenever
// both lines are idle, every splitter shows the same on both walls.
void TestChangesOnly::sameAsFullRefreshesInRandomRuns()
{
    bool free = false;
    const int extra = qEnvironmentVariableIntValue("PANOMURA_CHANGES_RUNS", &free);
    // PANOMURA_CHANGES_RUNS=N: N runs from a free seed; PANOMURA_CHANGES_SEED
    // again the one run a failure names.
    bool again = false;
    const auto seedAgain = quint32(qEnvironmentVariable("PANOMURA_CHANGES_SEED").toULong(&again));
    const quint32 first = again ? seedAgain : free ? QRandomGenerator::system()->generate() : 26;
    const int runs = again ? 1 : free ? extra : 200;
    const bool tell = again;
    qint64 fullBytes = 0;
    qint64 changedBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const quint32 seed = first + quint32(run);
        QRandomGenerator random(seed);
        WallModel model;
        FillDistinct(model, 1 + random.bounded(6));
        PacedLine full(false);
        PacedLine changes(true);
        const auto both = [&](const std::function<void(PacedLine &)> &f) {
            f(full);
            f(changes);
        };
        both([&](PacedLine &l) { l.splitter.updateWall(model.devices()); });
        // A pulled adapter drops what waited, wherever each line was in its
        // queue, so the two walls may differ in anything: a splitter is
        // compared again once a refresh of it has gone to both.
        std::optional<QSet<int>> settled;
        const auto settle = [&] {
            if (settled && full.link.serialEnabled) {
                for (const auto &d : model.devices())
                    settled->insert(d->address);
            }
        };
        const auto updateBoth = [&] {
            both([&](PacedLine &l) { l.splitter.updateWall(model.devices()); });
            settle();
        };
        for (int step = 0; step < 40; ++step) {
            const int what = random.bounded(100);
            if (tell)
                qInfo("step %d: %d", step, what);
            const auto &devices = model.devices();
            Device &d = *devices[size_t(random.bounded(int(devices.size())))];
            if (what < 40) {
                // A drop or a rectangle: a few values of a device or two.
                for (int k = 1 + random.bounded(3); k > 0; --k) {
                    Monitor &m = d.output(random.bounded(16));
                    m.horizontalPosition = quint16(random.bounded(512));
                    if (random.bounded(2))
                        m.horizontalZoom = quint16(random.bounded(0x8001));
                    if (random.bounded(4) == 0)
                        d.rows[size_t(random.bounded(4))].verticalPosition
                            = quint16(random.bounded(600));
                }
                updateBoth();
            } else if (what < 50) {
                // A device's properties, or a group apply over all of them.
                d.properties = quint16(random.bounded(0x200));
                d.washColor = quint16(random.generate());
                d.output(random.bounded(16)).colorFlag = random.bounded(2);
                updateBoth();
            } else if (what < 55) {
                if (devices.size() < 8)
                    model.createWall();
                updateBoth();
            } else if (what < 62) {
                const auto preset = quint8(random.bounded(8));
                both([&](PacedLine &l) { l.splitter.sendRecallAll(preset); });
            } else if (what < 65) {
                both([&](PacedLine &l) { l.splitter.sendFixedLayout({46, 62, 0, 0}); });
            } else if (what < 68) {
                both([&](PacedLine &l) { l.link.openSplitterPort(1); });
            } else if (what < 71) {
                // The adapter pulled and plugged back: what waited is lost,
                // and the line's recovery refreshes the wall whole.
                both([&](PacedLine &l) {
                    l.backend.breakDown();
                    l.link.close();
                    l.wall.restartLine();
                    l.link.openSplitterPort(1);
                    l.splitter.fullRefresh(devices);
                });
                settled = QSet<int>();
                settle();
            } else if (what < 74) {
                const bool on = random.bounded(2);
                both([&](PacedLine &l) { l.link.serialEnabled = on; });
            } else if (what < 78) {
                // Another device becomes current.
                const auto address = d.address;
                both([&](PacedLine &l) { l.splitter.sendSelectDevice(address); });
            } else if (what < 90) {
                const int ms = random.bounded(400);
                both([&](PacedLine &l) { l.advanceMs(ms); });
            } else {
                both([&](PacedLine &l) { l.runDry(); });
                {
                    auto a = ShownBy(full.wall, devices);
                    auto b = ShownBy(changes.wall, devices);
                    if (settled) {
                        std::erase_if(a,
                                      [&](const auto &s) { return !settled->contains(s.first); });
                        std::erase_if(b,
                                      [&](const auto &s) { return !settled->contains(s.first); });
                    }
                    if (a != b)
                        QFAIL(qPrintable(QStringLiteral("seed %1, step %2: the walls differ: %3")
                                             .arg(seed)
                                             .arg(step)
                                             .arg(Differences(a, b))));
                }
            }
        }
        both([&](PacedLine &l) {
            l.link.serialEnabled = true;
            l.splitter.updateWall(model.devices());
            l.runDry();
        });
        if (ShownBy(full.wall, model.devices()) != ShownBy(changes.wall, model.devices()))
            QFAIL(qPrintable(QStringLiteral("seed %1: the walls differ at the end").arg(seed)));
        QCOMPARE(ShownBy(changes.wall, model.devices()),
                 ShownAfter(RefreshBytes(model.devices()), model.devices()));
        fullBytes += full.backend.all().size();
        changedBytes += changes.backend.all().size();
    }
    // Changes alone must carry less, or there is nothing to compare.
    QVERIFY2(changedBytes < fullBytes,
             qPrintable(QStringLiteral("%1 bytes against %2").arg(changedBytes).arg(fullBytes)));
    qInfo("%d runs from seed %u: %lld bytes with changes alone, %lld with full refreshes", runs,
          first, changedBytes, fullBytes);
}

// A splitter switched off and on while changes alone are sent: once the
// line is quiet, the whole wall goes again and puts it right.
void TestChangesOnly::quietLineHealsTheWall()
{
    WallModel model;
    FillDistinct(model, 4);
    PacedLine line(true);
    WallHealer healer(line.link, line.splitter, model);
    healer.setQuietMs(20);
    healer.setEnabled(true);
    line.splitter.updateWall(model.devices());
    line.runDry();
    const auto right = ShownAfter(RefreshBytes(model.devices()), model.devices());
    QCOMPARE(ShownBy(line.wall, model.devices()), right);
    line.wall.reset();
    QVERIFY(ShownBy(line.wall, model.devices()) != right);

    const qsizetype before = line.backend.writes.size();
    QTRY_VERIFY(line.link.hasBackgroundWork());
    line.runDry();
    QCOMPARE(line.sentSince(before).toHex(' '), RefreshBytes(model.devices()).toHex(' '));
    QCOMPARE(ShownBy(line.wall, model.devices()), right);
    // And again after the next quiet spell.
    const qsizetype healed = line.backend.writes.size();
    QTRY_VERIFY(line.link.hasBackgroundWork());
    line.runDry();
    QCOMPARE(line.sentSince(healed), RefreshBytes(model.devices()));
}

void TestChangesOnly::operatorWorkCutsTheHealing()
{
    WallModel model;
    FillDistinct(model, 8);
    PacedLine line(true);
    LineTraffic traffic(line.link);
    WallHealer healer(line.link, line.splitter, model);
    healer.setQuietMs(20);
    healer.setEnabled(true);
    line.splitter.updateWall(model.devices());
    line.runDry();
    const qsizetype before = line.backend.writes.size();
    QTRY_VERIFY(line.link.hasBackgroundWork());
    line.advanceMs(300);
    // A preset: the healing stops at the end of the frame on the line.
    line.splitter.sendRecallAll(3);
    QVERIFY(!line.link.hasBackgroundWork());
    line.runDry();
    const QByteArray sent = line.sentSince(before);
    const QByteArray preset = Frames::SelectAllDevices() + Frames::Recall(3) + Frames::Execute();
    QVERIFY(sent.endsWith(preset));
    const QByteArray healing = sent.chopped(preset.size());
    const QByteArray refresh = RefreshBytes(model.devices());
    QVERIFY2(healing.size() > 0 && healing.size() < refresh.size(),
             qPrintable(QString::number(healing.size())));
    QVERIFY(refresh.startsWith(healing));
    QVERIFY(WholeFramesUpTo(refresh, healing.size()));

    // The traffic view tells the healing writes from the others.
    int sentHealing = 0;
    int droppedHealing = 0;
    for (qint64 n = traffic.first(); n < traffic.end(); ++n) {
        const LineTraffic::Record &r = traffic.at(n);
        if (!r.background)
            continue;
        const QString state = LineTraffic::stateText(r);
        if (state == QStringLiteral("sent (healing)"))
            ++sentHealing;
        else if (state == QStringLiteral("dropped: superseded (healing)"))
            ++droppedHealing;
        else
            QFAIL(qPrintable(state));
    }
    QVERIFY(sentHealing > 0);
    QVERIFY(droppedHealing > 0);
    QCOMPARE(LineTraffic::stateText(traffic.at(traffic.end() - 1)), QStringLiteral("sent"));
}

QTEST_GUILESS_MAIN(TestChangesOnly)
#include "tst_changesonly.moc"
