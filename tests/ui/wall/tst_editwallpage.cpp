/*
 * Checks that gestures on the page keep three things in step: the device model, the pictures and
 * texts on screen, and the frames sent. Each test builds its own Program, makes a gesture, then
 * compares whichever of the three the gesture should touch. The recorder gathers bytes from the
 * start of the test, so a test clears it before a gesture whose frames it wants to see alone.
 * Sending the whole workspace takes 171 bytes a device and 4 for select all and execute, so 175
 * with one device.
 */
#include "support/editwallfixture.h"
#include "ui/adjust/groupdialog.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/devicelistview.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/pictures.h"
#include "ui/wall/wallsizedialog.h"
#include "ui/wall/workspaceview.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

// The real main window on the Edit Wall page, driven by mouse events, with
// the colour dialog answered from a script.
using Program = EditWallFixture;

// QTest runs the private slots in the order declared, but no test leans on another: the model, the
// recorder and the dialogs are new with each Program. A new test needs its slot declared here to
// be run.
class TestEditWallPage : public QObject
{
    Q_OBJECT
private slots:
    void getWallDragOntoWorkspace();
    void secondBlockCreatesDevice002();
    void markerDragReleasedOutside();
    void monitorDragWhileScrolled();
    void rightClickOnDeviceOpensDevpopup();
    void propertyClickSendsFrames();
    void colourDialogSetsWash();
    void gridSizeRepaints();
    void panelFollowsTheCurrentDevice();
    void deleteTakesTheMarkerOut();
    void moveWallRectangleGoesToTheGroupDialog();
    void geomModeDrawsFromAMonitor();
    void rightClickOnGetWallShowsTheWallSize();
};

namespace {

// Compared pixel by pixel through QImage, as QPixmap has no equality operator. The checks
// therefore tell two states apart only while their pictures differ.
bool shows(const QLabel *label, const QPixmap &picture)
{
    return label->pixmap().toImage() == picture.toImage();
}

} // namespace

// Traces one drop through to the model: a block of 2 rows by 3 columns must give each monitor its
// share of the picture and its place on the workspace.
void TestEditWallPage::getWallDragOntoWorkspace()
{
    Program p;
    // The size is set before the drag, because the block takes its rows and columns from these
    // bars. The dialog itself need not be shown.
    p.app.wallSizeDialog()->rowsBar()->setValue(2);
    p.app.wallSizeDialog()->colsBar()->setValue(3);
    auto *getWall = p.find<QPushButton>(QStringLiteral("GetWall"));
    // Pressed at (4, 4) of the button, released at workspace (68, 52): with
    // snap 1 the block's corner lands on (64, 48).
    p.drag(getWall, {4, 4}, {68, 52});

    // The block fills the device that was there from the start, so the count stays at 1.
    QCOMPARE(p.objects.model.count(), 1);
    const Device &wall = p.objects.model.wall(0);
    QCOMPARE(wall.properties, quint16(2));
    // Thirds of 512, rounded down: 512 / 3 gives 170 and 1024 / 3 gives 341.
    const int hpos[] = {0, 170, 341};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(wall.rows[i].verticalZoom, quint16(0x4000));
        QCOMPARE(wall.rows[i].verticalPosition, quint16(i * 279));
        for (int j = 0; j < 3; ++j) {
            // Outputs are numbered four to a row whatever the width of the block, so the second
            // row starts at output 4 and not at 3.
            const Monitor &m = wall.output(4 * i + j);
            QVERIFY(m.inUse);
            // 0x8000 / 3 rounded down is 0x2AAA for three columns, as 0x8000 / 2 is 0x4000 for the
            // two rows.
            QCOMPARE(m.horizontalZoom, quint16(0x2AAA));
            QCOMPARE(m.horizontalPosition, quint16(hpos[j]));
            // Monitors stand 32 pixels apart across and 24 down; the last one, i = 1 and j = 2, is
            // at (128, 72).
            QCOMPARE(QPoint(m.left, m.top), QPoint(64 + 32 * j, 48 + 24 * i));
        }
    }
    // Output 3 is the fourth column and output 8 the third row, the first ones outside a 2 by 3
    // block on either side.
    QVERIFY(!wall.output(3).inUse);
    QVERIFY(!wall.output(8).inUse);
    // No device was created, so nothing went out at the press; the drop sent
    // the whole workspace, ending with select all and execute.
    const QByteArray bytes = p.recording.all();
    QCOMPARE(bytes.size(), 175);
    QCOMPARE(bytes.left(3).toHex(' '), QByteArray("87 00 47"));
    QCOMPARE(bytes.right(4).toHex(' '), QByteArray("86 46 81 41"));
    QCOMPARE(p.find<QPushButton>(QStringLiteral("devcols"))->text(), QStringLiteral("Columns: 3"));
    // The point lies inside the first monitor, which covers (64, 48) up to (96, 72). Pointers are
    // compared, so it must be the model's own monitor and not an equal one.
    QCOMPARE(p.workspace()->monitorAt({70, 50}), &p.objects.model.wall(0).output(0));
}

// Device 001 already holds a block when the second is picked up, so a new device has to be made.
// Press, move and release are sent one by one to look at the state between them.
void TestEditWallPage::secondBlockCreatesDevice002()
{
    Program p;
    auto *getWall = p.find<QPushButton>(QStringLiteral("GetWall"));
    p.drag(getWall, {4, 4}, {4, 4});
    // Drops the frames of the first block, so that the comparison below sees only the select sent
    // at the press.
    p.recording.writes.clear();

    QTest::mousePress(getWall, Qt::LeftButton, {}, {4, 4});
    // The new device is announced at the press.
    QCOMPARE(p.hex(), QByteArray("87 01 47"));
    QCOMPARE(p.objects.model.count(), 2);
    QCOMPARE(p.find<QLabel>(QStringLiteral("DeviceLabel002"))->pos(), QPoint(104, 16));
    // The button gets the move and the release too, so the workspace point is first turned into
    // the button's own coordinates.
    QTest::mouseMove(getWall, p.onWorkspace(getWall, {200, 100}));
    // The 4x4 block follows the mouse as outlines; the drop clears them.
    QCOMPARE(p.workspace()->xorShapeCount(), 16);
    QTest::mouseRelease(getWall, Qt::LeftButton, {}, p.onWorkspace(getWall, {200, 100}));
    QCOMPARE(p.workspace()->xorShapeCount(), 0);
    // The select at the press is 3 bytes, then two devices of 171 each and the closing 4: 349 in
    // all.
    QCOMPARE(p.recording.all().size(), 3 + 2 * 171 + 4);
    QCOMPARE(p.objects.model.currentWall(), &p.objects.model.wall(1));
    QVERIFY(p.objects.model.wall(1).output(15).inUse);
}

// Pressing a marker takes its output into use at once without sending anything. A release off the
// workspace has to undo that, and still sends the workspace.
void TestEditWallPage::markerDragReleasedOutside()
{
    Program p;
    QLabel *marker = p.find<QLabel>(QStringLiteral("OutputMarker5"));
    QTest::mousePress(marker, Qt::LeftButton, {}, {3, 3});
    QVERIFY(p.objects.model.wall(0).output(5).inUse);
    QVERIFY(p.recording.writes.isEmpty());
    // Released over the Refresh button: not the workspace.
    auto *refresh = p.find<QPushButton>(QStringLiteral("Refresh"));
    // The release goes to the marker, so the point over Refresh is taken through global
    // coordinates into the marker's own.
    const QPoint over = marker->mapFromGlobal(refresh->mapToGlobal(QPoint(10, 10)));
    QTest::mouseMove(marker, over);
    QTest::mouseRelease(marker, Qt::LeftButton, {}, over);
    QVERIFY(!p.objects.model.wall(0).output(5).inUse);
    QCOMPARE(p.recording.all().size(), 175);
}

// Scroll offsets must not leak into the model: positions are those of the workspace, not of the
// visible part.
void TestEditWallPage::monitorDragWhileScrolled()
{
    Program p;
    QScrollArea *box = p.page()->scrollBox();
    box->horizontalScrollBar()->setValue(40);
    box->verticalScrollBar()->setValue(30);
    QCOMPARE(p.page()->viewOrigin(), QPoint(40, 30));

    // Pressed at the button's corner, released at workspace (300, 200):
    // snapped to (288, 192) whatever the scroll position.
    auto *getMonitor = p.find<QPushButton>(QStringLiteral("GetMonitor"));
    p.drag(getMonitor, {0, 0}, {300, 200});
    // A reference into the model, so the checks after the second drag read the new position.
    const Monitor &m = p.objects.model.wall(0).output(0);
    QVERIFY(m.inUse);
    QCOMPARE(QPoint(m.left, m.top), QPoint(288, 192));

    // Grabbed 12 pixels into the screen and moved to (200, 150).
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {300, 204});
    QTest::mouseMove(p.workspace(), {250, 170});
    QTest::mouseMove(p.workspace(), {200, 150});
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {200, 150});
    // Less the 12 pixels of the grab, the corner would be at (188, 138). The nearest step of 32 by
    // 24 is (192, 144); rounding down would give (160, 120).
    QCOMPARE(QPoint(m.left, m.top), QPoint(192, 144));
    QVERIFY(m.inUse);
}

// The right click makes its device current before anything is chosen in the menu. Removing a
// device closes the gap, so addresses and captions stay in sequence.
void TestEditWallPage::rightClickOnDeviceOpensDevpopup()
{
    Program p;
    auto *getWall = p.find<QPushButton>(QStringLiteral("GetWall"));
    p.drag(getWall, {4, 4}, {4, 4});
    p.drag(getWall, {4, 4}, {200, 4}); // device 002, now current
    p.drag(getWall, {4, 4}, {400, 4}); // device 003
    QCOMPARE(p.objects.model.count(), 3);
    p.recording.writes.clear();

    QLabel *panel = p.find<QLabel>(QStringLiteral("Device002"));
    QVERIFY(panel);
    QTest::mouseClick(panel, Qt::RightButton, {}, {10, 8});
    QMenu *menu = p.page()->devpopup();
    // Waits with events running, since the menu need not be up when the click returns.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(p.objects.model.currentWall(), &p.objects.model.wall(1));
    QCOMPARE(p.hex(), QByteArray("87 01 47"));

    // Remove it: the former 003 becomes 002 at address 1.
    p.recording.writes.clear();
    menu->findChild<QAction *>(QStringLiteral("RemoveDevice1"))->trigger();
    // Triggering an action from code does not close its menu, so it is closed here.
    menu->hide();
    QCOMPARE(p.objects.model.count(), 2);
    QCOMPARE(p.objects.model.wall(1).address, qint16(1));
    QCOMPARE(p.objects.model.wall(1).caption, QStringLiteral("002"));
    // With device 002 gone the select goes to address 0, the first device.
    QCOMPARE(p.hex(), QByteArray("87 00 47"));
    QVERIFY(p.find<QLabel>(QStringLiteral("DeviceLabel002")));
    QVERIFY(!p.find<QLabel>(QStringLiteral("DeviceLabel003")));
}

// With CheckBox2 unticked the frames are a select of device 001, the property and execute. There
// is no select all, 86 46, as there is in the colour test, which leaves the box alone.
void TestEditWallPage::propertyClickSendsFrames()
{
    Program p;
    p.find<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(false);
    auto *frz = p.find<QPushButton>(QStringLiteral("DevFrz"));
    QCOMPARE(frz->text(), QStringLiteral("Freeze is Off"));
    QTest::mouseClick(frz, Qt::LeftButton);
    QCOMPARE(frz->text(), QStringLiteral("Freeze is On"));
    QCOMPARE(p.hex(), QByteArray("87 00 47 80 50 00 00 f8 ff ff 40 81 41"));
}

void TestEditWallPage::colourDialogSetsWash()
{
    Program p;
    // One answer is enough: the second press below must not ask for a colour.
    p.colors.answers = {qRgb(255, 255, 255)};
    QWidget *shape = p.find<QWidget>(QStringLiteral("Color"));
    QVERIFY(shape->isVisible());
    QTest::mousePress(shape, Qt::LeftButton);
    QCOMPARE(p.objects.model.wall(0).washColor, quint16(0xFFFF));
    // Global box ticked: every device gets it, each with its own select.
    QCOMPARE(p.hex(), QByteArray("87 00 47 80 40 00 ff ff ff ff 40 86 46 81 41"));
    // A press with Shift held opens nothing.
    QTest::mousePress(shape, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(p.colors.offered.size(), 1);
}

void TestEditWallPage::gridSizeRepaints()
{
    Program p;
    auto *bar = p.find<QScrollBar>(QStringLiteral("ScrollBar1"));
    QCOMPARE(bar->value(), 1);
    // The bar starts at 1, and a scroll bar signals only a changed value, so the test moves it to
    // 0 first and then to 4.
    bar->setValue(0);
    QCOMPARE(p.workspace()->gridDivisions(), 0);
    bar->setValue(4);
    QCOMPARE(p.workspace()->gridDivisions(), 4);
}

// The Device Properties group shows whichever device is current, as the
// gestures change it.
void TestEditWallPage::panelFollowsTheCurrentDevice()
{
    Program p;
    const Pictures &pics = Pictures::instance();
    auto *getWall = p.find<QPushButton>(QStringLiteral("GetWall"));
    auto *columns = p.find<QPushButton>(QStringLiteral("devcols"));
    p.app.wallSizeDialog()->rowsBar()->setValue(2);
    p.app.wallSizeDialog()->colsBar()->setValue(3);
    p.drag(getWall, {4, 4}, {4, 4});
    QCOMPARE(columns->text(), QStringLiteral("Columns: 3"));
    for (int n = 0; n < 16; ++n) {
        // True for outputs 0 to 2 and 4 to 6. Output 3 fails on its column (3 % 4 is 3) and output
        // 8 on its row (8 / 4 is 2).
        const bool used = n / 4 < 2 && n % 4 < 3;
        QVERIFY2(shows(p.find<QLabel>(QStringLiteral("OutputMarker%1").arg(n)),
                       used ? pics.smonitor : pics.stmonitor),
                 qPrintable(QString::number(n)));
    }

    // A 1x1 block on a device of its own: the panel shows device 002.
    p.app.wallSizeDialog()->rowsBar()->setValue(1);
    p.app.wallSizeDialog()->colsBar()->setValue(1);
    p.drag(getWall, {4, 4}, {300, 200});
    QCOMPARE(p.objects.model.count(), 2);
    QCOMPARE(columns->text(), QStringLiteral("Columns: 1"));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("OutputMarker0")), pics.smonitor));
    // Output 1 is in use on device 001 but not on 002, so this marker shows that the panel was
    // redrawn for the new device.
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("OutputMarker1")), pics.stmonitor));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("Device002")), pics.sbackpanel));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("Device001")), pics.backpanel));

    // Back to 001 through its popup.
    QTest::mouseClick(p.find<QLabel>(QStringLiteral("Device001")), Qt::RightButton, {}, {10, 8});
    QTRY_VERIFY(p.page()->devpopup()->isVisible());
    // Closed with nothing chosen; the device stays current all the same.
    p.page()->devpopup()->hide();
    QCOMPARE(columns->text(), QStringLiteral("Columns: 3"));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("OutputMarker1")), pics.smonitor));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("Device001")), pics.sbackpanel));
    QVERIFY(shows(p.find<QLabel>(QStringLiteral("Device002")), pics.backpanel));
}

// Deleting a monitor must clear it from the panel and the workspace alike, yet send nothing.
void TestEditWallPage::deleteTakesTheMarkerOut()
{
    Program p;
    const Pictures &pics = Pictures::instance();
    auto *getMonitor = p.find<QPushButton>(QStringLiteral("GetMonitor"));
    p.drag(getMonitor, {0, 0}, {100, 100});
    QLabel *marker = p.find<QLabel>(QStringLiteral("OutputMarker0"));
    QVERIFY(shows(marker, pics.smonitor));
    const Monitor *m = &p.objects.model.wall(0).output(0);
    // The point is worked out while the monitor is still placed, so that the same spot can be
    // tried again after the delete.
    const QPoint on(m->left + 5, m->top + 5);
    QCOMPARE(p.workspace()->monitorAt(on), m);

    QTest::mousePress(p.workspace(), Qt::RightButton, {}, on);
    QTest::mouseRelease(p.workspace(), Qt::RightButton, {}, on);
    QMenu *menu = p.page()->monpopup();
    QTRY_VERIFY(menu->isVisible());
    // Cleared only once the menu is open, so the check at the end covers the delete alone.
    p.recording.writes.clear();
    menu->findChild<QAction *>(QStringLiteral("Delete1"))->trigger();
    menu->hide();
    QVERIFY(shows(marker, pics.stmonitor));
    QCOMPARE(p.workspace()->monitorAt(on), nullptr);
    QVERIFY(p.recording.writes.isEmpty());
}

// "Move Wall" ticked: the next rectangle goes to the group dialog, and the
// box is cleared.
void TestEditWallPage::moveWallRectangleGoesToTheGroupDialog()
{
    Program p;
    auto *manual = p.find<QCheckBox>(QStringLiteral("manual"));
    manual->setChecked(true);
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {2, 2});
    QTest::mouseMove(p.workspace(), {60, 40});
    QTest::mouseMove(p.workspace(), {96, 72});
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {96, 72});
    QVERIFY(!manual->isChecked());
    QVERIFY(p.app.groupDialog()->isVisible());
    // The rectangle also sends the whole workspace, here one device: 171 + 4.
    QCOMPARE(p.recording.all().size(), 175);
}

// "Geom." in Cursor Mode: a drag from a monitor draws a rectangle and moves
// nothing.
void TestEditWallPage::geomModeDrawsFromAMonitor()
{
    Program p;
    auto *getMonitor = p.find<QPushButton>(QStringLiteral("GetMonitor"));
    // Pressed one pixel into the button (a null point would be its centre).
    p.drag(getMonitor, {1, 1}, {65, 49});
    const Monitor &m = p.objects.model.wall(0).output(0);
    QCOMPARE(QPoint(m.left, m.top), QPoint(64, 48));
    p.find<RadioGroup>(QStringLiteral("modesel"))->setItemIndex(1);
    // Placing the monitor has already sent frames; without this the size checked at the end would
    // include them.
    p.recording.writes.clear();

    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {70, 50});
    QTest::mouseMove(p.workspace(), {100, 70});
    QTest::mouseMove(p.workspace(), {130, 95});
    // (130, 95) falls in the grid step at (128, 72), and one monitor of 32 by 24 more gives (160,
    // 96). From (64, 48) that is 96 by 48 pixels, or 3 by 2 monitors.
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {130, 95});
    QCOMPARE(QPoint(m.left, m.top), QPoint(64, 48));
    // With snap 1 the corner is one monitor beyond the grid step under the
    // mouse: (160, 96), three monitors across and two down.
    QCOMPARE(m.horizontalZoom, quint16(0x2AAA));
    QCOMPARE(p.objects.model.wall(0).rows[0].verticalZoom, quint16(0x4000));
    QCOMPARE(p.recording.all().size(), 175);
}

// The right button on GetWall opens the size dialog at the press and starts no block, so the model
// and the recorder stay untouched.
void TestEditWallPage::rightClickOnGetWallShowsTheWallSize()
{
    Program p;
    QVERIFY(!p.app.wallSizeDialog()->isVisible());
    QTest::mousePress(p.find<QPushButton>(QStringLiteral("GetWall")), Qt::RightButton, {}, {4, 4});
    QVERIFY(p.app.wallSizeDialog()->isVisible());
    QCOMPARE(p.objects.model.count(), 1);
    QVERIFY(p.recording.writes.isEmpty());
}

QTEST_MAIN(TestEditWallPage)
#include "tst_editwallpage.moc"
