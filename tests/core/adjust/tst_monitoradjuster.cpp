/*
 * Drives a MonitorAdjuster on a recorded line and checks the values it writes into the monitor and
 * its row, the frames it sends and the signals it raises. Unlike a group, there is no separate
 * apply: a step or an accepted number is stored in the model at once. A press or an Enter sends a
 * select, the value, the device properties and an execute; repeats leave out the select. The
 * Fixture builds the expected frames from the model as it stands, so they must be asked for after
 * the step under test.
 */
#include "core/adjust/monitoradjuster.h"
#include "core/common/shiftstate.h"
#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

Q_DECLARE_METATYPE(Arrow)
Q_DECLARE_METATYPE(MonitorValue)

namespace {

using namespace ShiftState;

// The adjuster pointed at output 6 (row 1, column 2) of the device at
// address 2, on a recording line, with what it signalled.
struct Fixture : RecordedLine
{
    WallModel model;
    MonitorAdjuster adjuster{splitter};
    // Points into the model's third wall, so it can be read only as long as that wall stays in the
    // model.
    Monitor *m = nullptr;

    QList<QPair<MonitorValue, quint16>> changes;
    QList<Monitor *> monitors;
    QList<bool> flags;
    int steps = 0;

    Fixture()
    {
        // Three walls are needed for a device with address 2, and wall 0 serves as the other wall
        // in later tests.
        for (int i = 0; i < 3; ++i)
            model.createWall();
        model.setCurrentWall(model.wall(2));
        m = &model.wall(2).output(6);
        model.showOutput(model.wall(2), 6);
        link.openSplitterPort(1);
        adjuster.setMonitor(m);
        // Opening the port and pointing the adjuster happen before this and before the signals are
        // connected, so every log starts empty.
        backend.writes.clear();
        QObject::connect(&adjuster, &MonitorAdjuster::valueChanged,
                         [this](MonitorValue v, quint16 now) {
                             changes.append({v, now});
                         });
        QObject::connect(&adjuster, &MonitorAdjuster::monitorChanged,
                         [this](Monitor *now) { monitors.append(now); });
        QObject::connect(&adjuster, &MonitorAdjuster::colorFlagChanged,
                         [this](bool on) { flags.append(on); });
        QObject::connect(&adjuster, &MonitorAdjuster::stepped, [this] { ++steps; });
    }
    // The vertical values are kept here, shared by the monitors of the row; the horizontal ones
    // are kept in the monitor itself.
    MonitorRow &row() { return m->device->rows[1]; }
    // Hands out a reference, so a test can set a starting value behind the adjuster's back, with
    // no signal and no frame.
    quint16 &stored(MonitorValue v)
    {
        switch (v) {
        case MonitorValue::HPos:
            return m->horizontalPosition;
        case MonitorValue::HZoom:
            return m->horizontalZoom;
        case MonitorValue::VPos:
            return row().verticalPosition;
        case MonitorValue::VZoom:
            // Leaves the switch for the return below it, so the function returns a value on every
            // path.
            break;
        }
        return row().verticalZoom;
    }
    QByteArray props() const
    {
        // The mask is computed from the device at the time of the call, so it shows the colour
        // flags as they are then.
        return Frames::DeviceProperties(0, 0xF800, Frames::OutputMask(*m->device));
    }
    // The value frame of a kind for the monitor, as it stands now.
    QByteArray value(MonitorValue v) const
    {
        // Horizontal frames name the row and the column, vertical ones the row alone, as the whole
        // row shares the value.
        switch (v) {
        case MonitorValue::HPos:
            return Frames::OutputHPos(1, 2, m->horizontalPosition);
        case MonitorValue::HZoom:
            return Frames::OutputHZoom(1, 2, m->horizontalZoom);
        case MonitorValue::VPos:
            return Frames::RowVPos(1, m->device->rows[1].verticalPosition);
        case MonitorValue::VZoom:
            break;
        }
        return Frames::RowVZoom(1, m->device->rows[1].verticalZoom);
    }
    QByteArrayList tickFrames(MonitorValue v) const
    {
        // The order counts, since the tests compare the lists entry by entry: value, properties,
        // execute.
        return {value(v), props(), Frames::Execute()};
    }
    QByteArrayList pressFrames(MonitorValue v) const
    {
        return QByteArrayList{Frames::SelectDevice(2)} + tickFrames(v);
    }
};

} // namespace

// The selected monitor's rules, without a window: arrows, Enter, the
// colour flag and a wall that goes.
class TestMonitorAdjuster : public QObject
{
    Q_OBJECT
private slots:
    // Each test, and each data row, builds its own Fixture, so no value or log carries over.
    void pressSendsOneSelectThenATickEveryRepeat();
    void heldArrow_data();
    void heldArrow();
    void enter_data();
    void enter();
    void notANumber_data();
    void notANumber();
    void colorFlag();
    void zoomWordZeroGoesOutAndBack();
    void pointingAtAMonitorIsSignalled();
    void forgottenWallLetsGo();
};

// The device is selected once, at the press. The repeats rely on that selection and send just the
// value, the properties and the execute.
void TestMonitorAdjuster::pressSendsOneSelectThenATickEveryRepeat()
{
    Fixture f;
    f.row().verticalZoom = 32750;
    f.adjuster.press(Arrow::VZDN, Left | Shift);
    QVERIFY(f.adjuster.isHeld());
    // The Shift step is 10. 32760 is 0x7FF8 and appears in the bytes below as f8 7f, low byte
    // first.
    QCOMPARE(f.row().verticalZoom, quint16(32760));
    // Select device 2, row 1 vertical zoom 32760, properties, execute.
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 02 47 95 f8 7f 55 80 40 00 00 f8 ff ff 40 81 41"));
    QCOMPARE(f.changes, (QList<QPair<MonitorValue, quint16>>{{MonitorValue::VZoom, 32760}}));
    QCOMPARE(f.steps, 1);

    // The repeats send no select; a refused step still sends the value.
    f.backend.writes.clear();
    // A further 10 would give 32770, above the top word 32768, so both repeats are refused.
    f.adjuster.tick();
    f.adjuster.tick();
    QCOMPARE(f.row().verticalZoom, quint16(32760));
    QCOMPARE(f.backend.writes,
             f.tickFrames(MonitorValue::VZoom) + f.tickFrames(MonitorValue::VZoom));
    QCOMPARE(f.changes.size(), 1);
    // Counts ticks, refused or not, while the changes above stay at the one real change.
    QCOMPARE(f.steps, 3);

    // Released: a tick that comes late does nothing.
    f.backend.writes.clear();
    // The release itself sends nothing, so the list stays empty over both calls.
    f.adjuster.release();
    QVERIFY(!f.adjuster.isHeld());
    f.adjuster.tick();
    QVERIFY(f.backend.writes.isEmpty());
    QCOMPARE(f.steps, 3);
}

void TestMonitorAdjuster::heldArrow_data()
{
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("shift");
    QTest::addColumn<MonitorValue>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("first");  // after the press
    QTest::addColumn<int>("second"); // after one repeat
    const MonitorValue hpos = MonitorValue::HPos;
    const MonitorValue hzoom = MonitorValue::HZoom;
    const MonitorValue vpos = MonitorValue::VPos;
    const MonitorValue vzoom = MonitorValue::VZoom;
    // Words go down to 0 and stop there: 1 gives 0, and the repeat is refused.
    QTest::newRow("VZUP 1") << Arrow::VZUP << Left << vzoom << 1 << 0 << 0;
    QTest::newRow("VZDN Shift from 32750")
        << Arrow::VZDN << (Left | Shift) << vzoom << 32750 << 32760 << 32760;
    // 150 - 100 = 50. The next step would fall below 0 and is refused whole, not cut to 0.
    QTest::newRow("HZUP Ctrl") << Arrow::HZUP << (Left | Ctrl) << hzoom << 150 << 50 << 50;
    // 32768 is the top word and can still be reached; one more is refused.
    QTest::newRow("HZDN 1") << Arrow::HZDN << Left << hzoom << 32767 << 32768 << 32768;
    QTest::newRow("VPUP Shift") << Arrow::VPUP << (Left | Shift) << vpos << 15 << 5 << 5;
    // 700 is not below 659: no further change.
    QTest::newRow("VPDN Ctrl from 600")
        << Arrow::VPDN << (Left | Ctrl) << vpos << 600 << 700 << 700;
    // The bound is tested on the value before the step. 658 is still below 659 and goes to 758,
    // which then moves no further.
    QTest::newRow("VPDN Ctrl from 658")
        << Arrow::VPDN << (Left | Ctrl) << vpos << 658 << 758 << 758;
    // The horizontal position wraps for every step size: 50 - 100 = -50, plus 512 is 462, then
    // 362.
    QTest::newRow("HPL Ctrl from 50") << Arrow::HPL << (Left | Ctrl) << hpos << 50 << 462 << 362;
    QTest::newRow("HPL 1 from 0 wraps") << Arrow::HPL << Left << hpos << 0 << 511 << 510;
    QTest::newRow("HPR 1 wraps") << Arrow::HPR << Left << hpos << 511 << 0 << 1;
    // 505 + 10 = 515, less 512 is 3, then 13.
    QTest::newRow("HPR Shift") << Arrow::HPR << (Left | Shift) << hpos << 505 << 3 << 13;
    // Any other state changes nothing, but the frames still go out.
    QTest::newRow("right button") << Arrow::VPDN << Right << vpos << 10 << 10 << 10;
    QTest::newRow("middle button") << Arrow::HZDN << Middle << hzoom << 10 << 10 << 10;
    QTest::newRow("Alt") << Arrow::HPR << (Left | Alt) << hpos << 10 << 10 << 10;
    // The state must match exactly: Shift and Ctrl together give neither of their steps.
    QTest::newRow("Shift+Ctrl") << Arrow::VZUP << (Left | Shift | Ctrl) << vzoom << 500 << 500
                                << 500;
    QTest::newRow("double click") << Arrow::HPL << (Left | Double) << hpos << 10 << 10 << 10;
}

void TestMonitorAdjuster::heldArrow()
{
    QFETCH(Arrow, arrow);
    QFETCH(int, shift);
    QFETCH(MonitorValue, value);
    QFETCH(int, from);
    QFETCH(int, first);
    QFETCH(int, second);
    Fixture f;
    // Set directly in the model, so it is not among the changes counted at the end.
    f.stored(value) = quint16(from);
    f.adjuster.press(arrow, shift);
    QCOMPARE(int(f.stored(value)), first);
    QCOMPARE(int(f.adjuster.value(value)), first);
    // Built after the press, so the expected frame holds the new value, or the old one where the
    // step was refused.
    QCOMPARE(f.backend.writes, f.pressFrames(value));
    f.backend.writes.clear();
    f.adjuster.tick();
    QCOMPARE(int(f.stored(value)), second);
    QCOMPARE(f.backend.writes, f.tickFrames(value));
    // A signal for each real change only.
    QCOMPARE(f.changes.size(), int(first != from) + int(second != first));
    QCOMPARE(f.steps, 2);
}

void TestMonitorAdjuster::enter_data()
{
    QTest::addColumn<MonitorValue>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    const MonitorValue hpos = MonitorValue::HPos;
    const MonitorValue hzoom = MonitorValue::HZoom;
    const MonitorValue vpos = MonitorValue::VPos;
    const MonitorValue vzoom = MonitorValue::VZoom;
    // Every edit starts from HZoom 0x8000, VZoom 0x8000, HPos 100, VPos 100.
    QTest::newRow("HZ 2") << hzoom << "2" << 16384 << "2";
    // 32768 / 3 is rounded to 10923, and the text shown is 32768 / 10923.
    QTest::newRow("HZ 3") << hzoom << "3" << 10923 << "2.99990845005951";
    // Would need the word 65536, above 0x8000. The stored word stays, and its text 1 replaces the
    // number typed.
    QTest::newRow("HZ 0.5 refused") << hzoom << "0.5" << 0x8000 << "1";
    // Refused although 32768 / 32769 would still round to the word 1.
    QTest::newRow("HZ 32769 refused") << hzoom << "32769" << 0x8000 << "1";
    QTest::newRow("VZ 4") << vzoom << "4" << 8192 << "4";
    // A leading space is accepted. 32768 / 1.5 gives 21845, which reads back as slightly more than
    // 1.5.
    QTest::newRow("VZ 1.5") << vzoom << " 1.5" << 21845 << "1.50002288853285";
    QTest::newRow("VP 300") << vpos << "300" << 300 << "300";
    // The last vertical position that can be typed; the arrows above stop by a different bound.
    QTest::newRow("VP 768") << vpos << "768" << 768 << "768";
    QTest::newRow("VP 769 refused") << vpos << "769" << 100 << "100";
    QTest::newRow("VP -1 refused") << vpos << "-1" << 100 << "100";
    QTest::newRow("HP 511") << hpos << "511" << 511 << "511";
    // Typed, 512 is stored as it is, whereas an arrow step that reaches 512 stores 0.
    QTest::newRow("HP 512") << hpos << "512" << 512 << "512";
    // A dollar sign marks a hexadecimal number; the text comes back in decimal.
    QTest::newRow("HP hex") << hpos << "$10" << 16 << "16";
    // The horizontal position keeps the number as read, even refused.
    QTest::newRow("HP 600 refused") << hpos << "600" << 100 << "600";
}

void TestMonitorAdjuster::enter()
{
    QFETCH(MonitorValue, value);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Fixture f;
    // 100 differs from the default 0, so a refused number can be told from one stored as 0.
    f.m->horizontalPosition = 100;
    f.row().verticalPosition = 100;
    const EditResult result = f.adjuster.enter(value, typed);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(int(f.stored(value)), stored);
    QCOMPARE(result.text, std::optional<QString>(shown));
    // Sent also when the number was refused.
    QCOMPARE(f.backend.writes, f.pressFrames(value));
    // A stored 100 or 0x8000 is taken to mean refused. A new row must not enter a number that
    // gives a zoom word of 100, as this line would then expect no signal.
    QCOMPARE(f.changes.size(), stored == 100 || stored == 0x8000 ? 0 : 1);
}

void TestMonitorAdjuster::notANumber_data()
{
    QTest::addColumn<MonitorValue>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("HZ") << MonitorValue::HZoom << "abc"
                        << "'abc' is not a valid floating point value";
    QTest::newRow("VZ empty") << MonitorValue::VZoom << ""
                              << "'' is not a valid floating point value";
    QTest::newRow("HP") << MonitorValue::HPos << "abc"
                        << "'abc' is not a valid integer value";
    // The same text is a good number for a zoom, but positions take whole numbers only.
    QTest::newRow("VP fraction") << MonitorValue::VPos << "1.5"
                                 << "'1.5' is not a valid integer value";
}

void TestMonitorAdjuster::notANumber()
{
    QFETCH(MonitorValue, value);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    Fixture f;
    const EditResult result = f.adjuster.enter(value, typed);
    QCOMPARE(result.error, error);
    QVERIFY(!result.text);
    // Nothing stored or sent.
    QVERIFY(f.backend.writes.isEmpty());
    // These are the values of a new wall, as this test sets none of its own.
    QCOMPARE(f.m->horizontalZoom, quint16(0x8000));
    QCOMPARE(f.row().verticalZoom, quint16(0x8000));
    QCOMPARE(f.m->horizontalPosition, quint16(0));
    QCOMPARE(f.row().verticalPosition, quint16(0));
    QVERIFY(f.changes.isEmpty());
}

// The flag has no value frame. It travels in the mask of the properties frame, between the select
// and the execute.
void TestMonitorAdjuster::colorFlag()
{
    Fixture f;
    f.adjuster.setColorFlag(true);
    // A set flag means a cleared bit: the mask byte ff becomes fb.
    QVERIFY(f.m->colorFlag);
    QVERIFY(f.adjuster.colorFlag());
    // Output 6 is row 1, column 2: bit 2 of the mask cleared.
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 02 47 80 40 00 00 f8 fb ff 40 81 41"));
    QCOMPARE(f.flags, QList<bool>{true});

    // The same flag once more: the frames go out again, nothing changed.
    f.backend.writes.clear();
    f.adjuster.setColorFlag(true);
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 02 47 80 40 00 00 f8 fb ff 40 81 41"));
    QCOMPARE(f.flags.size(), 1);
}

void TestMonitorAdjuster::zoomWordZeroGoesOutAndBack()
{
    Fixture f;
    f.m->horizontalZoom = 1;
    f.adjuster.press(Arrow::HZUP, Left);
    f.adjuster.release();
    // The arrows can reach 0, a word that has no ratio, since 32768 cannot be divided by it. A
    // fixed text is shown in its place.
    QCOMPARE(f.m->horizontalZoom, quint16(0));
    QCOMPARE(ValueText(MonitorValue::HZoom, f.m->horizontalZoom),
             QString::fromLatin1(ZoomWordZeroText));
    // The word 0 goes out as the arrows made it; the way back works.
    QVERIFY(f.backend.writes.size() > 1);
    // Entry 0 is the select, entry 1 the value. The size is checked first because at() must not be
    // called past the end.
    QCOMPARE(f.backend.writes.at(1), Frames::OutputHZoom(1, 2, 0));
    f.adjuster.press(Arrow::HZDN, Left);
    f.adjuster.release();
    // One step up from 0 gives a usable word again, with the ratio 32768 / 1.
    QCOMPARE(f.m->horizontalZoom, quint16(1));
    QCOMPARE(ValueText(MonitorValue::HZoom, f.m->horizontalZoom), QStringLiteral("32768"));
}

void TestMonitorAdjuster::pointingAtAMonitorIsSignalled()
{
    Fixture f;
    Monitor &other = f.model.wall(0).output(0);
    f.adjuster.setMonitor(&other);
    // Pointing again at the same one is signalled too: views show it afresh.
    f.adjuster.setMonitor(&other);
    QCOMPARE(f.monitors, (QList<Monitor *>{&other, &other}));
    QCOMPARE(f.adjuster.monitor(), &other);
    // Pointing sends nothing.
    QVERIFY(f.backend.writes.isEmpty());
    // The values are the new monitor's and its row's.
    other.horizontalPosition = 7;
    // Written straight into the model after pointing. The adjuster must read through to the
    // monitor and its row and not keep values of its own.
    f.model.wall(0).rows[0].verticalZoom = 9;
    QCOMPARE(f.adjuster.value(MonitorValue::HPos), quint16(7));
    QCOMPARE(f.adjuster.value(MonitorValue::VZoom), quint16(9));
    f.adjuster.press(Arrow::HPR, Left);
    QVERIFY(!f.backend.writes.isEmpty());
    QCOMPARE(f.backend.writes.first(), Frames::SelectDevice(0));
    // The step goes to the new monitor, 7 + 1 = 8, after a select of its device 0 instead of 2.
    QCOMPARE(other.horizontalPosition, quint16(8));
}

void TestMonitorAdjuster::forgottenWallLetsGo()
{
    Fixture f;
    // Takes the position from 0 to 1, the value that must still be there at the end.
    f.adjuster.press(Arrow::HPR, Left);
    QVERIFY(f.adjuster.isHeld());
    // Another wall: the monitor stays.
    f.adjuster.forgetWall(&f.model.wall(0));
    QCOMPARE(f.adjuster.monitor(), f.m);
    QVERIFY(f.adjuster.isHeld());
    QVERIFY(f.monitors.isEmpty());

    // Forgetting the monitor's own wall also ends the press, so a timer still running finds
    // nothing to step. The model keeps the wall, which is why f.m can be read below.
    f.adjuster.forgetWall(&f.model.wall(2));
    QVERIFY(!f.adjuster.monitor());
    QVERIFY(!f.adjuster.isHeld());
    // Views learn of the loss by a monitorChanged with null.
    QCOMPARE(f.monitors, QList<Monitor *>{nullptr});

    // Arrows, Enter and the colour flag afterwards: nothing sent or asked.
    f.backend.writes.clear();
    f.adjuster.tick();
    f.adjuster.press(Arrow::HPR, Left | Ctrl);
    // Without a monitor a press does not take hold, so no ticks need to follow it.
    QVERIFY(!f.adjuster.isHeld());
    f.adjuster.release();
    const EditResult result = f.adjuster.enter(MonitorValue::HPos, QStringLiteral("5"));
    // Neither an error nor a text: the caller has nothing to report and nothing to show.
    QVERIFY(result.error.isEmpty());
    QVERIFY(!result.text);
    f.adjuster.setColorFlag(true);
    QVERIFY(f.backend.writes.isEmpty());
    // Without a monitor the value reads as 0 and the flag as off, although the old monitor still
    // holds 1.
    QCOMPARE(f.adjuster.value(MonitorValue::HPos), quint16(0));
    QVERIFY(!f.adjuster.colorFlag());
    QCOMPARE(f.m->horizontalPosition, quint16(1));
    QVERIFY(!f.m->colorFlag);
}

QTEST_GUILESS_MAIN(TestMonitorAdjuster)
#include "tst_monitoradjuster.moc"
