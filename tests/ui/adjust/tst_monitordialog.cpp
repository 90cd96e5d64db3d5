/*
 * Exercises the dialog for one monitor's position, zoom and colour flag, first alone on a recorded
 * line and then inside the whole program. An arrow, an Enter or a click goes through MonitorDialog
 * to MonitorAdjuster, which changes the Monitor or its row in the model and sends frames at once;
 * unlike in the group dialog, nothing waits for OK. The fixture builds the expected frames from
 * the model after the action, so values and bytes are checked against each other. The later tests
 * cover the window's life: when it is made, how the popup opens it, and how it lets go of a
 * removed device.
 */
#include "app/application.h"
#include "core/adjust/monitoradjuster.h"
#include "core/line/frames.h"
#include "support/programfixture.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "ui/adjust/adjustlayout.h"
#include "ui/adjust/groupdialog.h"
#include "ui/adjust/monitordialog.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/keypad.h"
#include "ui/main/mainwindow.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"
#include "ui/wall/workspaceview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The dialog on its own, pointed at output 6 (row 1, column 2) of the
// device at address 2, on a recording line.
struct Fixture : RecordedLine
{
    // Built in this order and destroyed in reverse, so the dialog goes before the adjuster it
    // works on. The splitter and the boxes belong to the base and exist earlier.
    WallModel model;
    MonitorAdjuster adjuster{splitter};
    MonitorDialog dialog{adjuster, boxes};
    // Points into the model and is not owned; it holds as long as the device it belongs to is not
    // removed.
    Monitor *m = nullptr;

    Fixture()
    {
        // Three devices are made so that the one under test has address 2. A select frame for the
        // wrong device would then differ from the expected one.
        for (int i = 0; i < 3; ++i)
            model.createWall();
        model.setCurrentWall(model.wall(2));
        // Four outputs to a row: 6 / 4 is row 1 and 6 % 4 is column 2, the pair that appears in
        // the expected frames.
        m = &model.wall(2).output(6);
        model.showOutput(model.wall(2), 6);
        link.openSplitterPort(1);
        dialog.showMonitor(*m);
        // Drops whatever the set-up sent, so the tests can compare the whole record with the
        // frames of their own action.
        backend.writes.clear();
    }
    // The vertical values live in the row and are shared by its outputs; the horizontal ones are
    // the monitor's own.
    MonitorRow &row() { return m->device->rows[1]; }
    ArrowButton *arrow(const char *name)
    {
        return dialog.findChild<ArrowButton *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name)
    {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QTimer *timer()
    {
        return dialog.findChild<QTimer *>(QString::fromLatin1(AdjustNames::RepeatTimer));
    }
    QByteArray props() const
    {
        // The mask is computed at the call, so this must be asked for after the action whose
        // frames are compared.
        return Frames::DeviceProperties(0, 0xF800, Frames::OutputMask(*m->device));
    }
    // The value frame of a kind for the monitor, as it stands now.
    QByteArray value(int kind) const
    {
        // Kinds 0 to 3 are horizontal position, horizontal zoom, vertical position and vertical
        // zoom. storedValue(), setStored() and the data tables use the same numbers, so a change
        // here has to be made there too.
        switch (kind) {
        case 0:
            return Frames::OutputHPos(1, 2, m->horizontalPosition);
        case 1:
            return Frames::OutputHZoom(1, 2, m->horizontalZoom);
        case 2:
            return Frames::RowVPos(1, m->device->rows[1].verticalPosition);
        default:
            return Frames::RowVZoom(1, m->device->rows[1].verticalZoom);
        }
    }
    // A tick sends three frames: the value, the properties and the execute. A press puts one
    // select before them.
    QByteArrayList tickFrames(int kind) const { return {value(kind), props(), Frames::Execute()}; }
    QByteArrayList pressFrames(int kind) const
    {
        return QByteArrayList{Frames::SelectDevice(2)} + tickFrames(kind);
    }
};

int storedValue(Fixture &f, int kind)
{
    switch (kind) {
    case 0:
        return f.m->horizontalPosition;
    case 1:
        return f.m->horizontalZoom;
    case 2:
        return f.row().verticalPosition;
    default:
        return f.row().verticalZoom;
    }
}

void setStored(Fixture &f, int kind, int v)
{
    // Writes to the model directly, past the adjuster: nothing is sent and the edits keep their
    // old text. The arrows step from the stored value, so they work without a showValues() first.
    switch (kind) {
    case 0:
        f.m->horizontalPosition = quint16(v);
        break;
    case 1:
        f.m->horizontalZoom = quint16(v);
        break;
    case 2:
        f.row().verticalPosition = quint16(v);
        break;
    default:
        f.row().verticalZoom = quint16(v);
        break;
    }
}

} // namespace

class TestMonitorDialog : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndCaption();
    void pressSendsOneSelectThenATickEveryRepeat();
    void heldArrow_data();
    void heldArrow();
    void realTimerRepeatsUntilRelease();
    void spaceStepsLikeTheLeftButton();
    void enterInEdit_data();
    void enterInEdit();
    void notANumber_data();
    void notANumber();
    void colorBox();
    void zoomWordZeroIsShownAndDoesNotStopTheDialog();
    void okHidesAndSendsNothing();
    void enterRewritesItsEditATickEveryEdit();
    void followsTheAdjuster();

    void windowsMadeWhenFirstWanted();
    void openedFromTheMonitorPopup();
    void removedDeviceIsLetGo();
};

void TestMonitorDialog::layoutAndCaption()
{
    Fixture f;
    // The caption counts from 1 while the code counts from 0: output 6 in row 1, column 2 reads as
    // number 7, row 2, column 3.
    QCOMPARE(f.dialog.windowTitle(),
             QStringLiteral("properties for monitor number 7 (Row 2,Column 3)"));
    QCOMPARE(f.dialog.size(), QSize(632, 149));
    QVERIFY(!f.dialog.isModal());
    QVERIFY(f.dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // Checks that the arrows exist before their places are compared, because the lookups below use
    // the pointers at once.
    for (const char *name : {"VZUP", "VZDN", "HZDN", "HZUP", "VPDN", "VPUP", "HPR", "HPL"})
        QVERIFY2(f.arrow(name), name);
    // The zoom cross: VZUP above VZDN, HZDN left of HZUP; the position
    // cross: VPDN above VPUP, HPR left of HPL, right of the zoom cross.
    QVERIFY(f.arrow("VZUP")->y() < f.arrow("VZDN")->y());
    QVERIFY(f.arrow("HZDN")->x() < f.arrow("HZUP")->x());
    QVERIFY(f.arrow("VPDN")->y() < f.arrow("VPUP")->y());
    QVERIFY(f.arrow("HPR")->x() < f.arrow("HPL")->x());
    QVERIFY(f.arrow("HZUP")->x() < f.arrow("HPR")->x());
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("1"));
    QCOMPARE(f.edit(AdjustNames::VerticalPosition)->text(), QStringLiteral("0"));
    QCOMPARE(f.dialog.findChild<QCheckBox *>(QStringLiteral("Color"))->text(),
             QStringLiteral("Color"));
    QCOMPARE(f.dialog.findChild<QPushButton *>(QString::fromLatin1(AdjustNames::Ok))->text(),
             QStringLiteral("OK"));
    QCOMPARE(f.timer()->interval(), 100);
    QVERIFY(!f.timer()->isActive());
}

void TestMonitorDialog::pressSendsOneSelectThenATickEveryRepeat()
{
    Fixture f;
    // One Shift step below the limit: 32750 + 10 = 32760 fits, another step would give 32770, past
    // 32768.
    f.row().verticalZoom = 32750;
    QTest::mousePress(f.arrow("VZDN"), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.row().verticalZoom, quint16(32760));
    // Select device 2, row 1 vertical zoom 32760, properties, execute.
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 02 47 95 f8 7f 55 80 40 00 00 f8 ff ff 40 81 41"));
    // 32768 / 32760, shown without trailing zeros. 32760 is 0x7ff8 and stands in the bytes above
    // with the low byte first, as f8 7f.
    QCOMPARE(f.edit(AdjustNames::VerticalZoom)->text(), QStringLiteral("1.0002442002442"));
    QVERIFY(f.timer()->isActive());

    // The repeats send no select; a refused step still sends the value.
    f.backend.writes.clear();
    f.dialog.tick();
    f.dialog.tick();
    // Both repeats were refused at the limit and left the word alone, yet the same three frames
    // went out twice.
    QCOMPARE(f.row().verticalZoom, quint16(32760));
    QCOMPARE(f.backend.writes, f.tickFrames(3) + f.tickFrames(3));

    f.backend.writes.clear();
    QTest::mouseRelease(f.arrow("VZDN"), Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!f.timer()->isActive());
    // Stopping the timer is not enough: a tick that still arrives after the release must not send
    // anything.
    f.dialog.tick();
    QVERIFY(f.backend.writes.isEmpty());
}

void TestMonitorDialog::heldArrow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("first");  // after the press
    QTest::addColumn<int>("second"); // after one repeat
    const Qt::MouseButton L = Qt::LeftButton;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // A step past the end of a zoom is refused, not wrapped: 1 goes to 0 and stays there. Up in
    // zoom makes the word smaller.
    QTest::newRow("VZUP 1") << "VZUP" << L << none << 3 << 1 << 0 << 0;
    QTest::newRow("VZDN Shift from 32750") << "VZDN" << L << shift << 3 << 32750 << 32760 << 32760;
    // 150 - 100 = 50; the next step would give -50 and is refused.
    QTest::newRow("HZUP Ctrl") << "HZUP" << L << ctrl << 1 << 150 << 50 << 50;
    QTest::newRow("HZDN 1") << "HZDN" << L << none << 1 << 32767 << 32768 << 32768;
    QTest::newRow("VPUP Shift") << "VPUP" << L << shift << 2 << 15 << 5 << 5;
    // 600 + 100 = 700; 800 would pass 768, the highest vertical position, so the repeat changes
    // nothing.
    QTest::newRow("VPDN Ctrl from 600") << "VPDN" << L << ctrl << 2 << 600 << 700 << 700;
    // The horizontal position runs round in 512: 50 - 100 + 512 = 462, then 362.
    QTest::newRow("HPL Ctrl from 50") << "HPL" << L << ctrl << 0 << 50 << 462 << 362;
    QTest::newRow("HPR 1 wraps") << "HPR" << L << none << 0 << 511 << 0 << 1;
    // 505 + 10 = 515 wraps to 3, then 13. The group dialog refuses such a Shift step, a single
    // monitor takes it.
    QTest::newRow("HPR Shift") << "HPR" << L << shift << 0 << 505 << 3 << 13;
    // Any other state changes nothing, but the frames still go out.
    QTest::newRow("right button") << "VPDN" << Qt::RightButton << none << 2 << 10 << 10 << 10;
    QTest::newRow("middle button") << "HZDN" << Qt::MiddleButton << none << 1 << 10 << 10 << 10;
    QTest::newRow("Alt") << "HPR" << L << Qt::KeyboardModifiers(Qt::AltModifier) << 0 << 10 << 10
                         << 10;
    // Shift and Ctrl together are neither step of 10 nor of 100 but no step, so 500 stays.
    QTest::newRow("Shift+Ctrl") << "VZUP" << L << (shift | ctrl) << 3 << 500 << 500 << 500;
}

void TestMonitorDialog::heldArrow()
{
    QFETCH(QString, button);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(int, first);
    QFETCH(int, second);
    Fixture f;
    setStored(f, kind, from);
    ArrowButton *b = f.arrow(button.toLatin1().constData());
    QTest::mousePress(b, mouse, keys);
    QCOMPARE(storedValue(f, kind), first);
    // The press is the first tick, so its value frame already carries the stepped value, and the
    // select goes out just this once.
    QCOMPARE(f.backend.writes, f.pressFrames(kind));
    f.backend.writes.clear();
    f.dialog.tick();
    QCOMPARE(storedValue(f, kind), second);
    // No select this time: the device stays selected while the arrow is held.
    QCOMPARE(f.backend.writes, f.tickFrames(kind));
    QTest::mouseRelease(b, mouse, keys);
    QVERIFY(!f.timer()->isActive());
}

void TestMonitorDialog::realTimerRepeatsUntilRelease()
{
    Fixture f;
    QTest::mousePress(f.arrow("HPR"), Qt::LeftButton);
    // The steps here come from the running timer, as the wait keeps the event loop going. Reaching
    // 4 takes the press and three repeats.
    QTRY_VERIFY_WITH_TIMEOUT(f.m->horizontalPosition >= 4, 3000);
    QTest::mouseRelease(f.arrow("HPR"), Qt::LeftButton);
    // The position started at 0 and moved by 1 a tick, so it is also the number of ticks. Had it
    // stopped at 4, the record would hold 1 + 3 * 4 = 13 frames.
    const quint16 stopped = f.m->horizontalPosition;
    const qsizetype writes = f.backend.writes.size();
    // One select, then three frames a tick.
    QCOMPARE(writes, 1 + 3 * qsizetype(stopped));
    // More than three intervals of 100 ms, enough for a timer still running to change the value
    // and add frames.
    QTest::qWait(350);
    QCOMPARE(f.m->horizontalPosition, stopped);
    QCOMPARE(f.backend.writes.size(), writes);
}

void TestMonitorDialog::spaceStepsLikeTheLeftButton()
{
    Fixture f;
    ArrowButton *b = f.arrow("HPR");
    QTest::keyPress(b, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(f.m->horizontalPosition, quint16(10));
    QCOMPARE(f.backend.writes, f.pressFrames(0));
    QVERIFY(f.timer()->isActive());
    // The key's own repeats are not new presses.
    f.backend.writes.clear();
    // The last argument marks the event as an automatic repeat. Were it taken for a press, holding
    // the key would send a select over and over.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, QString(), true);
    QCoreApplication::sendEvent(b, &repeat);
    QVERIFY(f.backend.writes.isEmpty());
    QTest::keyRelease(b, Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!f.timer()->isActive());
    // Still 10, the one Shift step of the press: neither the repeated key nor the release added
    // another.
    QCOMPARE(f.m->horizontalPosition, quint16(10));
}

void TestMonitorDialog::enterInEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // Every edit starts from HZoom 0x8000, VZoom 0x8000, HPos 100, VPos 100.
    // Each edit takes and refuses here; tst_monitoradjuster has every rule.
    QTest::newRow("HZ 3") << AdjustNames::HorizontalZoom << "3" << 1 << 10923 << "2.99990845005951";
    // A factor below 1 is refused: 32768 / 0.5 = 65536 is more than the 32768 of factor 1.
    QTest::newRow("HZ 0.5 refused") << AdjustNames::HorizontalZoom << "0.5" << 1 << 0x8000 << "1";
    // The leading space is accepted. 32768 / 1.5 is 21845.33, stored as 21845, and the edit then
    // shows the factor of that word instead of 1.5.
    QTest::newRow("VZ 1.5") << AdjustNames::VerticalZoom << " 1.5" << 3 << 21845
                            << "1.50002288853285";
    // 769 is one above the highest position, so the edit goes back to the stored 100.
    QTest::newRow("VP 769 refused") << AdjustNames::VerticalPosition << "769" << 2 << 100 << "100";
    // A leading $ marks a hexadecimal number: $10 is 16, and the edit shows it in decimal.
    QTest::newRow("HP hex") << AdjustNames::HorizontalPosition << "$10" << 0 << 16 << "16";
    // The horizontal position keeps the number as read, even refused.
    QTest::newRow("HP 600 refused")
        << AdjustNames::HorizontalPosition << "600" << 0 << 100 << "600";
}

void TestMonitorDialog::enterInEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    Fixture f;
    f.m->horizontalPosition = 100;
    f.row().verticalPosition = 100;
    // The positions were set in the model behind the dialog's back, so the edits have to be filled
    // again before typing.
    f.dialog.showValues();
    QLineEdit *e = f.edit(edit.toLatin1().constData());
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);

    // Both the number and the text are compared, since they can differ: a refused horizontal
    // position stores 100 and shows 600.
    QTEST(storedValue(f, kind), "stored");
    QTEST(e->text(), "shown");
    // Sent also when the number was refused.
    QCOMPARE(f.backend.writes, f.pressFrames(kind));
    // Enter belongs to the edit: the window stays.
    QVERIFY(f.dialog.isVisible());
    QVERIFY(f.boxes.asked.isEmpty());

    // The keypad's Enter does the same.
    f.backend.writes.clear();
    // Qt has separate codes for the two keys, Key_Return and Key_Enter, so each one needs its own
    // check.
    QTest::keyClick(e, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.backend.writes, f.pressFrames(kind));
}

void TestMonitorDialog::notANumber_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow(AdjustNames::HorizontalZoom) << AdjustNames::HorizontalZoom << "abc"
                                               << "'abc' is not a valid floating point value";
    // An empty edit counts as no number and is reported, not read as 0.
    QTest::newRow("VZ empty") << AdjustNames::VerticalZoom << ""
                              << "'' is not a valid floating point value";
    QTest::newRow(AdjustNames::HorizontalPosition) << AdjustNames::HorizontalPosition << "abc"
                                                   << "'abc' is not a valid integer value";
    // The positions are read as whole numbers, so a fraction that a zoom edit would take is an
    // error here.
    QTest::newRow("VP fraction") << AdjustNames::VerticalPosition << "1.5"
                                 << "'1.5' is not a valid integer value";
}

void TestMonitorDialog::notANumber()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    Fixture f;
    QLineEdit *e = f.edit(edit.toLatin1().constData());
    // Set instead of typed, so that the row with an empty text runs the same way as the others.
    e->setText(typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(f.boxes.asked.size(), 1);
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Error);
    QCOMPARE(f.boxes.asked[0].text, error);
    // Nothing stored, rewritten or sent.
    QCOMPARE(e->text(), typed);
    // This differs from a number out of range, after which the old value is sent again: here the
    // select is held back too.
    QVERIFY(f.backend.writes.isEmpty());
    QCOMPARE(f.m->horizontalZoom, quint16(0x8000));
    QCOMPARE(f.row().verticalZoom, quint16(0x8000));
    QCOMPARE(f.m->horizontalPosition, quint16(0));
    QCOMPARE(f.row().verticalPosition, quint16(0));
}

void TestMonitorDialog::colorBox()
{
    Fixture f;
    auto *box = f.dialog.findChild<QCheckBox *>(QStringLiteral("Color"));
    QTest::mouseClick(box, Qt::LeftButton);
    // The flag clears its bit in the mask: ff without bit 2, whose value is 4, is fb. Without the
    // flag the byte would be ff.
    QVERIFY(f.m->colorFlag);
    // Output 6 is row 1, column 2: bit 2 of the mask cleared.
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 02 47 80 40 00 00 f8 fb ff 40 81 41"));

    // Showing another monitor whose flag differs from the box's tick runs
    // the click once, with that monitor's unchanged flag.
    f.backend.writes.clear();
    Monitor &other = f.model.wall(0).output(0);
    // The box is ticked from the first monitor, while this one's flag is off. Bringing the box in
    // line counts as a click, so the new monitor's device, address 0, gets a select, its
    // properties and an execute.
    f.dialog.showMonitor(other);
    QVERIFY(!other.colorFlag);
    QCOMPARE(f.backend.writes.join().toHex(' '),
             QByteArray("87 00 47 80 40 00 00 f8 ff ff 40 81 41"));
    // Same flag: nothing.
    f.backend.writes.clear();
    // The box is already clear and this monitor's flag is off, so the box does not change and no
    // click follows.
    f.dialog.showMonitor(f.model.wall(0).output(1));
    QVERIFY(f.backend.writes.isEmpty());
}

void TestMonitorDialog::zoomWordZeroIsShownAndDoesNotStopTheDialog()
{
    Fixture f;
    f.m->horizontalZoom = 1;
    f.dialog.showValues();
    // 1 - 1 = 0, a word for which 32768 / word has no value, so the dialog shows a fixed text in
    // its place.
    QTest::mousePress(f.arrow("HZUP"), Qt::LeftButton);
    QTest::mouseRelease(f.arrow("HZUP"), Qt::LeftButton);
    QCOMPARE(f.m->horizontalZoom, quint16(0));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QString::fromLatin1(ZoomWordZeroText));
    // The word 0 goes out as typed by the arrows; the way back works.
    QVERIFY(f.backend.writes.size() > 1);
    // Index 0 is the select, index 1 the value frame. The size is checked first, as at() needs the
    // index to exist.
    QCOMPARE(f.backend.writes.at(1), Frames::OutputHZoom(1, 2, 0));
    QTest::mousePress(f.arrow("HZDN"), Qt::LeftButton);
    QTest::mouseRelease(f.arrow("HZDN"), Qt::LeftButton);
    QCOMPARE(f.m->horizontalZoom, quint16(1));
    // 32768 / 1, the largest factor the edit can show.
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("32768"));
}

void TestMonitorDialog::okHidesAndSendsNothing()
{
    Fixture f;
    QVERIFY(f.dialog.isVisible());
    QTest::mouseClick(f.dialog.findChild<QPushButton *>(QString::fromLatin1(AdjustNames::Ok)),
                      Qt::LeftButton);
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(f.backend.writes.isEmpty());
    // Hiding does not let go of the monitor; the adjuster goes on pointing at it.
    QCOMPARE(f.adjuster.monitor(), f.m);
}

void TestMonitorDialog::enterRewritesItsEditATickEveryEdit()
{
    Fixture f;
    // Typed but not entered: Enter in another edit leaves the text.
    f.edit(AdjustNames::HorizontalZoom)->setText(QStringLiteral("5"));
    f.edit(AdjustNames::VerticalPosition)->setText(QStringLiteral("300"));
    QTest::keyClick(f.edit(AdjustNames::VerticalPosition), Qt::Key_Return);
    QCOMPARE(f.row().verticalPosition, quint16(300));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("5"));
    // A tick shows every value again, even when its step was refused.
    f.row().verticalPosition = 768;
    QTest::mousePress(f.arrow("VPDN"), Qt::LeftButton);
    QTest::mouseRelease(f.arrow("VPDN"), Qt::LeftButton);
    QCOMPARE(f.row().verticalPosition, quint16(768));
    // The unentered 5 gives way to the stored factor, which never changed from 1.
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("1"));
    QCOMPARE(f.edit(AdjustNames::VerticalPosition)->text(), QStringLiteral("768"));
}

void TestMonitorDialog::followsTheAdjuster()
{
    Fixture f;
    auto *box = f.dialog.findChild<QCheckBox *>(QStringLiteral("Color"));
    // Changes made through the adjuster rather than the window show in it.
    f.adjuster.enter(MonitorValue::HZoom, QStringLiteral("4"));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("4"));
    f.backend.writes.clear();
    f.adjuster.setColorFlag(true);
    QVERIFY(box->isChecked());
    // The adjuster sent the flag; the box following it sends nothing more.
    QCOMPARE(f.backend.writes.size(), 3);

    // Pointed at another monitor: the caption and the values follow.
    Monitor &other = f.model.wall(0).output(5);
    other.horizontalPosition = 42;
    // Output 5 is row 1, column 1, counted from 1 in the caption as number 6, row 2, column 2. Its
    // flag is off, so the tick set above must go.
    f.adjuster.setMonitor(&other);
    QCOMPARE(f.dialog.windowTitle(),
             QStringLiteral("properties for monitor number 6 (Row 2,Column 2)"));
    QCOMPARE(f.edit(AdjustNames::HorizontalPosition)->text(), QStringLiteral("42"));
    QCOMPARE(f.edit(AdjustNames::HorizontalZoom)->text(), QStringLiteral("1"));
    QVERIFY(!box->isChecked());
    // Let go: the window hides.
    f.adjuster.setMonitor(nullptr);
    QVERIFY(!f.dialog.isVisible());
}

namespace {

// The real main window with its dialogs, on a recording line with COM1
// open, the "Edit Wall" page in front.
struct Program : ProgramFixture
{
    // The exposure is awaited because the tests send mouse events to the workspace, which has to
    // be on the screen for that.
    Program()
    {
        start(true);
        window()->notebook()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    EditWallPage *page() const { return window()->editWallPage(); }
    MonitorDialog *dialog() const { return app.monitorDialog(); }
    // A device with output n in use at workspace (x, y).
    Device &device(int index, int n, int x, int y)
    {
        // Makes the devices up to the index as well, so asking for index 1 on an empty model would
        // create two. An existing one is used again.
        while (objects.model.count() <= index)
            objects.model.createWall();
        Device &wall = objects.model.wall(index);
        objects.model.showOutput(wall, n);
        objects.model.moveOutput(wall, n, {x, y});
        return wall;
    }
    // Right click on the workspace at `ws`, then a monitor popup item.
    void monitorMenu(QPoint ws, const char *item)
    {
        QTest::mousePress(page()->workspace(), Qt::RightButton, {}, ws);
        QTest::mouseRelease(page()->workspace(), Qt::RightButton, {}, ws);
        QMenu *menu = page()->monpopup();
        // A failure here leaves this helper but not the test that called it, which then fails at
        // its own next check.
        QTRY_VERIFY(menu->isVisible());
        menu->findChild<QAction *>(QString::fromLatin1(item))->trigger();
        // Triggering the action from code does not close the menu as a click would, and an open
        // popup would catch the mouse events that follow.
        menu->hide();
    }
};

} // namespace

void TestMonitorDialog::windowsMadeWhenFirstWanted()
{
    Program p;
    // None of the dialogs is made at start-up; each is made hidden, as a
    // window of the main window's own, the first time it is wanted, and the
    // same one comes back every time after.
    const char *names[]
        = {"TWoDialog", "TWDialog", "Tpdialog", "TMonDialog", "Tmonctrls", "Tpioneer"};
    // This has to come before the accessors are called, since asking for a dialog is what makes
    // it.
    for (const char *name : names)
        QVERIFY2(!p.window()->findChild<QWidget *>(QString::fromLatin1(name)), name);
    // In the order of the names above; the loop pairs the two lists by index.
    const QList<QWidget *> dialogs{p.app.groupDialog(), p.app.wallSizeDialog(),
                                   p.app.patchDialog(), p.app.monitorDialog(),
                                   p.app.keypad(),      p.app.cubeController()};
    for (qsizetype i = 0; i < dialogs.size(); ++i) {
        QWidget *dialog = dialogs[i];
        QVERIFY2(dialog, names[i]);
        QCOMPARE(dialog->objectName(), QString::fromLatin1(names[i]));
        // With the main window as parent, a dialog is destroyed together with it and stays a
        // window of its own all the same.
        QCOMPARE(dialog->parent(), p.window());
        QVERIFY(dialog->isWindow() && !dialog->isVisible());
    }
    // Comparing pointers shows that the second call gives back the first dialog and does not make
    // another.
    QCOMPARE((QList<QWidget *>{p.app.groupDialog(), p.app.wallSizeDialog(), p.app.patchDialog(),
                               p.app.monitorDialog(), p.app.keypad(), p.app.cubeController()}),
             dialogs);
}

void TestMonitorDialog::openedFromTheMonitorPopup()
{
    Program p;
    QVERIFY(p.dialog());
    QVERIFY(!p.dialog()->isVisible());
    // The caption before a monitor was chosen; opening it from the popup replaces it.
    QCOMPARE(p.dialog()->windowTitle(), QStringLiteral("Selected Monitor Parameters"));
    QVERIFY(!p.app.groupDialog()->isVisible());
    Device &wall = p.device(0, 6, 100, 60);
    wall.output(6).horizontalZoom = 0x4000;
    // Output 6 is in row 1, so this is the vertical position the dialog has to show. The zoom
    // 0x4000 is 16384 and reads as factor 2.
    wall.rows[1].verticalPosition = 279;
    // The click lies 10 right of and 10 below the monitor's corner at (100, 60), which picks
    // output 6.
    p.monitorMenu({110, 70}, "Properties2");

    MonitorDialog *d = p.dialog();
    QVERIFY(d->isVisible());
    QCOMPARE(d->adjuster().monitor(), &wall.output(6));
    QCOMPARE(d->windowTitle(), QStringLiteral("properties for monitor number 7 (Row 2,Column 3)"));
    QCOMPARE(d->findChild<QLineEdit *>(QString::fromLatin1(AdjustNames::HorizontalZoom))->text(),
             QStringLiteral("2"));
    QCOMPARE(d->findChild<QLineEdit *>(QString::fromLatin1(AdjustNames::VerticalPosition))->text(),
             QStringLiteral("279"));
    // The workspace stays usable: the dialog is not modal.
    QVERIFY(!QApplication::activeModalWidget());

    // "&Delete" hides it.
    p.monitorMenu({110, 70}, "Delete1");
    QVERIFY(!d->isVisible());
}

void TestMonitorDialog::removedDeviceIsLetGo()
{
    Program p;
    p.device(0, 0, 0, 0);
    p.device(1, 6, 200, 100);
    p.monitorMenu({210, 110}, "Properties2");
    MonitorDialog *d = p.dialog();
    QVERIFY(d->isVisible());
    ArrowButton *hpr = d->findChild<ArrowButton *>(QStringLiteral("HPR"));

    // An arrow held while the device goes: the repeats stop with it.
    QTest::mousePress(hpr, Qt::LeftButton);
    QVERIFY(d->controls().repeatTimer->isActive());
    QLabel *panel = p.find<QLabel>("Device002");
    QTest::mouseClick(panel, Qt::RightButton, {}, {10, 8});
    QMenu *menu = p.page()->devpopup();
    QTRY_VERIFY(menu->isVisible());
    menu->findChild<QAction *>(QStringLiteral("RemoveDevice1"))->trigger();
    menu->hide();
    QCOMPARE(p.objects.model.count(), 1);
    QVERIFY(!d->isVisible());
    // The adjuster held a pointer into the removed device; it has to be null before another tick
    // can use it.
    QVERIFY(!d->adjuster().monitor());
    QVERIFY(!d->controls().repeatTimer->isActive());

    // Pressing an arrow or Enter afterwards: nothing is sent, nothing asked.
    p.recording.writes.clear();
    // Runs the tick, the arrow, Enter and the box with no monitor set. They must end early,
    // without frames and without an error box.
    d->tick();
    QTest::mousePress(hpr, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseRelease(hpr, Qt::LeftButton, Qt::ControlModifier);
    QTest::keyClick(d->findChild<QLineEdit *>(QString::fromLatin1(AdjustNames::HorizontalPosition)),
                    Qt::Key_Return);
    d->findChild<QCheckBox *>(QStringLiteral("Color"))->toggle();
    QVERIFY(p.recording.writes.isEmpty());
    QVERIFY(p.boxes.asked.isEmpty());

    // The same for a device that goes with "&Clear Workspace".
    p.device(1, 3, 300, 100);
    p.monitorMenu({310, 110}, "Properties2");
    QVERIFY(d->isVisible());
    // Calls the editor directly, without the menu: the dialog has to notice the loss whichever way
    // the device is removed.
    p.page()->editor().clearWorkspace();
    QVERIFY(!d->isVisible());
    QVERIFY(!d->adjuster().monitor());
}

QTEST_MAIN(TestMonitorDialog)
#include "tst_monitordialog.moc"
