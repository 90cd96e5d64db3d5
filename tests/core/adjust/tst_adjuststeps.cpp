/*
 * Checks the adjustment arithmetic behind the monitor dialogs as plain function calls. Mouse
 * buttons and modifier keys become a shift state, the state becomes a step of 1, 10, 100 or 0, and
 * an arrow applies that step to a 16-bit position or zoom word, with one set of limits for a
 * single monitor and another for a group. Further tests convert between zoom words and the factors
 * shown to the user. The last ones build a small wall in Block, call applyGroup on its devices and
 * read back which outputs and rows changed.
 */
#include "core/adjust/adjuststeps.h"
#include "core/adjust/groupgeometry.h"
#include "core/common/shiftstate.h"
#include "core/wall/wallmodel.h"

#include <QTest>

// Lets Arrow be stored in a test data column, so that addColumn and QFETCH can pass it from the
// tables to the tick tests.
Q_DECLARE_METATYPE(Arrow)

// The arithmetic of both monitor dialogs, without a window.
class TestAdjustSteps : public QObject
{
    Q_OBJECT
private slots:
    void shiftStateOfEvent();
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the plain name
    // once for each row it added. The two names must stay in step.
    void stepFromShiftState_data();
    void stepFromShiftState();
    void monitorTick_data();
    void monitorTick();
    void groupTick_data();
    void groupTick();
    void arrowValues();
    void factorText_data();
    void factorText();
    void zoomFromFactor_data();
    void zoomFromFactor();

    void groupOverTwoByTwo_data();
    void groupOverTwoByTwo();
    void groupTouchesHiddenAndOtherDevicesOnlyInside();
    void groupZoomWordZeroSkipsThatDirection();
};

// The state is a sum of bits: Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32 and double click
// 64. Shift with the left button is therefore 1 + 8 = 9.
void TestAdjustSteps::shiftStateOfEvent()
{
    QCOMPARE(ShiftStateOf(Qt::ShiftModifier, Qt::LeftButton), 9);
    QCOMPARE(ShiftStateOf(Qt::ControlModifier, Qt::LeftButton), 12);
    QCOMPARE(ShiftStateOf(Qt::AltModifier | Qt::ControlModifier, Qt::RightButton | Qt::MiddleButton,
                          true),
             2 + 4 + 16 + 32 + 64);
    // Keys outside the set do not spoil a plain press.
    QCOMPARE(ShiftStateOf(Qt::MetaModifier | Qt::KeypadModifier, Qt::LeftButton), 8);
}

// Just three states give a step: 8, 9 and 12. The match is on the whole state, not on single bits,
// so 13 (left 8 + Shift 1 + Ctrl 4) gives 0 although it contains the bits of both 9 and 12.
void TestAdjustSteps::stepFromShiftState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("step");
    QTest::newRow("left alone") << 8 << 1;
    QTest::newRow("left+Shift") << 9 << 10;
    QTest::newRow("left+Ctrl") << 12 << 100;
    QTest::newRow("right") << 16 << 0;
    QTest::newRow("middle") << 32 << 0;
    QTest::newRow("left+Alt") << 10 << 0;
    QTest::newRow("left+Shift+Ctrl") << 13 << 0;
    QTest::newRow("left+right") << 24 << 0;
    QTest::newRow("double click") << 72 << 0;
    QTest::newRow("nothing") << 0 << 0;
}

void TestAdjustSteps::stepFromShiftState()
{
    QFETCH(int, state);
    QFETCH(int, step);
    QCOMPARE(ArrowStep(state), step);
}

void TestAdjustSteps::monitorTick_data()
{
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");
    // Zoom words: "UP" lowers the word, never below 0.
    for (Arrow a : {Arrow::VZUP, Arrow::HZUP}) {
        const char *n = a == Arrow::VZUP ? "VZUP" : "HZUP";
        QTest::addRow("%s 1 from 5", n) << a << 5 << 1 << 4;
        QTest::addRow("%s 1 from 0", n) << a << 0 << 1 << 0;
        QTest::addRow("%s 10 from 10", n) << a << 10 << 10 << 0;
        // A step larger than the word is refused whole: 9 stays 9 instead of stopping at 0, while
        // 10 less 10 in the row above lands exactly on 0.
        QTest::addRow("%s 10 from 9", n) << a << 9 << 10 << 9;
        QTest::addRow("%s 100 from 100", n) << a << 100 << 100 << 0;
        QTest::addRow("%s 100 from 99", n) << a << 99 << 100 << 99;
    }
    // "DN" raises it up to 32768, a refused step is not clamped.
    for (Arrow a : {Arrow::VZDN, Arrow::HZDN}) {
        const char *n = a == Arrow::VZDN ? "VZDN" : "HZDN";
        QTest::addRow("%s 1 from 32767", n) << a << 32767 << 1 << 32768;
        QTest::addRow("%s 1 from 32768", n) << a << 32768 << 1 << 32768;
        QTest::addRow("%s 10 from 32750", n) << a << 32750 << 10 << 32760;
        // 32760 + 10 would be 32770, past the limit, so the word stays. From 32758 the same step
        // reaches 32768 exactly and is taken, which makes the limit itself a valid value.
        QTest::addRow("%s 10 from 32760", n) << a << 32760 << 10 << 32760;
        QTest::addRow("%s 10 from 32758", n) << a << 32758 << 10 << 32768;
        QTest::addRow("%s 100 from 32668", n) << a << 32668 << 100 << 32768;
        QTest::addRow("%s 100 from 32669", n) << a << 32669 << 100 << 32669;
    }
    // The vertical position moves between 0 and 768, both ends included, and does not wrap. Steps
    // that would pass an end leave it unchanged.
    QTest::newRow("VPUP 1 from 1") << Arrow::VPUP << 1 << 1 << 0;
    QTest::newRow("VPUP 1 from 0") << Arrow::VPUP << 0 << 1 << 0;
    QTest::newRow("VPUP 10 from 9") << Arrow::VPUP << 9 << 10 << 9;
    QTest::newRow("VPUP 100 from 150") << Arrow::VPUP << 150 << 100 << 50;
    QTest::newRow("VPUP 100 from 99") << Arrow::VPUP << 99 << 100 << 99;
    QTest::newRow("VPDN 1 from 767") << Arrow::VPDN << 767 << 1 << 768;
    QTest::newRow("VPDN 1 from 768") << Arrow::VPDN << 768 << 1 << 768;
    QTest::newRow("VPDN 10 from 758") << Arrow::VPDN << 758 << 10 << 768;
    QTest::newRow("VPDN 10 from 759") << Arrow::VPDN << 759 << 10 << 759;
    QTest::newRow("VPDN 100 from 600") << Arrow::VPDN << 600 << 100 << 700;
    QTest::newRow("VPDN 100 from 700") << Arrow::VPDN << 700 << 100 << 700;
    // The step of 100 has a tighter limit than the smaller ones: it is taken from 658, giving 758,
    // and refused from 659. A single comparison of the result with 768 would not satisfy this pair
    // of rows.
    QTest::newRow("VPDN 100 from 658") << Arrow::VPDN << 658 << 100 << 758;
    QTest::newRow("VPDN 100 from 659") << Arrow::VPDN << 659 << 100 << 659;
    // The horizontal position wraps and has no bounds here.
    QTest::newRow("HPL 1 from 0") << Arrow::HPL << 0 << 1 << 511;
    // Positions count modulo 512: 5 - 10 is -5, and -5 + 512 is 507.
    QTest::newRow("HPL 10 from 5") << Arrow::HPL << 5 << 10 << 507;
    QTest::newRow("HPL 100 from 50") << Arrow::HPL << 50 << 100 << 462;
    QTest::newRow("HPL 100 from 99") << Arrow::HPL << 99 << 100 << 511;
    QTest::newRow("HPR 1 from 511") << Arrow::HPR << 511 << 1 << 0;
    QTest::newRow("HPR 10 from 503") << Arrow::HPR << 503 << 10 << 1;
    QTest::newRow("HPR 100 from 450") << Arrow::HPR << 450 << 100 << 38;
    // A start value outside 0 to 511 is brought back into the range by the step: 512 + 1 = 513,
    // and 513 - 512 = 1.
    QTest::newRow("HPR 1 from typed 512") << Arrow::HPR << 512 << 1 << 1;
    // ArrowStep answers 0 for a press it does not accept, so a tick of 0 must leave the value as
    // it is.
    QTest::newRow("step 0") << Arrow::VZDN << 100 << 0 << 100;
    QTest::newRow("step 0 wraps nothing") << Arrow::HPL << 0 << 0 << 0;
}

void TestAdjustSteps::monitorTick()
{
    QFETCH(Arrow, arrow);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    // The table holds int because QCOMPARE needs the same type on both sides. The word must be
    // unsigned: 32768 fits quint16 but not a signed 16-bit type.
    QCOMPARE(int(MonitorTick(arrow, quint16(from), step)), to);
}

void TestAdjustSteps::groupTick_data()
{
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");
    // The group's horizontal position refuses the larger steps near the ends.
    QTest::newRow("HPR 10 from 503") << Arrow::HPR << 503 << 10 << 503;
    // A step to the right may land exactly on 512, which wraps to 0: 502 + 10 is taken, 503 + 10 =
    // 513 is refused. MonitorTick wraps that second case to 1 instead.
    QTest::newRow("HPR 10 from 502") << Arrow::HPR << 502 << 10 << 0;
    QTest::newRow("HPR 100 from 413") << Arrow::HPR << 413 << 100 << 413;
    QTest::newRow("HPR 100 from 412") << Arrow::HPR << 412 << 100 << 0;
    QTest::newRow("HPR 1 from 511") << Arrow::HPR << 511 << 1 << 0;
    QTest::newRow("HPL 100 from 99") << Arrow::HPL << 99 << 100 << 99;
    QTest::newRow("HPL 100 from 100") << Arrow::HPL << 100 << 100 << 0;
    // To the left only the step of 100 is refused near the end; 10 and 1 still wrap, so 5 - 10
    // gives 507 as for a single monitor.
    QTest::newRow("HPL 10 from 5") << Arrow::HPL << 5 << 10 << 507;
    QTest::newRow("HPL 1 from 0") << Arrow::HPL << 0 << 1 << 511;
    // The other values step as in the selected monitor dialog.
    QTest::newRow("VZDN 10 from 32750") << Arrow::VZDN << 32750 << 10 << 32760;
    QTest::newRow("VZDN 10 from 32760") << Arrow::VZDN << 32760 << 10 << 32760;
    QTest::newRow("HZUP 1 from 0") << Arrow::HZUP << 0 << 1 << 0;
    QTest::newRow("VPDN 100 from 600") << Arrow::VPDN << 600 << 100 << 700;
    QTest::newRow("VPUP 10 from 10") << Arrow::VPUP << 10 << 10 << 0;
    QTest::newRow("step 0") << Arrow::HPR << 7 << 0 << 7;
}

void TestAdjustSteps::groupTick()
{
    QFETCH(Arrow, arrow);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    QCOMPARE(int(GroupTick(arrow, quint16(from), step)), to);
}

// Two opposite arrows share each value. A wrong pairing would let a tick computed for one value be
// applied to another.
void TestAdjustSteps::arrowValues()
{
    QCOMPARE(ArrowValue(Arrow::HPL), MonitorValue::HPos);
    QCOMPARE(ArrowValue(Arrow::HPR), MonitorValue::HPos);
    QCOMPARE(ArrowValue(Arrow::HZUP), MonitorValue::HZoom);
    QCOMPARE(ArrowValue(Arrow::HZDN), MonitorValue::HZoom);
    QCOMPARE(ArrowValue(Arrow::VPUP), MonitorValue::VPos);
    QCOMPARE(ArrowValue(Arrow::VPDN), MonitorValue::VPos);
    QCOMPARE(ArrowValue(Arrow::VZUP), MonitorValue::VZoom);
    QCOMPARE(ArrowValue(Arrow::VZDN), MonitorValue::VZoom);
}

void TestAdjustSteps::factorText_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("0x8000") << 0x8000 << QStringLiteral("1");
    QTest::newRow("0x4000") << 0x4000 << QStringLiteral("2");
    // The factor is 32768 divided by the word, shown with up to 15 significant digits: 32768 /
    // 10923 is slightly less than 3.
    QTest::newRow("10923") << 10923 << QStringLiteral("2.99990845005951");
    QTest::newRow("1") << 1 << QStringLiteral("32768");
    // Zero cannot be a divisor, so this word has a fixed text of its own.
    QTest::newRow("0") << 0 << QString::fromLatin1(ZoomWordZeroText);
}

void TestAdjustSteps::factorText()
{
    QFETCH(int, word);
    QFETCH(QString, text);
    QCOMPARE(FactorText(quint16(word)), text);
}

void TestAdjustSteps::zoomFromFactor_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("word");
    QTest::newRow("2") << 2.0 << 16384;
    // 32768 / 3 is 10922.67, rounded to 10923. FactorText then shows 2.99990845005951 for that
    // word, so a typed factor need not come back unchanged.
    QTest::newRow("3") << 3.0 << 10923;
    QTest::newRow("1") << 1.0 << 32768;
    QTest::newRow("32768") << 32768.0 << 1;
    // 32768 / 13107.2 is 2.5: halves go to the even neighbour.
    QTest::newRow("half to even") << 13107.2 << 2;
    // 777 is the fallback handed to ZoomFromFactor, returned when the factor is outside 1 to
    // 32768. The check is on the factor, not on the rounded word: 32768 / 32769 would still round
    // to 1, yet it is refused.
    QTest::newRow("0.5 refused") << 0.5 << 777;
    QTest::newRow("32769 refused") << 32769.0 << 777;
    QTest::newRow("negative refused") << -2.0 << 777;
}

void TestAdjustSteps::zoomFromFactor()
{
    QFETCH(double, factor);
    QFETCH(int, word);
    QCOMPARE(int(ZoomFromFactor(factor, 777)), word);
}

namespace {

// One device with a 2x2 block at (0, 0) .. (32, 24): outputs 0, 1, 4, 5.
struct Block
{
    WallModel model;
    MonitorGroup group;

    Block()
    {
        Device &wall = addWall();
        model.setCurrentWall(wall);
        place(wall, 0, 0, 0);
        place(wall, 1, 32, 0);
        place(wall, 4, 0, 24);
        place(wall, 5, 32, 24);
        // 16384 is a factor of 2 in each direction, matching the two columns and two rows. The
        // group's hpos, vpos and lines keep their initial values unless a test sets them.
        group.hzoom = 16384;
        group.vzoom = 16384;
        group.topLeft = {0, 0};
        group.bottomRight = {64, 48};
    }
    // Hidden outputs keep a position too: they start away from the block.
    Device &addWall()
    {
        Device &wall = *model.createWall();
        // (400, 300) lies well beyond the rectangle's bottom right corner (64, 48), so applyGroup
        // can reach only the outputs a test places inside afterwards.
        for (int n = 0; n < 16; ++n)
            place(wall, n, 400, 300, false);
        return wall;
    }
    static void place(Device &wall, int n, int x, int y, bool visible = true)
    {
        wall.output(n).left = x;
        wall.output(n).top = y;
        wall.output(n).inUse = visible;
    }
    Device &wall(int i = 0) { return model.wall(i); }
};

} // namespace

void TestAdjustSteps::groupOverTwoByTwo_data()
{
    QTest::addColumn<int>("hpos");
    QTest::addColumn<int>("vpos");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    // The second column starts at 32 of 64, half of 512 steps, hence 256. The second row starts at
    // 24 of 48, half of the line count: 279 of 558, or 235 of 470.
    QTest::newRow("at 0, PAL") << 0 << 0 << 558 << 0 << 256 << 0 << 279;
    QTest::newRow("NTSC") << 0 << 0 << 470 << 0 << 256 << 0 << 235;
    // (256 + 300) mod 512; (279 + 300) mod 558.
    QTest::newRow("shifted") << 300 << 300 << 558 << 300 << 44 << 300 << 21;
}

void TestAdjustSteps::groupOverTwoByTwo()
{
    QFETCH(int, hpos);
    QFETCH(int, vpos);
    QFETCH(int, lines);
    Block b;
    b.group.hpos = quint16(hpos);
    b.group.vpos = quint16(vpos);
    b.group.lines = qint16(lines);
    applyGroup(b.model.devices(), b.group);

    // Horizontal values belong to each output, vertical ones to a row of four: outputs 0 and 1 use
    // rows[0], outputs 4 and 5 use rows[1].
    Device &w = b.wall();
    for (int n : {0, 1, 4, 5})
        QCOMPARE(w.output(n).horizontalZoom, quint16(16384));
    // QTEST compares with the column of the given name in the current data row, so these strings
    // must match the addColumn names.
    QTEST(int(w.output(0).horizontalPosition), "left");
    QTEST(int(w.output(4).horizontalPosition), "left");
    QTEST(int(w.output(1).horizontalPosition), "right");
    QTEST(int(w.output(5).horizontalPosition), "right");
    QCOMPARE(w.rows[0].verticalZoom, quint16(16384));
    QCOMPARE(w.rows[1].verticalZoom, quint16(16384));
    QTEST(int(w.rows[0].verticalPosition), "upper");
    QTEST(int(w.rows[1].verticalPosition), "lower");
}

void TestAdjustSteps::groupTouchesHiddenAndOtherDevicesOnlyInside()
{
    Block b;
    Device &second = b.addWall();
    // A hidden output of the first device still stands inside the rectangle.
    Block::place(b.wall(), 2, 32, 0, false);
    // On the right edge and on the bottom edge: outside.
    Block::place(b.wall(), 3, 64, 0);
    // Output 8 is the first of the third row, so rows[2] shows whether the bottom edge was wrongly
    // counted as inside.
    Block::place(b.wall(), 8, 0, 48);
    // Another device's output inside the rectangle takes part.
    Block::place(second, 5, 32, 24);
    applyGroup(b.model.devices(), b.group);

    QCOMPARE(b.wall().output(2).horizontalZoom, quint16(16384));
    QCOMPARE(b.wall().output(2).horizontalPosition, quint16(256));
    // 0x8000 and position 0 are the values the output had before the call. It is in use, so its
    // place on the edge alone keeps it out.
    QCOMPARE(b.wall().output(3).horizontalZoom, quint16(0x8000));
    QCOMPARE(b.wall().output(3).horizontalPosition, quint16(0));
    QCOMPARE(b.wall().rows[2].verticalZoom, quint16(0x8000));
    QCOMPARE(second.output(5).horizontalPosition, quint16(256));
    QCOMPARE(second.rows[1].verticalPosition, quint16(279));
    QCOMPARE(second.rows[1].verticalZoom, quint16(16384));
    // The rest of the second device is outside: untouched.
    QCOMPARE(second.output(0).horizontalZoom, quint16(0x8000));
    QCOMPARE(second.rows[0].verticalZoom, quint16(0x8000));
}

void TestAdjustSteps::groupZoomWordZeroSkipsThatDirection()
{
    Block b;
    // Values that applyGroup would not produce here, so that a skipped write can be told from a
    // repeated one.
    b.wall().output(1).horizontalPosition = 77;
    b.wall().output(1).horizontalZoom = 1234;
    b.group.hzoom = 0;
    applyGroup(b.model.devices(), b.group);
    // No horizontal share exists for the word 0; the vertical one does.
    QCOMPARE(b.wall().output(1).horizontalPosition, quint16(77));
    QCOMPARE(b.wall().output(1).horizontalZoom, quint16(1234));
    QCOMPARE(b.wall().rows[1].verticalPosition, quint16(279));

    b.group.hzoom = 16384;
    b.group.vzoom = 0;
    // Replaces the 279 written by the first call; otherwise a second write of 279 would go
    // unnoticed.
    b.wall().rows[1].verticalPosition = 5;
    applyGroup(b.model.devices(), b.group);
    QCOMPARE(b.wall().output(1).horizontalPosition, quint16(256));
    QCOMPARE(b.wall().rows[1].verticalPosition, quint16(5));
    // This 16384 comes from the first call, when vzoom was still set. The second call must not
    // store its zero over it.
    QCOMPARE(b.wall().rows[1].verticalZoom, quint16(16384));
}

// Creates no application object, which is enough as the tests use neither windows nor an event
// loop.
QTEST_APPLESS_MAIN(TestAdjustSteps)
#include "tst_adjuststeps.moc"
