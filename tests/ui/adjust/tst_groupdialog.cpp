/*
 * Drives the group dialog two ways: alone over a recorded line, and inside the whole program
 * through a drag on the workspace. An action reaches GroupDialog, which changes the MonitorGroup
 * held by GroupAdjuster; applying that group writes zooms and positions into the model's outputs
 * and rows and sends a full refresh. The tests therefore compare three states that may differ on
 * purpose: the text in the edits, the group's values and the monitors' values. The recorded frames
 * tell whether something was applied or sent, so the record is cleared first where earlier steps
 * may have filled it.
 */
#include "app/application.h"
#include "core/adjust/groupadjuster.h"
#include "core/line/frames.h"
#include "core/wall/walleditor.h"
#include "support/programfixture.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "ui/adjust/adjustlayout.h"
#include "ui/adjust/groupdialog.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Places a 2x2 block of device 0 with its corner at `at`: outputs 0, 1, 4,
// 5; the hidden outputs stand away from it.
void placeBlock(WallModel &model, QPoint at)
{
    Device &wall = model.wall(0);
    // The sixteen outputs are parked first and the block's four moved back afterwards, so that no
    // stray output falls inside a group's rectangle. (600, 500) lies outside the rectangles used
    // here, the largest of which ends at (128, 96).
    for (int n = 0; n < 16; ++n)
        model.moveOutput(wall, n, {600, 500});
    // Outputs are numbered four to a row, so n % 4 is the column and n / 4 the row. Output 5 lands
    // at `at` + (32, 24), one monitor to the right and one down.
    for (int n : {0, 1, 4, 5}) {
        model.showOutput(wall, n);
        model.moveOutput(wall, n, at + QPoint(32 * (n % 4), 24 * (n / 4)));
    }
}

// Full refreshes among the writes: each one ends with select all, execute.
int fullRefreshes(const QByteArrayList &writes)
{
    // Counting the select-all frame counts refreshes, because a select of a single device is a
    // different frame and does not match.
    return int(writes.count(Frames::SelectAllDevices()));
}

// The dialog on its own, handed a 64x48 rectangle over the block at (0, 0).
struct Fixture : RecordedLine
{
    // The order of these members matters: the adjuster is built on the model and the dialog on the
    // adjuster, and destruction runs the other way. The splitter and the boxes come from the base,
    // which is built earlier.
    WallModel model;
    GroupAdjuster adjuster{model, splitter};
    GroupDialog dialog{adjuster, boxes};

    Fixture()
    {
        model.setCurrentWall(*model.createWall());
        placeBlock(model, {0, 0});
        link.openSplitterPort(1);
        MonitorGroup group;
        // 16384 is half of 32768, the word for factor 1, so the picture is doubled. It spans two
        // monitors of 32 across and two of 24 down, which is the 64x48 rectangle.
        group.hzoom = 16384;
        group.vzoom = 16384;
        group.topLeft = {0, 0};
        group.bottomRight = {64, 48};
        // Taking the group also shows the dialog, so a test with this fixture starts with a
        // visible window and with monitors that still have their own zoom of 0x8000.
        dialog.takeGroup(group);
    }
    Device &wall() { return model.wall(0); }
    ArrowButton *arrow(const char *name)
    {
        // The object name is the key, so renaming a widget is noticed when the test runs and not
        // when it is compiled: findChild then gives null.
        return dialog.findChild<ArrowButton *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name)
    {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // The left and right monitors' HPos, the upper and lower rows' VPos.
    QList<int> positions()
    {
        // The horizontal value belongs to an output, the vertical one to a row that its outputs
        // share. At factor 2 from position 0 the list is {0, 256, 0, 279}: half of 512 for the
        // right column, half of 558 lines for the lower row.
        return {wall().output(0).horizontalPosition, wall().output(1).horizontalPosition,
                wall().rows[0].verticalPosition, wall().rows[1].verticalPosition};
    }
};

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The tests build their own
// fixture or program, so no state passes from one to the next.
class TestGroupDialog : public QObject
{
    Q_OBJECT
private slots:
    void createdWithItsValues();
    void handOverShowsWithoutApplying();
    void okAppliesAndHides_data();
    void okAppliesAndHides();
    void heldArrowAppliesEveryTwentiethTick();
    void realTimerRepeats();
    void arrowBounds_data();
    void arrowBounds();
    void enterOrLeave_data();
    void enterOrLeave();
    void windowLosingFocusIsNotLeaving();
    void notANumber();
    void zoomWordZeroKeepsRunning();
    void hiddenWithAnArrowHeldSendsNothing();
    void followsTheAdjuster();
    void zoomFieldsShowTheWholeFactor_data();
    void zoomFieldsShowTheWholeFactor();

    void moveWallOnTheEmptyWorkspace();
    void moveWallFromAMonitorAppliesAtOnce();
};

void TestGroupDialog::createdWithItsValues()
{
    // Built by hand, since the fixture would hand over a group and show the dialog. The model has
    // no wall here, so the dialog must also cope with being made while there is no device.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    WallModel model;
    GroupAdjuster adjuster{model, splitter};
    GroupDialog d{adjuster, boxes};
    QCOMPARE(d.windowTitle(), QStringLiteral("Monitor group parameters"));
    QCOMPARE(d.size(), QSize(632, 118));
    QVERIFY(!d.isVisible());
    QVERIFY(!d.isModal());
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!d.findChild<QCheckBox *>());
    // The factor shown is 32768 divided by the word, so 0x8000 reads as 1.
    QCOMPARE(adjuster.group().hzoom, quint16(0x8000));
    QCOMPARE(adjuster.group().vzoom, quint16(0x8000));
    QCOMPARE(d.findChild<QLineEdit *>(QString::fromLatin1(AdjustNames::HorizontalZoom))->text(),
             QStringLiteral("1"));
    QCOMPARE(d.findChild<QLineEdit *>(QString::fromLatin1(AdjustNames::HorizontalPosition))->text(),
             QStringLiteral("0"));
}

void TestGroupDialog::handOverShowsWithoutApplying()
{
    Fixture f;
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("2"));
    QCOMPARE(f.edit(AdjustNames::VerticalZoom)->text(), QStringLiteral("2"));
    QCOMPARE(f.adjuster.group().bottomRight.x(), 64);
    // The fixture sets no line count, yet the group has 558. Half of it is the lower row's 279 in
    // the tests that apply.
    QCOMPARE(f.adjuster.group().lines, qint16(558));
    QVERIFY(f.backend.writes.isEmpty());
    // The group already holds 16384 while the monitor still has 0x8000, which shows that handing
    // over does not touch the model.
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(0x8000));
}

void TestGroupDialog::okAppliesAndHides_data()
{
    QTest::addColumn<int>("hpos");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("at 0") << 0 << QList<int>{0, 256, 0, 279};
    // The right column would get 300 + 256 = 556, which wraps at 512 to 44. The rows do not depend
    // on the horizontal value.
    QTest::newRow("hpos 300") << 300 << QList<int>{300, 44, 0, 279};
}

void TestGroupDialog::okAppliesAndHides()
{
    QFETCH(int, hpos);
    Fixture f;
    // This changes the group alone; the click on OK below carries it to the monitors.
    f.adjuster.setValue(MonitorValue::HPos, quint16(hpos));
    // A hidden monitor standing inside the rectangle is changed as well.
    f.model.moveOutput(f.wall(), 2, {32, 0});
    QTest::mouseClick(f.dialog.findChild<QPushButton *>(QString::fromLatin1(AdjustNames::Ok)),
                      Qt::LeftButton);
    QVERIFY(!f.dialog.isVisible());
    QTEST(f.positions(), "positions");
    // Output 2 stands where output 1 does and must get the same values: the share follows from the
    // place in the rectangle, not from the output's number or whether it is shown.
    QCOMPARE(f.wall().output(2).horizontalPosition, f.wall().output(1).horizontalPosition);
    QCOMPARE(f.wall().output(2).horizontalZoom, quint16(16384));
    // One full refresh of the one device.
    QCOMPARE(f.backend.all().size(), 171 + 4);
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
}

void TestGroupDialog::heldArrowAppliesEveryTwentiethTick()
{
    Fixture f;
    // The press itself runs tick 1, so a value has already been stepped and applied before the
    // timer fires for the first time.
    QTest::mousePress(f.arrow("HPR"), Qt::LeftButton);
    // No select at the press: tick 1 applies, which selects each device.
    QVERIFY(!f.backend.writes.isEmpty());
    QCOMPARE(f.backend.writes.first(), Frames::SelectDevice(0));
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
    QCOMPARE(f.positions(), (QList<int>{1, 257, 0, 279}));
    for (int tick = 2; tick <= 25; ++tick)
        f.dialog.tick();
    // The group and its edit move at each tick: 25 ticks of 1 from 0 give 25. Only the applying is
    // thinned out.
    QCOMPARE(f.adjuster.group().hpos, quint16(25));
    QCOMPARE(f.edit(AdjustNames::HorizontalPosition)->text(), QStringLiteral("25"));
    // Applied at ticks 1 and 21 only: the monitors have tick 21's value.
    QCOMPARE(fullRefreshes(f.backend.writes), 2);
    QCOMPARE(f.positions(), (QList<int>{21, 277, 0, 279}));
    QCOMPARE(f.backend.all().size(), 2 * 175);

    // The release sends one full refresh without applying.
    f.backend.writes.clear();
    // The refresh sends the model as it stands, so the monitors stay at 21 although the group has
    // reached 25. The four steps in between wait for the next applying.
    QTest::mouseRelease(f.arrow("HPR"), Qt::LeftButton);
    QCOMPARE(f.backend.all().size(), 175);
    QCOMPARE(f.positions(), (QList<int>{21, 277, 0, 279}));
    QCOMPARE(f.adjuster.tickCount(), 0);
    QVERIFY(!f.dialog.controls().repeatTimer->isActive());

    // The next press starts at tick 1 again and applies the steps made.
    QTest::mousePress(f.arrow("HPR"), Qt::LeftButton);
    QTest::mouseRelease(f.arrow("HPR"), Qt::LeftButton);
    // The group goes from 25 to 26 at the new tick 1, which applies: 26 on the left and 26 + 256 =
    // 282 on the right. The release adds no step.
    QCOMPARE(f.positions(), (QList<int>{26, 282, 0, 279}));
}

void TestGroupDialog::realTimerRepeats()
{
    Fixture f;
    QTest::mousePress(f.arrow("VPDN"), Qt::LeftButton);
    // The wait runs the event loop, so these steps come from the timer itself and not from direct
    // calls of tick(). Four steps need repeats, as the press gives just one.
    QTRY_VERIFY_WITH_TIMEOUT(f.adjuster.group().vpos >= 4, 3000);
    QTest::mouseRelease(f.arrow("VPDN"), Qt::LeftButton);
    const quint16 stopped = f.adjuster.group().vpos;
    // Time for a timer left running to show itself: a further step would change the value compared
    // next.
    QTest::qWait(350);
    QCOMPARE(f.adjuster.group().vpos, stopped);
    QCOMPARE(f.edit(AdjustNames::VerticalPosition)->text(), QString::number(stopped));
}

void TestGroupDialog::arrowBounds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Each modifier reaches the group's bounds, which tst_groupadjuster
    // covers in full.
    QTest::newRow("HPR Shift from 503") << "HPR" << shift << 503 << 503;
    // Ctrl steps by 100, so 100 lands exactly on 0. The Shift row above steps by 10 and would
    // reach 513, which the group refuses where a plain step wraps.
    QTest::newRow("HPL Ctrl from 100") << "HPL" << ctrl << 100 << 0;
    // A plain step below 0 wraps to 511, the top of the range of 512.
    QTest::newRow("HPL from 0") << "HPL" << Qt::KeyboardModifiers() << 0 << 511;
    // Down in zoom means a larger word: 32750 + 10 = 32760, still under the 32768 of factor 1.
    QTest::newRow("VZDN Shift from 32750") << "VZDN" << shift << 32750 << 32760;
    QTest::newRow("VPUP Alt") << "VPUP" << Qt::KeyboardModifiers(Qt::AltModifier) << 50 << 50;
}

void TestGroupDialog::arrowBounds()
{
    QFETCH(QString, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    // The value's edit is named by the arrow's first two letters.
    const QString editName = button.left(2);
    // Keep this mapping in step with the arrows' names: a name that matches none of the first
    // three falls through to the vertical zoom.
    const MonitorValue value
        = editName == QLatin1String(AdjustNames::HorizontalPosition) ? MonitorValue::HPos
          : editName == QLatin1String(AdjustNames::VerticalPosition) ? MonitorValue::VPos
          : editName == QLatin1String(AdjustNames::HorizontalZoom)   ? MonitorValue::HZoom
                                                                     : MonitorValue::VZoom;
    f.adjuster.setValue(value, quint16(from));
    ArrowButton *b = f.arrow(button.toLatin1().constData());
    QTest::mousePress(b, Qt::LeftButton, keys);
    QCOMPARE(int(f.adjuster.value(value)), to);
    QCOMPARE(f.edit(editName.toLatin1().constData())->text(), ValueText(value, quint16(to)));
    // The rows that start at their bound must be refused again here. In the other rows the value
    // may move on, so it is not compared a second time.
    f.dialog.tick();
    QTest::mouseRelease(b, Qt::LeftButton, keys);
    // Refused at the bound: the second tick changes nothing either.
    if (from == to)
        QCOMPARE(int(f.adjuster.value(value)), to);
}

void TestGroupDialog::enterOrLeave_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // false: leave the edit with Tab
    QTest::addColumn<int>("stored");
    // The factor shown is worked out from the stored word, not copied from what was typed. For 3
    // the word is 32768 / 3, rounded to 10923, and 32768 / 10923 reads 2.99990845005951.
    QTest::addColumn<QString>("shown");
    // Each edit on Enter and on leaving; tst_groupadjuster has every rule.
    QTest::newRow("HZ 3 leave") << AdjustNames::HorizontalZoom << "3" << false << 10923
                                << "2.99990845005951";
    QTest::newRow("VZ 1 Enter") << AdjustNames::VerticalZoom << "1" << true << 32768 << "1";
    // Refused: Enter shows the stored value again, leaving keeps the number.
    QTest::newRow("VP 800 Enter") << AdjustNames::VerticalPosition << "800" << true << 0 << "0";
    QTest::newRow("VP 800 leave") << AdjustNames::VerticalPosition << "800" << false << 0 << "800";
    QTest::newRow("HP -5 leave") << AdjustNames::HorizontalPosition << "-5" << false << 0 << "-5";
    // The horizontal position differs from the vertical one: after a refusal, Enter leaves the
    // typed 600 standing while the stored value stays 0.
    QTest::newRow("HP 600 Enter") << AdjustNames::HorizontalPosition << "600" << true << 0 << "600";
}

void TestGroupDialog::enterOrLeave()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    Fixture f;
    f.dialog.activateWindow();
    // A widget has the keyboard focus only in an active window, so without this wait the focus
    // checks below could fail.
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    QLineEdit *e = f.edit(edit.toLatin1().constData());
    e->setFocus();
    QVERIFY(e->hasFocus());
    f.backend.writes.clear();
    e->selectAll();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, enter ? Qt::Key_Return : Qt::Key_Tab);
    // Tab must really have moved the focus, since it is the leaving that commits the number; Enter
    // must keep it in the edit.
    QCOMPARE(e->hasFocus(), enter);

    const quint16 stored
        = edit == QLatin1String(AdjustNames::HorizontalZoom)       ? f.adjuster.group().hzoom
          : edit == QLatin1String(AdjustNames::VerticalZoom)       ? f.adjuster.group().vzoom
          : edit == QLatin1String(AdjustNames::HorizontalPosition) ? f.adjuster.group().hpos
                                                                   : f.adjuster.group().vpos;
    QTEST(int(stored), "stored");
    QTEST(e->text(), "shown");
    // Applied, also when the number was refused.
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
    // The monitor had 0x8000 before, so matching the group proves the applying: 10923 in the row
    // that sets the horizontal zoom, 16384 in the others.
    QCOMPARE(f.wall().output(1).horizontalZoom, f.adjuster.group().hzoom);
    QVERIFY(f.dialog.isVisible());
    // A number out of range is refused silently; a box appears only for text that is no number.
    QVERIFY(f.boxes.asked.isEmpty());
}

void TestGroupDialog::windowLosingFocusIsNotLeaving()
{
    Fixture f;
    f.edit(AdjustNames::HorizontalPosition)->setText(QStringLiteral("300"));
    // Qt gives this reason when the whole window loses activation. Committing then would apply a
    // half-typed number whenever the operator changes windows.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f.edit(AdjustNames::HorizontalPosition), &away);
    QVERIFY(f.backend.writes.isEmpty());
    // The same event with the Tab reason does commit, so the reason alone decides.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.edit(AdjustNames::HorizontalPosition), &tab);
    QCOMPARE(f.adjuster.group().hpos, quint16(300));
    QCOMPARE(fullRefreshes(f.backend.writes), 1);
}

void TestGroupDialog::notANumber()
{
    Fixture f;
    f.edit(AdjustNames::HorizontalZoom)->setText(QStringLiteral("abc"));
    QTest::keyClick(f.edit(AdjustNames::HorizontalZoom), Qt::Key_Return);
    f.edit(AdjustNames::VerticalPosition)->setText(QStringLiteral("x1"));
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.edit(AdjustNames::VerticalPosition), &tab);
    QCOMPARE(f.boxes.texts(),
             (QStringList{QStringLiteral("'abc' is not a valid floating point value"),
                          QStringLiteral("'x1' is not a valid integer value")}));
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Error);
    // The error comes before anything is stored or applied: the group keeps 16384, the monitor
    // 0x8000 and the edit its text.
    QVERIFY(f.backend.writes.isEmpty());
    QCOMPARE(f.adjuster.group().hzoom, quint16(16384));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("abc"));
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(0x8000));
}

void TestGroupDialog::zoomWordZeroKeepsRunning()
{
    Fixture f;
    // Gives the monitors 16384 first, so that keeping their values can be told from still having
    // the initial 0x8000.
    f.adjuster.apply();
    f.adjuster.setValue(MonitorValue::HZoom, 1);
    // Tick 1 takes the word to 0 and applies it: no horizontal share
    // exists, so the monitors keep theirs.
    QTest::mousePress(f.arrow("HZUP"), Qt::LeftButton);
    QCOMPARE(f.adjuster.group().hzoom, quint16(0));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QString::fromLatin1(ZoomWordZeroText));
    f.dialog.tick();
    QTest::mouseRelease(f.arrow("HZUP"), Qt::LeftButton);
    QCOMPARE(f.wall().output(1).horizontalZoom, quint16(16384));
    QCOMPARE(f.positions(), (QList<int>{0, 256, 0, 279}));
    // The vertical values still apply.
    f.adjuster.setValue(MonitorValue::VPos, 10);
    f.adjuster.apply();
    // The word 0 blocks the horizontal half alone: the rows move to 10 and 10 + 279 = 289.
    QCOMPARE(f.positions(), (QList<int>{0, 256, 10, 289}));
    QVERIFY(f.dialog.isVisible());
}

void TestGroupDialog::hiddenWithAnArrowHeldSendsNothing()
{
    Fixture f;
    ArrowButton *b = f.arrow("HPR");
    QTest::keyPress(b, Qt::Key_Space);
    QVERIFY(f.adjuster.isHeld());
    QVERIFY(f.dialog.controls().repeatTimer->isActive());
    // The window goes with the arrow down: the press ends without the
    // release's full refresh.
    f.backend.writes.clear();
    // Hiding has to end the hold itself, because the key's release comes later and must find
    // nothing left to finish.
    f.dialog.hide();
    QVERIFY(!f.adjuster.isHeld());
    QCOMPARE(f.adjuster.tickCount(), 0);
    QVERIFY(!f.dialog.controls().repeatTimer->isActive());
    QTest::keyRelease(b, Qt::Key_Space);
    QVERIFY(f.backend.writes.isEmpty());
    // The step made at the press stays in the group; hiding does not undo it.
    QCOMPARE(f.adjuster.group().hpos, quint16(1));
}

void TestGroupDialog::followsTheAdjuster()
{
    Fixture f;
    // Changes made through the adjuster rather than the window show in it.
    f.adjuster.setValue(MonitorValue::HPos, 300);
    QCOMPARE(f.edit(AdjustNames::HorizontalPosition)->text(), QStringLiteral("300"));
    MonitorGroup group = f.adjuster.group();
    group.vzoom = 8192;
    group.vpos = 12;
    f.adjuster.takeGroup(group);
    QCOMPARE(f.edit(AdjustNames::VerticalZoom)->text(), QStringLiteral("4"));
    QCOMPARE(f.edit(AdjustNames::VerticalPosition)->text(), QStringLiteral("12"));
    // The copy was taken after the position had become 300, so handing it back keeps that value;
    // 8192 gives 32768 / 8192 = 4.
    QCOMPARE(f.edit(AdjustNames::HorizontalPosition)->text(), QStringLiteral("300"));
}

// The longest factors a zoom word gives fit in the fields, from their
// first digit on, and the field scrolled nowhere.
void TestGroupDialog::zoomFieldsShowTheWholeFactor_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("6 monitors, rounded") << 5461 << "6.00036623329061";
    QTest::newRow("1.5") << 21845 << "1.50002288853285";
    // The factors have up to 15 significant digits without trailing zeros. 32768 / 3276 is
    // 10.0024420024420, so its last 0 is dropped.
    QTest::newRow("just above 10") << 3276 << "10.002442002442";
    QTest::newRow("just above 1") << 32767 << "1.00003051850948";
}

void TestGroupDialog::zoomFieldsShowTheWholeFactor()
{
    QFETCH(int, word);
    QFETCH(QString, text);
    Fixture f;
    MonitorGroup group = f.adjuster.group();
    group.hzoom = quint16(word);
    group.vzoom = quint16(word);
    f.adjuster.takeGroup(group);
    for (const char *name : {AdjustNames::HorizontalZoom, AdjustNames::VerticalZoom}) {
        QLineEdit *e = f.edit(name);
        QCOMPARE(e->text(), text);
        QStyleOptionFrame option;
        option.initFrom(e);
        // initFrom() fills in the general fields but not the frame's width. Left at 0, the
        // contents rectangle would come out too wide and the check too lenient.
        option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
        const QRect inside = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
        // QLineEdit keeps two pixels free at each side of the text.
        const int needed = e->fontMetrics().horizontalAdvance(text);
        QVERIFY2(needed <= inside.width() - 4,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(needed).arg(inside.width() - 4)));
        // QLineEdit puts the cursor at the end when a text is set, which can scroll a long one. At
        // 0 the first digit stays in view.
        QCOMPARE(e->cursorPosition(), 0);
    }
}

namespace {

// The real main window with its dialogs on a recording line with COM1
// open, the block at (64, 48) and "Move Wall" ticked.
struct Program : ProgramFixture
{
    Program()
    {
        start(true);
        window()->notebook()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        placeBlock(objects.model, {64, 48});
        find<QCheckBox>("manual")->setChecked(true);
        // Starting up and ticking the box may have sent frames; the tests below count their own
        // drag's frames only.
        recording.writes.clear();
    }
    EditWallPage *page() const { return window()->editWallPage(); }
    QWidget *workspace() const { return page()->workspace(); }
    Device &wall() { return objects.model.wall(0); }
};

} // namespace

void TestGroupDialog::moveWallOnTheEmptyWorkspace()
{
    Program p;
    GroupDialog *d = p.app.groupDialog();
    QVERIFY(!d->isVisible());
    // From (50, 40), the corner (64, 48), to (130, 98), snapped to (128, 96).
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {50, 40});
    QTest::mouseMove(p.workspace(), {100, 70});
    QTest::mouseMove(p.workspace(), {130, 98});
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {130, 98});

    QVERIFY(d->isVisible());
    // The rectangle is 128 - 64 = 64 wide and 96 - 48 = 48 high, two monitors each way, hence the
    // word 32768 / 2 = 16384.
    QCOMPARE(d->adjuster().group().hzoom, quint16(16384));
    QCOMPARE(d->adjuster().group().vzoom, quint16(16384));
    QCOMPARE(d->adjuster().group().topLeft.x(), 64);
    QCOMPARE(d->adjuster().group().bottomRight.y(), 96);
    // The tick is used up by one drag; another one needs it set again.
    QVERIFY(!p.find<QCheckBox>("manual")->isChecked());
    // Not applied until the operator confirms; the editor sent the layout.
    QCOMPARE(p.wall().output(1).horizontalZoom, quint16(0x8000));
    QCOMPARE(fullRefreshes(p.recording.writes), 1);

    QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(AdjustNames::Ok)),
                      Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(p.wall().output(1).horizontalZoom, quint16(16384));
    QCOMPARE(p.wall().output(1).horizontalPosition, quint16(256));
    QCOMPARE(p.wall().rows[1].verticalPosition, quint16(279));
}

void TestGroupDialog::moveWallFromAMonitorAppliesAtOnce()
{
    Program p;
    // This mode makes the difference from the test above: the group is applied when the drag ends,
    // with no click on OK.
    p.find<RadioGroup>("modesel")->setItemIndex(1);
    GroupDialog *d = p.app.groupDialog();
    // Pressed on the monitor at (64, 48), released at (104, 78): with snap
    // 1 the corner is (128, 96).
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {66, 50});
    QTest::mouseMove(p.workspace(), {90, 60});
    QTest::mouseMove(p.workspace(), {104, 78});
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {104, 78});

    QVERIFY(d->isVisible());
    QCOMPARE(d->adjuster().group().bottomRight.x(), 128);
    // The zoom and positions equal those the other test gets after OK, so both ways lead to the
    // same layout.
    QCOMPARE(p.wall().output(1).horizontalZoom, quint16(16384));
    QCOMPARE(p.wall().output(1).horizontalPosition, quint16(256));
    QCOMPARE(p.wall().rows[1].verticalPosition, quint16(279));
    // The dialog's application, then the editor's own layout.
    QCOMPARE(fullRefreshes(p.recording.writes), 2);
}

// Q_OBJECT stands in a source file here, so the moc output has to be included in it, below the
// class.
QTEST_MAIN(TestGroupDialog)
#include "tst_groupdialog.moc"
