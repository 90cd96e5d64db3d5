/*
 * Drives a GroupAdjuster on a recorded line and checks three things against each other: the group
 * it holds, the monitors in the WallModel and the frames written. A value goes into the group
 * first, by takeGroup, setValue, enter or an arrow, and reaches the monitors when the group is
 * applied, which also sends a full refresh. A held arrow runs from press through its ticks to
 * release or abandonPress; ticks outside that span do nothing. The Fixture logs signals and
 * writes, so a test clears the writes before the step it wants to look at.
 */
#include "core/adjust/groupadjuster.h"
#include "core/common/shiftstate.h"
#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

// Registers the enums as meta types, through which addColumn and QFETCH pass the values of a data
// row.
Q_DECLARE_METATYPE(Arrow)
Q_DECLARE_METATYPE(MonitorValue)
Q_DECLARE_METATYPE(EditExit)

namespace {

using namespace ShiftState;

// Full refreshes among the writes: each one ends with select all, execute.
int fullRefreshes(const QByteArrayList &writes)
{
    // Compares whole writes, so the select-all frame is found only where it was written as an
    // entry of its own.
    return int(writes.count(Frames::SelectAllDevices()));
}

// A 2x2 block of device 0 at (0, 0): outputs 0, 1, 4, 5; the hidden
// outputs stand away from it. The adjuster holds a 64x48 rectangle over it
// with both zoom words 16384, as the editor hands it over.
struct Fixture : RecordedLine
{
    // The model must stand before the adjuster: members are built in the order declared, and the
    // adjuster is built from it. The splitter comes from the base, which is ready earlier still.
    WallModel model;
    GroupAdjuster adjuster{model, splitter};

    // Changed values in the order signalled. A step that leaves the value as it was adds to steps
    // but not here.
    QList<QPair<MonitorValue, quint16>> changes;
    int steps = 0;
    int applications = 0;

    Fixture()
    {
        model.setCurrentWall(*model.createWall());
        Device &w = wall();
        // Moved out first, because applying goes by a monitor's place and not by whether it is
        // shown. A hidden output left inside the rectangle would be changed too.
        for (int n = 0; n < 16; ++n)
            model.moveOutput(w, n, {600, 500});
        for (int n : {0, 1, 4, 5}) {
            model.showOutput(w, n);
            // Four outputs to a row, each 32x24: output 5 has column 1 and row 1 and lands at (32,
            // 24), so the four fill the 64x48 rectangle exactly.
            model.moveOutput(w, n, {32 * (n % 4), 24 * (n / 4)});
        }
        link.openSplitterPort(1);
        MonitorGroup group;
        group.hzoom = 16384;
        group.vzoom = 16384;
        group.topLeft = {0, 0};
        group.bottomRight = {64, 48};
        adjuster.takeGroup(group);
        // Whatever the setup wrote is dropped, so that a test counts its own frames only.
        backend.writes.clear();
        // Connected after takeGroup, so the logs start empty and the counts begin with the test's
        // first step.
        QObject::connect(&adjuster, &GroupAdjuster::valueChanged,
                         [this](MonitorValue v, quint16 now) {
                             changes.append({v, now});
                         });
        QObject::connect(&adjuster, &GroupAdjuster::stepped, [this] { ++steps; });
        QObject::connect(&adjuster, &GroupAdjuster::applied, [this] { ++applications; });
    }
    Device &wall() { return model.wall(0); }
    // The left and right monitors' HPos, the upper and lower rows' VPos.
    QList<int> positions()
    {
        // Horizontal positions belong to a monitor, vertical ones to a whole row. Outputs 0 and 1
        // therefore stand for the two columns, rows 0 and 1 for the two rows.
        return {wall().output(0).horizontalPosition, wall().output(1).horizontalPosition,
                wall().rows[0].verticalPosition, wall().rows[1].verticalPosition};
    }
};

} // namespace

// The monitor group's rules, without a window: taking a group, applying
// it, the held arrows and the edits.
class TestGroupAdjuster : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs a slot ending in _data before the test of the same name, and then that test once
    // for each row.
    void startsWithItsValues();
    void takingAGroupDoesNotApply();
    void applySpreadsAndRefreshes_data();
    void applySpreadsAndRefreshes();
    void heldArrowAppliesEveryTwentiethTick();
    void abandonedPressSendsNothing();
    void arrowBounds_data();
    void arrowBounds();
    void enterOrLeave_data();
    void enterOrLeave();
    void notANumber_data();
    void notANumber();
    void zoomWordZeroKeepsRunning();
};

void TestGroupAdjuster::startsWithItsValues()
{
    // Built by hand, since the Fixture has already handed its adjuster a group and the starting
    // values would be gone.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    WallModel model;
    GroupAdjuster adjuster{model, splitter};
    QCOMPARE(adjuster.group(), MonitorGroup{});
    QCOMPARE(adjuster.value(MonitorValue::HPos), quint16(0));
    QCOMPARE(adjuster.value(MonitorValue::VPos), quint16(0));
    QCOMPARE(adjuster.value(MonitorValue::HZoom), quint16(0x8000));
    QCOMPARE(adjuster.value(MonitorValue::VZoom), quint16(0x8000));
    QVERIFY(!adjuster.isHeld());
    QCOMPARE(adjuster.tickCount(), 0);
}

// Taking a group replaces the values and signals groupChanged, but leaves the monitors and the
// line alone until something applies it.
void TestGroupAdjuster::takingAGroupDoesNotApply()
{
    Fixture f;
    MonitorGroup group = f.adjuster.group();
    QCOMPARE(group.bottomRight, QPoint(64, 48));
    // The Fixture never sets the line count, so this is the default of MonitorGroup. The positions
    // expected below rest on it.
    QCOMPARE(group.lines, qint16(558));
    group.hpos = 300;
    group.lines = 470;
    QList<MonitorGroup> taken;
    QObject::connect(&f.adjuster, &GroupAdjuster::groupChanged,
                     [&taken](const MonitorGroup &g) { taken.append(g); });
    f.adjuster.takeGroup(group);
    QCOMPARE(taken, QList<MonitorGroup>{group});
    QCOMPARE(f.adjuster.group(), group);
    QCOMPARE(f.adjuster.value(MonitorValue::HPos), quint16(300));
    QVERIFY(f.backend.writes.isEmpty());
    // Still the word of a new wall. The group holds 16384, so an apply would show here.
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(0x8000));
    QCOMPARE(f.applications, 0);
}

void TestGroupAdjuster::applySpreadsAndRefreshes_data()
{
    QTest::addColumn<int>("hpos");
    QTest::addColumn<QList<int>>("positions");
    // The right column starts at 32 of 64, half of the 512 horizontal positions: 256. The lower
    // row starts at 24 of 48, half of the 558 lines: 279.
    QTest::newRow("at 0") << 0 << QList<int>{0, 256, 0, 279};
    // The group's position is added to each column and wraps at 512: 300 + 256 = 556, which
    // becomes 44. The rows do not move.
    QTest::newRow("hpos 300") << 300 << QList<int>{300, 44, 0, 279};
}

void TestGroupAdjuster::applySpreadsAndRefreshes()
{
    QFETCH(int, hpos);
    Fixture f;
    f.adjuster.setValue(MonitorValue::HPos, quint16(hpos));
    // Setting the value already held is not signalled, so the row with 0 expects no change.
    QCOMPARE(f.changes.size(), hpos ? 1 : 0);
    // Stored, not applied.
    QVERIFY(f.backend.writes.isEmpty());
    // A hidden monitor standing inside the rectangle is changed as well.
    f.model.moveOutput(f.wall(), 2, {32, 0});
    f.adjuster.apply();
    QTEST(f.positions(), "positions");
    // Output 2 was put at the same place as output 1, so both must get the same share.
    QCOMPARE(f.wall().output(2).horizontalPosition, f.wall().output(1).horizontalPosition);
    QCOMPARE(f.wall().output(2).horizontalZoom, quint16(16384));
    // One full refresh of the one device.
    QCOMPARE(f.backend.all().size(), 171 + 4);
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
    QCOMPARE(f.applications, 1);
}

// Every tick steps the value, but only ticks 1, 21 and so on apply it. Between them the monitors
// lag behind the group.
void TestGroupAdjuster::heldArrowAppliesEveryTwentiethTick()
{
    Fixture f;
    // The press runs tick 1 itself, so value, monitors and frames have changed before any timer
    // would fire.
    f.adjuster.press(Arrow::HPR, Left);
    QVERIFY(f.adjuster.isHeld());
    // No select at the press: tick 1 applies, which selects each device.
    QVERIFY(!f.backend.writes.isEmpty());
    QCOMPARE(f.backend.writes.first(), Frames::SelectDevice(0));
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
    QCOMPARE(f.positions(), (QList<int>{1, 257, 0, 279}));
    QCOMPARE(f.adjuster.tickCount(), 1);
    for (int tick = 2; tick <= 25; ++tick)
        f.adjuster.tick();
    QCOMPARE(f.adjuster.value(MonitorValue::HPos), quint16(25));
    QCOMPARE(f.steps, 25);
    QCOMPARE(f.changes.size(), 25);
    QCOMPARE(f.changes.last(), (QPair<MonitorValue, quint16>{MonitorValue::HPos, 25}));
    // Applied at ticks 1 and 21 only: the monitors have tick 21's value.
    QCOMPARE(fullRefreshes(f.backend.writes), 2);
    QCOMPARE(f.applications, 2);
    // The group already holds 25; the monitors still have 21, and 21 + 256 = 277 in the right
    // column.
    QCOMPARE(f.positions(), (QList<int>{21, 277, 0, 279}));
    QCOMPARE(f.backend.all().size(), 2 * 175);
    // The count starts over after 20, so tick 25 is the fifth of its round.
    QCOMPARE(f.adjuster.tickCount(), 5);

    // The release sends one full refresh without applying.
    f.backend.writes.clear();
    f.adjuster.release();
    QVERIFY(!f.adjuster.isHeld());
    QCOMPARE(f.backend.all().size(), 175);
    QCOMPARE(f.positions(), (QList<int>{21, 277, 0, 279}));
    QCOMPARE(f.adjuster.tickCount(), 0);
    QCOMPARE(f.applications, 2);
    // A second release, or a late tick, sends nothing.
    f.backend.writes.clear();
    f.adjuster.release();
    f.adjuster.tick();
    QVERIFY(f.backend.writes.isEmpty());

    // The next press starts at tick 1 again and applies the steps made.
    f.adjuster.press(Arrow::HPR, Left);
    f.adjuster.release();
    // The group kept 25 over the release. The new press steps to 26 and applies at once: 26 and 26
    // + 256 = 282.
    QCOMPARE(f.positions(), (QList<int>{26, 282, 0, 279}));
}

// Abandoning ends the hold without the refresh that a release sends, but does not take back the
// steps already made.
void TestGroupAdjuster::abandonedPressSendsNothing()
{
    Fixture f;
    f.adjuster.press(Arrow::VPDN, Left);
    f.adjuster.tick();
    QCOMPARE(f.adjuster.tickCount(), 2);
    f.backend.writes.clear();
    f.adjuster.abandonPress();
    QVERIFY(!f.adjuster.isHeld());
    QCOMPARE(f.adjuster.tickCount(), 0);
    // The release that follows finds no press.
    f.adjuster.release();
    f.adjuster.tick();
    QVERIFY(f.backend.writes.isEmpty());
    // Two steps, one from the press and one from the tick, stay in the group.
    QCOMPARE(f.adjuster.value(MonitorValue::VPos), quint16(2));
}

void TestGroupAdjuster::arrowBounds_data()
{
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Shift steps by 10 and may reach 512, which is stored as 0, but not pass it: 502 gives 0,
    // while 503 would give 513 and is refused.
    QTest::newRow("HPR Shift from 503") << Arrow::HPR << (Left | Shift) << 503 << 503;
    QTest::newRow("HPR Shift from 502") << Arrow::HPR << (Left | Shift) << 502 << 0;
    // The same bound with the Ctrl step of 100: 413 would give 513.
    QTest::newRow("HPR Ctrl from 413") << Arrow::HPR << (Left | Ctrl) << 413 << 413;
    QTest::newRow("HPR Ctrl from 412") << Arrow::HPR << (Left | Ctrl) << 412 << 0;
    // Downwards a large step may reach 0 but not go below: 99 - 100 is refused, 100 - 100 is not.
    QTest::newRow("HPL Ctrl from 99") << Arrow::HPL << (Left | Ctrl) << 99 << 99;
    QTest::newRow("HPL Ctrl from 100") << Arrow::HPL << (Left | Ctrl) << 100 << 0;
    // The single step does wrap, from 0 to 511.
    QTest::newRow("HPL from 0") << Arrow::HPL << Left << 0 << 511;
    QTest::newRow("VPDN Ctrl from 600") << Arrow::VPDN << (Left | Ctrl) << 600 << 700;
    QTest::newRow("VZDN Shift from 32750") << Arrow::VZDN << (Left | Shift) << 32750 << 32760;
    QTest::newRow("HZUP Ctrl from 16384") << Arrow::HZUP << (Left | Ctrl) << 16384 << 16284;
    // Alt with the left button, or the right button alone, matches no step size, so the value
    // stays.
    QTest::newRow("VPUP Alt") << Arrow::VPUP << (Left | Alt) << 50 << 50;
    QTest::newRow("right button") << Arrow::VZUP << Right << 50 << 50;
}

void TestGroupAdjuster::arrowBounds()
{
    QFETCH(Arrow, arrow);
    QFETCH(int, shift);
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    const MonitorValue value = ArrowValue(arrow);
    // Stored without applying, so the refreshes counted at the end come from the press and the
    // release alone.
    f.adjuster.setValue(value, quint16(from));
    f.adjuster.press(arrow, shift);
    QCOMPARE(int(f.adjuster.value(value)), to);
    f.adjuster.tick();
    f.adjuster.release();
    // Refused at the bound: the second tick changes nothing either.
    if (from == to)
        QCOMPARE(int(f.adjuster.value(value)), to);
    // Tick 1 applied, the release refreshed.
    QCOMPARE(fullRefreshes(f.backend.writes), 2);
}

void TestGroupAdjuster::enterOrLeave_data()
{
    QTest::addColumn<MonitorValue>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<EditExit>("exit");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    const MonitorValue hpos = MonitorValue::HPos;
    const MonitorValue hzoom = MonitorValue::HZoom;
    const MonitorValue vpos = MonitorValue::VPos;
    const MonitorValue vzoom = MonitorValue::VZoom;
    const EditExit enter = EditExit::Enter;
    const EditExit leave = EditExit::Leave;
    // The zoom word is 32768 divided by the number typed: 32768 / 4 = 8192.
    QTest::newRow("HZ 4 Enter") << hzoom << "4" << enter << 8192 << "4";
    // 32768 / 3 is rounded to 10923, and the text is worked out again from that word, hence not
    // quite 3.
    QTest::newRow("HZ 3 leave") << hzoom << "3" << leave << 10923 << "2.99990845005951";
    // 0.5 would need the word 65536. It is refused, and the zoom shows its stored 16384 as 2 even
    // on leaving.
    QTest::newRow("HZ 0.5 leave") << hzoom << "0.5" << leave << 16384 << "2";
    QTest::newRow("VZ 1 Enter") << vzoom << "1" << enter << 32768 << "1";
    QTest::newRow("VP 100 leave") << vpos << "100" << leave << 100 << "100";
    QTest::newRow("VP 600 Enter") << vpos << "600" << enter << 600 << "600";
    // Refused: Enter shows the stored value again, leaving keeps the number.
    QTest::newRow("VP 800 Enter") << vpos << "800" << enter << 0 << "0";
    QTest::newRow("VP 800 leave") << vpos << "800" << leave << 0 << "800";
    QTest::newRow("HP 300 Enter") << hpos << "300" << enter << 300 << "300";
    QTest::newRow("HP -5 leave") << hpos << "-5" << leave << 0 << "-5";
    // The horizontal position keeps the refused number on Enter too, unlike the vertical one
    // above.
    QTest::newRow("HP 600 Enter") << hpos << "600" << enter << 0 << "600";
}

void TestGroupAdjuster::enterOrLeave()
{
    QFETCH(MonitorValue, value);
    QFETCH(QString, typed);
    QFETCH(EditExit, exit);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Fixture f;
    const EditResult result = f.adjuster.enter(value, typed, exit);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(int(f.adjuster.value(value)), stored);
    QCOMPARE(result.text, std::optional<QString>(shown));
    // Applied, also when the number was refused.
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
    QCOMPARE(f.applications, 1);
    // The Fixture's monitors start at 0x8000 and its group at 16384, so equal words prove the
    // apply.
    QCOMPARE(f.wall().output(1).horizontalZoom, f.adjuster.value(MonitorValue::HZoom));
}

void TestGroupAdjuster::notANumber_data()
{
    QTest::addColumn<MonitorValue>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<EditExit>("exit");
    QTest::addColumn<QString>("error");
    // The zooms are read as floating point and the positions as integers, which decides the
    // wording of the error.
    QTest::newRow("HZ Enter") << MonitorValue::HZoom << "abc" << EditExit::Enter
                              << "'abc' is not a valid floating point value";
    QTest::newRow("VP leave") << MonitorValue::VPos << "x1" << EditExit::Leave
                              << "'x1' is not a valid integer value";
}

void TestGroupAdjuster::notANumber()
{
    QFETCH(MonitorValue, value);
    QFETCH(QString, typed);
    QFETCH(EditExit, exit);
    QFETCH(QString, error);
    Fixture f;
    const MonitorGroup before = f.adjuster.group();
    const EditResult result = f.adjuster.enter(value, typed, exit);
    QCOMPARE(result.error, error);
    QVERIFY(!result.text);
    // Nothing stored or applied.
    QVERIFY(f.backend.writes.isEmpty());
    // The whole group is compared, so a change to any other value would be caught as well.
    QCOMPARE(f.adjuster.group(), before);
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(0x8000));
    QCOMPARE(f.applications, 0);
}

void TestGroupAdjuster::zoomWordZeroKeepsRunning()
{
    Fixture f;
    // Gives the monitors the word 16384 and their positions first; these are what they must keep
    // once the word is 0.
    f.adjuster.apply();
    f.adjuster.setValue(MonitorValue::HZoom, 1);
    // Tick 1 takes the word to 0 and applies it: no horizontal share
    // exists, so the monitors keep theirs.
    f.adjuster.press(Arrow::HZUP, Left);
    QCOMPARE(f.adjuster.value(MonitorValue::HZoom), quint16(0));
    QCOMPARE(ValueText(MonitorValue::HZoom, 0), QString::fromLatin1(ZoomWordZeroText));
    f.adjuster.tick();
    f.adjuster.release();
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(16384));
    QCOMPARE(f.positions(), (QList<int>{0, 256, 0, 279}));
    // The vertical values still apply.
    f.adjuster.setValue(MonitorValue::VPos, 10);
    f.adjuster.apply();
    // Only the rows move, by 10 each: 0 to 10 and 279 to 289. The columns still have their
    // positions from the first apply.
    QCOMPARE(f.positions(), (QList<int>{0, 256, 10, 289}));
}

// A core application is enough, as no window is opened. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestGroupAdjuster)
#include "tst_groupadjuster.moc"
