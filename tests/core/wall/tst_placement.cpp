/*
 * Plays mouse gestures against the wall editor and checks where the screens land, which frames go
 * out and which notices are raised. A press picks a free place or makes a device and starts a
 * drag, moveDrag shifts the screens or their outlines, and endDrag settles the result and sends
 * one full refresh. takeWrites hands over the frames gathered so far and empties the list, so the
 * order of these calls decides what a comparison covers. Each test builds its own Editor, so
 * nothing carries over from one to the next.
 */
#include "editorfixture.h"

// Qt Test calls a slot ending in _data first and then runs the slot it is named after once per
// row. QFETCH finds a column by its name and type, so both must match the addColumn call.
class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void getWallBlock_data();
    void getWallBlock();
    void dropSendsTheWholeLayoutBeforeTheProperties();
    void getWallOnUsedDeviceCreatesDevice();
    void getWallButtons_data();
    void getWallButtons();
    void blockDroppedOutsideLeavesDeviceEmpty();
    void getMonitor_data();
    void getMonitor();
    void getMonitorReleasedOnItself();
    void noDeviceBeyondTheLast_data();
    void noDeviceBeyondTheLast();
    void screenDroppedWhileScrolled();
    void markerPress_data();
    void markerPress();
    void monitorDragSnaps_data();
    void monitorDragSnaps();
    void pressOnAnotherDevicesMonitor();
    void groupMoveAndColourFlags_data();
    void groupMoveAndColourFlags();
    void groupOutlines();
    void nothingWithoutADrag();
};

// Positions and zooms are shares of the wall with the fraction cut off. Column j starts at 512 * j
// / cols, so three columns give 0, 170 and 341; row i starts at lines * i / rows, so 470 lines
// over four rows give 0, 117, 235 and 352. A zoom is 0x8000 divided by the number of columns or
// rows, 0x2AAA for three.
void TestPlacement::getWallBlock_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("hpos");
    QTest::addColumn<QList<int>>("vpos");
    QTest::addColumn<int>("hzoom");
    QTest::addColumn<int>("vzoom");
    // Literal frames that must be among those sent. A row with an empty list relies on the
    // comparison with the model's own refresh alone.
    QTest::addColumn<QByteArrayList>("someFrames");

    // HPos 170 of output 1 (A4), HPos 341 of output 2 (A8), HZoom of output
    // 0, row 1 VPos 279 sent as 278, row 1 VZoom, Properties 2.
    QTest::newRow("2x3 PAL") << 2 << 3 << 558 << QList<int>{0, 170, 341} << QList<int>{0, 279}
                             << 0x2AAA << 0x4000
                             << frames({"a4aa1064", "a8551168", "b0aa2a70", "91160151", "95004055",
                                        "80420000f8ffff40"});
    QTest::newRow("3x4 PAL") << 3 << 4 << 558 << QList<int>{0, 128, 256, 384}
                             << QList<int>{0, 186, 372} << 0x2000 << 0x2AAA << QByteArrayList();
    QTest::newRow("4x2 NTSC") << 4 << 2 << 470 << QList<int>{0, 256} << QList<int>{0, 117, 235, 352}
                              << 0x4000 << 0x2000 << QByteArrayList();
    QTest::newRow("1x1") << 1 << 1 << 558 << QList<int>{0} << QList<int>{0} << 0x8000 << 0x8000
                         << frames({"a0001060", "b0008070", "80400000f8ffff40"});
}

// The block appears at the view origin and hangs on the mouse by the point pressed. With the
// origin at (100, 50) and the press at (10, 8), the grip is at (110, 58) in the workspace; moving
// it to (150, 100) shifts the block by (40, 42), so output 0 lands at (140, 92) and the others
// follow in steps of 32 by 24.
void TestPlacement::getWallBlock()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, lines);
    QFETCH(QList<int>, hpos);
    QFETCH(QList<int>, vpos);
    QFETCH(int, hzoom);
    QFETCH(int, vzoom);
    QFETCH(QByteArrayList, someFrames);

    Editor e;
    e.model.verticalLines = qint16(lines);
    e.editor.setWallSize(rows, cols);
    e.host.origin = {100, 50};
    Device &wall = e.wall(0);
    // Stale bits, set so that the later check shows the whole word being replaced by the column
    // count less one, not merged with it.
    wall.properties = 0x01F0;

    e.pressGetWall({10, 8});
    QVERIFY(e.editor.dragging());
    // The empty device 0 is already current and takes the block, so the press needs no new device
    // and no select frame.
    QVERIFY(e.takeWrites().isEmpty());
    e.editor.moveDrag({150, 100}); // the block moved by (40, 42)
    e.editor.endDrag(DropTarget::Workspace);

    QCOMPARE(e.model.count(), 1);
    QCOMPARE(e.model.currentWall(), &wall);
    QCOMPARE(wall.properties, quint16(cols - 1));
    for (int n = 0; n < 16; ++n) {
        const int i = n / 4;
        const int j = n % 4;
        const Monitor &m = wall.output(n);
        QCOMPARE(m.inUse, i < rows && j < cols);
        // Outputs outside the block carry no position worth checking; the line above has already
        // made sure they are not in use.
        if (!m.inUse)
            continue;
        QCOMPARE(posOf(m), QPoint(140 + 32 * j, 92 + 24 * i));
        QCOMPARE(int(m.horizontalPosition), hpos[j]);
        QCOMPARE(int(m.horizontalZoom), hzoom);
    }
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(int(wall.rows[i].verticalPosition), vpos[i]);
        QCOMPARE(int(wall.rows[i].verticalZoom), vzoom);
    }
    const QByteArrayList writes = e.takeWrites();
    // The expected list is built from the model after the drop, so it proves order and
    // completeness but would follow a wrong value in the model. The literal frames checked next
    // guard against that.
    QCOMPARE(hex(writes), hex(refreshOf(e.model)));
    for (const QByteArray &f : someFrames)
        QVERIFY2(writes.contains(f), f.toHex(' ').constData());
    QVERIFY(!e.editor.dragging());
}

// The bytes of one whole refresh, written out: the layout of every device
// goes before its properties, and select all and execute end it.
void TestPlacement::dropSendsTheWholeLayoutBeforeTheProperties()
{
    // Output frames are addressed by column first although they are sent row by row: 0xa0 + 4 *
    // column + row for a position, and the same from 0xb0 for a zoom. Output 5, in row 1 and
    // column 1, is therefore a5 and b5. Rows use 0x90 + row and 0x94 + row. The last byte of a
    // frame repeats the first less 0x40, as in a5 and 65.
    Editor e;
    e.editor.setWallSize(2, 3);
    e.pressGetWall({4, 4});
    e.editor.moveDrag({10, 10});
    e.editor.endDrag(DropTarget::Workspace);

    // Select 001; rows 0..3 (position, zoom); the sixteen outputs in row-major
    // order (position, zoom); the properties (2 columns + 1); select all, execute.
    const QByteArrayList expected = frames({
        "870047",   "90000050", "94004054", "91160151", "95004055", "92000052", "96008056",
        "93000053", "97008057", "a0001060", "b0aa2a70", "a4aa1064", "b4aa2a74", "a8551168",
        "b8aa2a78", "ac00106c", "bc00807c", "a1001061", "b1aa2a71", "a5aa1065", "b5aa2a75",
        "a9551169", "b9aa2a79", "ad00106d", "bd00807d", "a2001062", "b2008072", "a6001066",
        "b6008076", "aa00106a", "ba00807a", "ae00106e", "be00807e", "a3001063", "b3008073",
        "a7001067", "b7008077", "ab00106b", "bb00807b", "af00106f", "bf00807f", "80420000f8ffff40",
        "8646",     "8141",
    });
    // The comparison is exact, so it also covers the rows and outputs the block leaves free: they
    // are sent too, with position 0 and zoom 0x8000. That makes 1 + 8 + 32 + 1 + 2 = 44 frames for
    // one device.
    QCOMPARE(hex(e.takeWrites()), hex(expected));
}

// One output in use is enough to make GetWall leave a device alone and append another. The new
// device exists, is current and is selected from the press on, before anything is dropped.
void TestPlacement::getWallOnUsedDeviceCreatesDevice()
{
    Editor e;
    e.editor.setWallSize(1, 2);
    Device &first = e.wall(0);
    Monitor &used = e.place(first, 0, {0, 0});
    e.model.selectMonitor(used);

    e.pressGetWall();
    // The second byte is the device address, counted from 0, while the caption counts from 1:
    // address 1 goes with caption "002".
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.count(), 2);
    Device &second = e.wall(1);
    QCOMPARE(e.model.currentWall(), &second);
    QCOMPARE(second.address, qint16(1));
    QCOMPARE(second.caption, QStringLiteral("002"));
    QCOMPARE(second.top, first.top + 16);
    QCOMPARE(second.captionTop, second.top);
    QCOMPARE(second.picture, Picture::Selected);
    QCOMPARE(first.picture, Picture::Normal);
    QVERIFY(!used.selected);
    QVERIFY(e.editor.removeDeviceEnabled());
    // The list records changes of the menu item, not devices. It still holds a single entry after
    // the third device below.
    QCOMPARE(e.told.removeStates, QList<bool>{true});
    QCOMPARE(e.told.deviceListNotices, 1);

    // No move came before this drop; the block is placed all the same, at the spot where the press
    // put it.
    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(used.inUse);
    QVERIFY(second.output(0).inUse && second.output(1).inUse);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // A third block: "003" with its own select frame; the item stays enabled.
    e.pressGetWall();
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870247"})));
    QCOMPARE(e.wall(2).top, 32);
    QCOMPARE(e.told.removeStates, QList<bool>{true});
}

// A press counts only when its button is the sole one held and no modifier is down. Left then
// starts the drag and right opens the size dialog; the other combinations do nothing.
void TestPlacement::getWallButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("drag");

    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    QTest::newRow("left alone") << left << left << 0 << false << true;
    QTest::newRow("right alone") << right << right << 0 << true << false;
    QTest::newRow("right with shift") << right << right << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("left with ctrl") << left << left << int(Qt::ControlModifier) << false << false;
    QTest::newRow("left while right held") << left << (left | right) << 0 << false << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << 0 << false
                            << false;
}

void TestPlacement::getWallButtons()
{
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(int, modifiers);
    QFETCH(bool, dialog);
    QFETCH(bool, drag);

    Editor e;
    e.wall(0).properties = 0x0013;
    e.editor.pressGetWall(Qt::MouseButton(button), Qt::MouseButtons(buttons),
                          Qt::KeyboardModifiers(modifiers), {4, 4});
    QCOMPARE(e.told.wallSizeDialogs, dialog ? 1 : 0);
    QCOMPARE(e.editor.dragging(), drag);
    QCOMPARE(e.drag<Drag::Block>() != nullptr, drag);
    // The drag has already written the column count less one at the press: 3 for the default width
    // of four. The starting value 0x0013 has the same low bits, so only the lost 0x10 tells a
    // written word from an untouched one.
    QCOMPARE(e.wall(0).properties, quint16(drag ? 3 : 0x0013));
    QVERIFY(e.takeWrites().isEmpty());
}

// Dropping outside the workspace discards the screens but not the device made for them, and the
// refresh is sent as after any other drop.
void TestPlacement::blockDroppedOutsideLeavesDeviceEmpty()
{
    Editor e;
    e.editor.setWallSize(2, 2);
    e.place(e.wall(0), 0, {0, 0});
    e.pressGetWall();
    e.takeWrites();
    e.editor.moveDrag({300, 200});
    e.editor.endDrag(DropTarget::Elsewhere);

    QCOMPARE(e.model.count(), 2);
    Device &second = e.wall(1);
    // EmptyRows returns a mask with one bit per row, set when no output of that row is in use; 15
    // means all four rows are empty.
    QCOMPARE(EmptyRows(second), 15);
    QVERIFY(selectedOutputs(second).isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // The empty device stays and takes the next block: no device, no frame.
    e.pressGetWall();
    QVERIFY(e.takeWrites().isEmpty());
    e.editor.endDrag(DropTarget::Workspace);
    QCOMPARE(e.model.count(), 2);
    // The 2x2 block fills rows 0 and 1, which leaves the bits of rows 2 and 3 set.
    QCOMPARE(EmptyRows(second), 0b1100);
}

// The rows follow the search for a free output: the current device comes first, then another
// device with room, whether before or after it, and a new device only when all are full. Outputs
// are filled from 0 without gaps, so the first free one has the number of outputs already used.
void TestPlacement::getMonitor_data()
{
    QTest::addColumn<QList<int>>("used"); // outputs in use per device, from 0
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<int>("wallIndex");
    QTest::addColumn<int>("output");
    QTest::addColumn<QByteArray>("select");

    // The select frame is sent even though device 0 is current already, unlike a press on a screen
    // of the current device.
    QTest::newRow("current has room") << QList<int>{3} << 0 << 0 << 3 << QByteArray("870047");
    QTest::newRow("first full, second has room")
        << QList<int>{16, 5} << 0 << 1 << 5 << QByteArray("870147");
    QTest::newRow("first has room, second current")
        << QList<int>{2, 16} << 1 << 0 << 2 << QByteArray("870047");
    QTest::newRow("every device full") << QList<int>{16, 16} << 1 << 2 << 0 << QByteArray("870247");
    QTest::newRow("the only device full") << QList<int>{16} << 0 << 1 << 0 << QByteArray("870147");
}

// Follows one new screen from the press, which takes the output and shows it at the view origin,
// through the move to the drop, which keeps it and sends the refresh.
void TestPlacement::getMonitor()
{
    QFETCH(QList<int>, used);
    QFETCH(int, currentIndex);
    QFETCH(int, wallIndex);
    QFETCH(int, output);
    QFETCH(QByteArray, select);

    Editor e;
    e.addWalls(int(used.size()));
    for (int i = 0; i < used.size(); ++i) {
        for (int n = 0; n < used[i]; ++n)
            e.place(e.wall(i), n, {32 * (n % 4), 24 * (n / 4)});
    }
    e.makeCurrent(currentIndex);
    // An earlier selection has to exist, or the check below that only the taken output is selected
    // would prove nothing about deselecting.
    e.model.selectOutput(e.current(), 0);
    e.host.origin = {64, 40};
    const bool removeEnabled = e.editor.removeDeviceEnabled();
    const int notices = e.told.panelNotices;

    e.pressGetMonitor({5, 6});
    QCOMPARE(hex(e.takeWrites()), hex({QByteArray::fromHex(select)}));
    // The count grows only when the expected index lies past the devices set up: with two full
    // devices and index 2 it is max(2, 3) = 3.
    QCOMPARE(e.model.count(), std::max(int(used.size()), wallIndex + 1));
    QCOMPARE(e.model.currentWall(), &e.wall(wallIndex));
    for (int i = 0; i < e.model.count(); ++i) {
        QCOMPARE(e.wall(i).picture, i == wallIndex ? Picture::Selected : Picture::Normal);
        QCOMPARE(selectedOutputs(e.wall(i)), i == wallIndex ? QList<int>{output} : QList<int>{});
    }
    const Monitor &taken = e.current().output(output);
    QVERIFY(taken.inUse);
    QCOMPARE(posOf(taken), QPoint(64, 40));
    QVERIFY(e.drag<Drag::NewScreen>());
    QCOMPARE(e.drag<Drag::NewScreen>()->output, output);
    QVERIFY(!e.drag<Drag::NewScreen>()->fromMarker);
    QVERIFY(e.editor.dragging());
    QVERIFY(!e.movingGroup());
    QVERIFY(e.told.panelNotices > notices);

    e.editor.moveDrag({200, 100});
    // The screen keeps the grip of the press at (5, 6), so the mouse at (200, 100) puts its corner
    // at (195, 94).
    QCOMPARE(posOf(taken), QPoint(195, 94));
    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(taken.inUse);
    QCOMPARE(posOf(taken), QPoint(195, 94));
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    // A device made for the screen turns "Remove Device" on; else it stays.
    QCOMPARE(e.editor.removeDeviceEnabled(), removeEnabled || wallIndex == int(used.size()));
    // Starting from one device, the item can only be on if the press made a second one. This pins
    // the exact state, which the line above leaves open when the item was on before.
    if (used.size() == 1)
        QCOMPARE(e.editor.removeDeviceEnabled(), wallIndex == 1);
}

// A new screen that is let go outside the workspace gives its output back and loses its selection,
// so the device ends as empty as it began. The full refresh still goes out and the view is
// repainted once.
void TestPlacement::getMonitorReleasedOnItself()
{
    Editor e;
    e.pressGetMonitor({5, 5});
    QVERIFY(e.wall(0).output(0).inUse);
    // Throws away the select frame of the press so that the comparison after the drop sees the
    // refresh alone.
    e.takeWrites();
    e.editor.moveDrag({20, 20});
    e.editor.endDrag(DropTarget::Elsewhere);

    QCOMPARE(EmptyRows(e.wall(0)), 15);
    QVERIFY(!e.wall(0).output(0).selected);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    QCOMPARE(e.host.repaints, 1);
}

void TestPlacement::noDeviceBeyondTheLast_data()
{
    QTest::addColumn<bool>("getWall");
    QTest::newRow("GetWall") << true;
    QTest::newRow("GetMonitor") << false;
}

// The line and the effect files hold 256 devices: with all of them full a
// press that would need another one takes nothing and sends nothing.
void TestPlacement::noDeviceBeyondTheLast()
{
    QFETCH(bool, getWall);
    Editor e;
    e.addWalls(WallModel::MaxDevices);
    for (int i = 0; i < e.model.count(); ++i) {
        for (int n = 0; n < 16; ++n)
            e.place(e.wall(i), n, {32 * (n % 4), 24 * (n / 4)});
    }
    e.makeCurrent(255);
    // Marks a selection whose fate differs by button: GetWall gives up before touching it,
    // GetMonitor after clearing it.
    e.model.selectOutput(e.current(), 3);

    if (getWall)
        e.pressGetWall();
    else
        e.pressGetMonitor();
    QVERIFY(!e.editor.dragging());
    QCOMPARE(e.model.count(), WallModel::MaxDevices);
    QCOMPARE(e.model.currentWall(), &e.wall(255));
    // A press on GetMonitor deselects before it looks for a free output.
    QCOMPARE(selectedOutputs(e.current()), getWall ? QList<int>{3} : QList<int>{});
    // The refused press must leave no half-started drag behind. If it did, this move and drop
    // would shift output 0 or send a refresh.
    e.editor.moveDrag({100, 100});
    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(posOf(e.current().output(0)), QPoint(0, 0));
}

// The view origin is added once, when a new screen is placed. Later drags work on workspace
// coordinates and must not add it again.
void TestPlacement::screenDroppedWhileScrolled()
{
    Editor e;
    e.host.origin = {100, 50};
    e.pressGetMonitor({5, 6});
    e.editor.endDrag(DropTarget::Workspace);
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(100, 50));

    // Moves arrive in workspace coordinates; the position stays in them.
    e.pressMonitor(e.wall(0).output(0), {10, 8});
    // 260 - 10 = 250 and 170 - 8 = 162. Adding the origin of (100, 50) a second time would give
    // (350, 212).
    e.editor.moveDrag({260, 170});
    e.editor.endDrag(DropTarget::Workspace);
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(250, 162));
}

void TestPlacement::markerPress_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("drag");

    // Outputs 2 and 5 are in use, 2 selected beforehand.
    QTest::newRow("in use") << 5 << false << QList<int>{5} << false;
    QTest::newRow("in use, ctrl keeps the selection") << 5 << true << QList<int>{2, 5} << false;
    QTest::newRow("free") << 9 << false << QList<int>{9} << true;
    QTest::newRow("free, ctrl") << 9 << true << QList<int>{2, 9} << true;
}

// A marker whose output is in use only selects it, while a free one takes the output, shows its
// screen at the view origin and starts a drag. Ctrl adds to the selection in both cases.
void TestPlacement::markerPress()
{
    QFETCH(int, marker);
    QFETCH(bool, ctrl);
    QFETCH(QList<int>, selected);
    QFETCH(bool, drag);

    Editor e;
    e.host.origin = {64, 48};
    Device &wall = e.wall(0);
    e.place(wall, 2, {0, 0});
    e.place(wall, 5, {32, 0});
    e.model.selectOutput(wall, 2);
    const int notices = e.told.panelNotices;

    e.pressMarker(marker, {4, 3}, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(selectedOutputs(wall), selected);
    QCOMPARE(e.editor.dragging(), drag);
    if (drag)
        QVERIFY(e.drag<Drag::NewScreen>() && e.drag<Drag::NewScreen>()->fromMarker);
    QVERIFY(e.takeWrites().isEmpty());
    // The panel is told only when an output is taken into use; a mere change of selection raises
    // no panel notice here.
    QCOMPARE(e.told.panelNotices, notices + (drag ? 1 : 0));
    if (!drag) {
        QCOMPARE(posOf(wall.output(5)), QPoint(32, 0));
        e.editor.endDrag(DropTarget::Workspace); // no drag in progress: nothing
        QVERIFY(e.takeWrites().isEmpty());
        return;
    }
    QVERIFY(wall.output(marker).inUse);
    QCOMPARE(posOf(wall.output(marker)), QPoint(64, 48));
    // Every selected output follows, the one kept with Ctrl as well.
    e.editor.moveDrag({100, 90});
    // The selected screens all go to the same corner, (100 - 4, 90 - 3), and do not keep their
    // distances. Output 2 began at (0, 0), so with its offset kept it would be at (32, 39)
    // instead.
    for (int n : selected)
        QCOMPARE(posOf(wall.output(n)), QPoint(96, 87));
    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(wall.output(marker).inUse);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

// The grid step is 32 / s by 24 / s in whole numbers, so s = 3 gives 10 by 8. The corner goes to
// the nearest multiple and halves go up: for s = 4, 140 / 8 = 17.5 becomes 18, which is 144, and
// 93 / 6 = 15.5 becomes 16, which is 96.
void TestPlacement::monitorDragSnaps_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("expected");

    // Pressed at (10, 7) on the monitor: the unsnapped corner is mouse - (10, 7).
    QTest::newRow("no grid") << 0 << QPoint(150, 100) << QPoint(140, 93);
    QTest::newRow("s=1, 32x24") << 1 << QPoint(150, 100) << QPoint(128, 96);
    QTest::newRow("s=2, 16x12") << 2 << QPoint(150, 100) << QPoint(144, 96);
    QTest::newRow("s=3, 10x8") << 3 << QPoint(150, 100) << QPoint(140, 96);
    QTest::newRow("s=4, 8x6") << 4 << QPoint(150, 100) << QPoint(144, 96);
    // The corner is (-40, -5). Half a step is added before the division, and (-40 + 16) / 32 is
    // cut to 0, where the nearest multiple would have been -32.
    QTest::newRow("s=1, negative rounds towards zero") << 1 << QPoint(-30, 2) << QPoint(0, 0);
}

void TestPlacement::monitorDragSnaps()
{
    QFETCH(int, snap);
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, expected);

    Editor e;
    e.host.snap = snap;
    Monitor &m = e.place(e.wall(0), 6, {64, 48});
    m.colorFlag = true;
    e.pressMonitor(m, {10, 7});
    QVERIFY(e.takeWrites().isEmpty());
    QVERIFY(!e.movingGroup());
    // A detour before the move that counts: the result must depend on the last mouse point alone,
    // with no snapping error carried over from earlier moves.
    e.editor.moveDrag({333, 222});
    const int redraws = e.told.monitorNotices;
    e.editor.moveDrag(mouse);
    QCOMPARE(posOf(m), expected);
    QCOMPARE(e.told.monitorNotices, redraws + 1);
    e.editor.endDrag(DropTarget::Workspace);

    QCOMPARE(posOf(m), expected);
    QVERIFY(m.inUse);
    QVERIFY(m.colorFlag); // a screen moved alone keeps its flag
    // A single screen moves itself during the drag, so no outline is drawn for it.
    QVERIFY(e.host.drawn.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

// Pressing a screen of another device switches to that device, which sends its select frame,
// clears the old selection and raises the pressed screen above the others.
void TestPlacement::pressOnAnotherDevicesMonitor()
{
    Editor e;
    e.addWalls(2);
    Monitor &mine = e.place(e.wall(0), 0, {0, 0});
    e.model.selectMonitor(mine);
    Monitor &a = e.place(e.wall(1), 3, {100, 0});
    Monitor &b = e.place(e.wall(1), 4, {200, 0});

    e.pressMonitor(a, {1, 1});
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.currentWall(), &e.wall(1));
    QCOMPARE(e.wall(0).picture, Picture::Normal);
    QVERIFY(!mine.selected);
    QVERIFY(a.selected);
    QVERIFY(a.z > b.z && a.z > mine.z);
    QVERIFY(e.drag<Drag::MovedScreen>());
    QCOMPARE(e.drag<Drag::MovedScreen>()->pressed, &a);
    e.editor.endDrag(DropTarget::Workspace);
    // Drops the refresh of the first drag, so that the next check can show that a press within the
    // current device sends nothing.
    e.takeWrites();

    // Same device again: no select frame.
    e.pressMonitor(b, {1, 1});
    QVERIFY(e.takeWrites().isEmpty());
    QCOMPARE(selectedOutputs(e.wall(1)), QList<int>{4});
}

// The mouse at (69, 53) less the grip (5, 5) puts output 0 at (64, 48). In a group output 1 keeps
// its distance of 32 and reaches (96, 48); left out of the drag it stays at (32, 0). Only the
// group move clears the colour flags.
void TestPlacement::groupMoveAndColourFlags_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<QPoint>("pos0");
    QTest::addColumn<QPoint>("pos1");
    QTest::addColumn<bool>("flags");

    QTest::newRow("two screens together") << true << QPoint(64, 48) << QPoint(96, 48) << false;
    QTest::newRow("one screen alone") << false << QPoint(64, 48) << QPoint(32, 0) << true;
}

void TestPlacement::groupMoveAndColourFlags()
{
    QFETCH(bool, group);
    QFETCH(QPoint, pos0);
    QFETCH(QPoint, pos1);
    QFETCH(bool, flags);

    Editor e;
    Device &wall = e.wall(0);
    Monitor &m0 = e.place(wall, 0, {0, 0});
    Monitor &m1 = e.place(wall, 1, {32, 0});
    m0.colorFlag = m1.colorFlag = true;
    e.model.selectMonitor(m1);

    // Output 1 is selected already. Ctrl adds output 0 to it, and two selected screens make a
    // group; without Ctrl the press replaces the selection and one screen moves alone.
    e.pressMonitor(m0, {5, 5}, group ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(e.movingGroup(), group);
    e.editor.moveDrag({69, 53});
    e.editor.endDrag(DropTarget::Workspace);

    QCOMPARE(posOf(m0), pos0);
    QCOMPARE(posOf(m1), pos1);
    QCOMPARE(m0.colorFlag, flags);
    QCOMPARE(m1.colorFlag, flags);
    QVERIFY(m0.inUse && m1.inUse);
}

// A group is dragged as outlines drawn in XOR mode, where drawing the same shape twice removes it.
// The screens themselves move only at the drop.
void TestPlacement::groupOutlines()
{
    Editor e;
    Device &wall = e.wall(0);
    Monitor &m0 = e.place(wall, 0, {0, 0});
    Monitor &m1 = e.place(wall, 1, {32, 0});
    e.model.selectMonitor(m1);

    e.pressMonitor(m0, {5, 5}, Qt::ControlModifier);
    const Shape start0{XorShape::Frame, QRect(0, 0, 32, 24)};
    const Shape start1{XorShape::Frame, QRect(32, 0, 32, 24)};
    QCOMPARE(e.host.drawn, (QList<Shape>{start0, start1}));

    // This move draws two blocks, at (10, 20) and (42, 20). The next one draws them again to erase
    // them and adds two at their new places, which makes four.
    e.editor.moveDrag({15, 25});
    e.editor.moveDrag({25, 45});
    // The first outlines were erased by drawing them again; the screens wait.
    QCOMPARE(e.host.drawn.size(), 2 + 2 + 4);
    // What is still visible: the frames marking the start stay throughout the drag, and only the
    // latest pair of blocks is left.
    QCOMPARE(e.host.overlay, (QList<Shape>{start0,
                                           start1,
                                           {XorShape::Block, QRect(20, 40, 32, 24)},
                                           {XorShape::Block, QRect(52, 40, 32, 24)}}));
    QCOMPARE(posOf(m0), QPoint(0, 0));
    QCOMPARE(posOf(m1), QPoint(32, 0));

    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(e.host.overlay.isEmpty()); // the drop repaints
    QCOMPARE(posOf(m0), QPoint(20, 40));
    QCOMPARE(posOf(m1), QPoint(52, 40));

    // A new device's block: outlines only, no start marks, from the view origin.
    e.host.drawn.clear();
    e.host.origin = {100, 0};
    e.editor.setWallSize(1, 2);
    e.pressGetWall({2, 2});
    QVERIFY(e.host.drawn.isEmpty());
    // The grip is (102, 2) in the workspace, so the block moves by (10, 10) from the origin at
    // (100, 0), to (110, 10); its second screen is 32 further right.
    e.editor.moveDrag({112, 12});
    QCOMPARE(e.host.overlay, (QList<Shape>{{XorShape::Block, QRect(110, 10, 32, 24)},
                                           {XorShape::Block, QRect(142, 10, 32, 24)}}));
    e.editor.endDrag(DropTarget::Workspace);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(e.model.count(), 2);
    QCOMPARE(posOf(e.wall(1).output(1)), QPoint(142, 10));
}

// Moves and drops without a drag, and presses that start none, must leave the model, the line and
// the view untouched. Nothing calls takeWrites before the first check, so it covers all the frames
// since the start.
void TestPlacement::nothingWithoutADrag()
{
    Editor e;
    Monitor &m = e.place(e.wall(0), 0, {10, 10});
    const int notices = e.told.panelNotices;
    e.editor.moveDrag({50, 50});
    e.editor.endDrag(DropTarget::Workspace);
    e.editor.endDrag(DropTarget::Elsewhere);
    // The right button alone starts nothing, and there is no marker 16.
    e.editor.pressMonitor(m, Qt::RightButton, Qt::NoModifier, {});
    e.editor.pressGetMonitor(Qt::RightButton, Qt::NoModifier, {});
    e.editor.pressOutputMarker(3, Qt::RightButton, Qt::NoModifier, {});
    e.editor.pressOutputMarker(16, Qt::LeftButton, Qt::NoModifier, {});
    QVERIFY(!e.editor.dragging());
    e.editor.moveDrag({50, 50});
    e.editor.endDrag(DropTarget::Elsewhere);

    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(posOf(m), QPoint(10, 10));
    QVERIFY(m.inUse);
    QCOMPARE(e.host.repaints, 0);
    QCOMPARE(e.told.panelNotices, notices);

    // A finished drag does not end twice.
    e.pressMonitor(m);
    e.editor.endDrag(DropTarget::Workspace);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    // A drop outside would free the output if the drag were still alive, so this call shows that
    // the first drop ended it.
    e.editor.endDrag(DropTarget::Elsewhere);
    QVERIFY(e.backend.writes.isEmpty());
    QVERIFY(m.inUse);
}

// The guiless main sets up a QCoreApplication, so the test needs no display. The moc include below
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
