/*
 * Drives WallEditor with the mouse and menu calls a window would make and checks the model, the
 * frames sent and the requests made to its host. Editor joins a recording backend, the model, a
 * FakeHost and the editor under test, and each test builds its own. A gesture runs from a press
 * through moves to a release; the release of a real drag or rectangle sends a full refresh, which
 * refreshOf() reproduces on a separate line for comparison. Frames stay in the backend until
 * takeWrites() removes them, so a test takes those of the press before it examines the release.
 */
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "core/wall/walleditor.h"
#include "core/wall/wallmodel.h"

#include <QTest>

// Needed for a test data column of this type; it has to stand outside the unnamed namespace and
// before the first use in a column.
Q_DECLARE_METATYPE(DeviceProp)

namespace {

using Shape = std::pair<XorShape, QRect>;

// The widgets around the editor, as plain fields.
struct FakeHost : EditorHost
{
    // Tests set this and the following settings directly; the overrides below hand them to the
    // editor when it asks.
    QPoint origin;
    int snap = 0;
    CursorMode mode = CursorMode::Scene;
    bool moveWallBox = false;
    bool global = false;
    int rows = 4;
    int cols = 4;

    // Requests are only counted from here on, so a test can tell a single call from a repeated or
    // missing one.
    int wallSizeDialogs = 0;
    int panelRefreshes = 0;
    int repaints = 0;
    int monitorRedraws = 0;
    int deviceListRedraws = 0;
    int groupsApplied = 0;
    int settingsOpened = 0;
    int propertiesHidden = 0;
    bool sizing = false;
    // Keeps the calls in order. A repeated "true" would show as a second entry, which a plain flag
    // would hide.
    QList<bool> removeStates;
    QList<GroupHandOver> handOvers;
    QList<Shape> drawn;   // every xorDraw call
    QList<Shape> overlay; // what the exclusive-or overlay shows now
    TMonitor *shownProperties = nullptr;
    QStringList destroyed; // labels of the walls, taken at the call

    QPoint viewOrigin() const override { return origin; }
    int snapDivisions() const override { return snap; }
    CursorMode cursorMode() const override { return mode; }
    bool moveWall() const override { return moveWallBox; }
    void clearMoveWall() override { moveWallBox = false; }
    bool globalProperties() const override { return global; }
    int wallRows() const override { return rows; }
    int wallCols() const override { return cols; }
    void showWallSizeDialog() override { ++wallSizeDialogs; }
    void getwallmonitors() override { ++panelRefreshes; }
    // A repaint wipes whatever was drawn with exclusive-or. The editor must therefore not try to
    // erase an old outline after it, since drawing that outline again would make it appear.
    void repaintWorkspace() override
    {
        ++repaints;
        overlay.clear();
    }
    void monitorsChanged() override { ++monitorRedraws; }
    void devicesChanged() override { ++deviceListRedraws; }
    // Drawing the same shape a second time erases it, as on a screen: a, a, b leaves three entries
    // in `drawn` and only b in `overlay`.
    void xorDraw(XorShape shape, const QRect &rect) override
    {
        const Shape s{shape, rect};
        drawn.append(s);
        if (!overlay.removeOne(s))
            overlay.append(s);
    }
    void setSizingCursor(bool on) override { sizing = on; }
    void setRemoveDeviceEnabled(bool enabled) override { removeStates.append(enabled); }
    void handOverGroup(const GroupHandOver &group) override { handOvers.append(group); }
    void applyGroup() override { ++groupsApplied; }
    void showMonitorProperties(TMonitor &monitor) override { shownProperties = &monitor; }
    void hideMonitorProperties() override { ++propertiesHidden; }
    void openMonitorSettings() override { ++settingsOpened; }
    // The label is copied because the wall is about to go.
    void wallDestroying(const TWall &wall) override { destroyed.append(wall.CaptionText); }
};

// Turns frames into one readable line, such as "87 00 47 | 81 41". A failed comparison then shows
// the bytes, and the separator keeps the frame borders part of the comparison.
QString hex(const QByteArrayList &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.toHex(' '));
    return out.join(QStringLiteral(" | "));
}

// Takes a string for each frame, two hex digits to the byte, and gives the form in which the
// backend records writes.
QByteArrayList frames(std::initializer_list<const char *> hexes)
{
    QByteArrayList out;
    for (const char *h : hexes)
        out << QByteArray::fromHex(h);
    return out;
}

// What the "Refresh" button would send for this model, on a line of its own.
QByteArrayList refreshOf(const WallModel &model)
{
    // A separate backend and link leave the frames recorded by the test's own editor untouched.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    link.OpenSplitterPort(1);
    // The frames reflect the model as it is now, so the call has to come after the drop or
    // rectangle whose refresh it is compared with.
    splitter.FullRefresh(model.devices);
    return backend.writes;
}

// Every crop value of the workspace, to show that nothing was assigned.
QList<int> geometryOf(const WallModel &model)
{
    // Gives 40 numbers for a device: two for each of its 4 rows and two for each of its 16
    // outputs, whether in use or not.
    QList<int> out;
    for (const auto &wall : model.devices) {
        for (const TRow &row : wall->Rows)
            out << row.VPos << row.VZoom;
        for (int n = 0; n < 16; ++n)
            out << wall->output(n).HPos << wall->output(n).HZoom;
    }
    return out;
}

// Lists 0-based indexes in rising order, so tests can compare with a plain list whatever order the
// outputs were selected in.
QList<int> selectedOutputs(const TWall &wall)
{
    QList<int> out;
    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).Selected)
            out << n;
    }
    return out;
}

QPoint posOf(const TMonitor &m)
{
    return {m.Left, m.Top};
}

// A recording line, the first device created as at start-up, the editor.
struct Editor
{
    // The order of these members matters. Link holds on to the backend and boxes, the splitter to
    // the link, and the editor to the model, splitter and host; members are built from top to
    // bottom and destroyed in reverse.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    WallModel model;
    FakeHost host;
    WallEditor editor{model, splitter, host};

    Editor()
    {
        // The port is opened first, since the gestures below are checked by what goes out on the
        // line. Opening it records no frame: getWallBlock() still finds the list empty after its
        // press.
        link.OpenSplitterPort(1);
        TWall &first = model.CreateWall();
        MarkWallSelected(first);
        // Set directly in the model, so the start leaves no select frame and no panel refresh
        // behind for a test to discount.
        model.CurrentWall = &first;
    }

    TWall &wall(int i) { return model.wall(i); }
    TWall &current() { return *model.CurrentWall; }

    // Devices as loading a file would leave them, the first one current.
    void addWalls(int total)
    {
        // The total includes the device made by the constructor. The editor takes no part in this,
        // so "Remove Device" stays off even with several devices.
        while (model.count() < total)
            model.CreateWall();
    }
    void makeCurrent(int i)
    {
        // The old wall has to be deselected before the pointer changes, because current() follows
        // that pointer. Like addWalls(), this goes past the editor and sends nothing.
        DeselectWall(current());
        model.CurrentWall = &wall(i);
        MarkWallSelected(wall(i));
    }
    TMonitor &place(TWall &w, int n, QPoint at)
    {
        // Puts the output in use and returns it; `at` is its upper left corner in workspace
        // coordinates.
        ShowOutput(n, w);
        MoveOutput(n, at.x(), at.y(), w);
        return w.output(n);
    }
    // Moves every monitor far off, so only the ones placed later matter.
    void park()
    {
        // Hidden outputs are moved as well, because a rectangle assigns geometry to them too. New
        // outputs lie at (0, 0), inside most of the rectangles drawn here.
        for (const auto &w : model.devices) {
            for (int n = 0; n < 16; ++n)
                MoveOutput(n, 700, 550, *w);
        }
    }
    QByteArrayList takeWrites()
    {
        // Hands over the frames sent since the last call and starts a new list.
        const QByteArrayList w = backend.writes;
        backend.writes.clear();
        return w;
    }

    void pressGetWall(QPoint at = {})
    {
        // The button that was pressed and the set of buttons held are separate arguments; here
        // they agree, which is what starts a block.
        editor.GetWallMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, at);
    }
    void pressMonitor(TMonitor &m, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // `at` is the point inside the monitor where it was grabbed. The -1 fills the place of the
        // marker index, which has no meaning for this source.
        editor.GetMonitorMouseDown(DragSource::Monitor, Qt::LeftButton, mods, at, -1, &m);
    }
    void pressMarker(int k, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The marker index k is the 0-based output it stands for; the press has no monitor to
        // pass.
        editor.GetMonitorMouseDown(DragSource::Marker, Qt::LeftButton, mods, at, k);
    }
    void pressGetMonitor(QPoint at = {})
    {
        editor.GetMonitorMouseDown(DragSource::GetMonitor, Qt::LeftButton, Qt::NoModifier, at);
    }
    // A geometry rectangle: on the empty workspace, or from a monitor in
    // "Geom." mode, released at `to`.
    void rectangle(bool fromMonitor, QPoint from, QPoint to)
    {
        // Both branches yield the same rectangle only if `from` lies on the 32x24 grid: a press on
        // the empty workspace is rounded to it, while one from a monitor starts at that monitor's
        // corner.
        if (fromMonitor) {
            // The mode is left on Geom afterwards, and output 15 of the first device stays in use
            // at `from`.
            host.mode = CursorMode::Geom;
            TMonitor &anchor = place(wall(0), 15, from);
            pressMonitor(anchor, {3, 3});
            editor.GetMonitorMouseMove(to);
            // False says that the release was not on the workspace; a rectangle is finished all
            // the same.
            editor.GetMonitorEndDrag(false);
        } else {
            editor.PaintBox1MouseDown(Qt::LeftButton, from);
            editor.PaintBox1MouseMove(to);
            editor.PaintBox1MouseUp();
        }
    }
};

} // namespace

class TestWallEditor : public QObject
{
    Q_OBJECT
private slots:
    // Scene gestures
    void getWallBlock_data();
    void getWallBlock();
    void getWallOnUsedDeviceCreatesDevice();
    void getWallButtons_data();
    void getWallButtons();
    void blockDroppedOutsideLeavesDeviceEmpty();
    void getMonitor_data();
    void getMonitor();
    void getMonitorReleasedOnItself();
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
    void snapToGrid_data();
    void snapToGrid();
    void deselectAll();
    void clearWorkspace();

    // Geometry rectangles
    void rectanglePress_data();
    void rectanglePress();
    void rectangleCorner_data();
    void rectangleCorner();
    void figureDrawnAndErased();
    void blockGeometry_data();
    void blockGeometry();
    void monitorRectangleCorner_data();
    void monitorRectangleCorner();
    void insideTest_data();
    void insideTest();
    void rectangleAssigningNothing_data();
    void rectangleAssigningNothing();
    void moveWallHandOver_data();
    void moveWallHandOver();
    void geomModeKeepsSceneForButtonAndMarkers();

    // Popup menus
    void devicePopup();
    void removeDevice();
    void monitorPopup();

    // Device Properties panel
    void switchCurrentWall();
    void propertyClicks_data();
    void propertyClicks();
    void devcolsSteps();
    void colourConversion_data();
    void colourConversion();
    void colourChosen_data();
    void colourChosen();
};

// --- Scene gestures -----------------------------------------------------------

void TestWallEditor::getWallBlock_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("lines");
    // The expected numbers are whole divisions: HPos is 512 * column / columns, VPos is lines *
    // row / rows and the zooms are 0x8000 / columns and 0x8000 / rows. Three columns give 0, 170
    // and 341 with zoom 0x2AAA; four rows of 470 lines give 0, 117, 235 and 352 with zoom 0x2000.
    QTest::addColumn<QList<int>>("hpos");
    QTest::addColumn<QList<int>>("vpos");
    QTest::addColumn<int>("hzoom");
    QTest::addColumn<int>("vzoom");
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

void TestWallEditor::getWallBlock()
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
    e.model.VerticalLines = qint16(lines);
    e.host.rows = rows;
    e.host.cols = cols;
    // The view is scrolled, so a block placed without regard to it would be off by (100, 50).
    e.host.origin = {100, 50};
    TWall &wall = e.wall(0);
    // Old bits that must all go: after the press Properties holds nothing but the number of
    // columns less one.
    wall.Properties = 0x01F0;

    // The block starts with its corner at the view origin (100, 50) and was grabbed at (10, 8)
    // within it, which is (110, 58) in the workspace.
    e.pressGetWall({10, 8});
    QVERIFY(e.editor.dragging());
    QVERIFY(e.takeWrites().isEmpty());
    e.editor.GetMonitorMouseMove({150, 100}); // the block moved by (40, 42)
    e.editor.GetMonitorEndDrag(true);

    // The first device had no output in use, so it takes the block itself and no second one
    // appears.
    QCOMPARE(e.model.count(), 1);
    QCOMPARE(e.model.CurrentWall, &wall);
    QCOMPARE(wall.Properties, quint16(cols - 1));
    for (int n = 0; n < 16; ++n) {
        const int i = n / 4;
        const int j = n % 4;
        const TMonitor &m = wall.output(n);
        // Outputs lie four to a row whatever the size of the block. For 2x3 these are 0 to 2 and 4
        // to 6, and the rest stay out of use.
        QCOMPARE(m.Visible, i < rows && j < cols);
        if (!m.Visible)
            continue;
        // The corner went from (100, 50) by (40, 42) to (140, 92); neighbours follow 32 to the
        // right and 24 down.
        QCOMPARE(posOf(m), QPoint(140 + 32 * j, 92 + 24 * i));
        QCOMPARE(int(m.HPos), hpos[j]);
        QCOMPARE(int(m.HZoom), hzoom);
    }
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(int(wall.Rows[i].VPos), vpos[i]);
        QCOMPARE(int(wall.Rows[i].VZoom), vzoom);
    }
    const QByteArrayList writes = e.takeWrites();
    QCOMPARE(hex(writes), hex(refreshOf(e.model)));
    // The comparison with refreshOf() would pass if both sides were wrong in the same way, so a
    // few frames are also checked byte by byte.
    for (const QByteArray &f : someFrames)
        QVERIFY2(writes.contains(f), f.toHex(' ').constData());
    QVERIFY(!e.editor.dragging());
}

void TestWallEditor::getWallOnUsedDeviceCreatesDevice()
{
    Editor e;
    e.host.rows = 1;
    e.host.cols = 2;
    TWall &first = e.wall(0);
    // One output in use is enough to make the device unfit for a new block.
    TMonitor &used = e.place(first, 0, {0, 0});
    SelectMonitor(used);

    e.pressGetWall();
    // The select frame for the new device goes out at the press, before anything has been dropped.
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.count(), 2);
    TWall &second = e.wall(1);
    QCOMPARE(e.model.CurrentWall, &second);
    QCOMPARE(second.Address, qint16(1));
    QCOMPARE(second.CaptionText, QStringLiteral("002"));
    QCOMPARE(second.Top, first.Top + 16);
    QCOMPARE(second.CaptionTop, second.Top);
    QCOMPARE(second.picture, Picture::Selected);
    QCOMPARE(first.picture, Picture::Normal);
    QVERIFY(!used.Selected);
    QVERIFY(e.editor.removeDeviceEnabled());
    QCOMPARE(e.host.removeStates, QList<bool>{true});
    QCOMPARE(e.host.deviceListRedraws, 1);

    e.editor.GetMonitorEndDrag(true);
    // The device that was left keeps its outputs; only their selection went.
    QVERIFY(used.Visible);
    QVERIFY(second.output(0).Visible && second.output(1).Visible);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // A third block: "003" with its own select frame; the item stays enabled.
    e.pressGetWall();
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870247"})));
    QCOMPARE(e.wall(2).Top, 32);
    // Still a single entry: the host hears of the item when its state changes, not with every new
    // device.
    QCOMPARE(e.host.removeStates, QList<bool>{true});
}

void TestWallEditor::getWallButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("drag");

    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // Two gestures do something: the left button alone starts a block and the right button alone
    // opens the size dialog. A modifier or a second held button cancels either.
    QTest::newRow("left alone") << left << left << 0 << false << true;
    QTest::newRow("right alone") << right << right << 0 << true << false;
    QTest::newRow("right with shift") << right << right << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("left with ctrl") << left << left << int(Qt::ControlModifier) << false << false;
    QTest::newRow("left while right held") << left << (left | right) << 0 << false << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << 0 << false
                            << false;
}

void TestWallEditor::getWallButtons()
{
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(int, modifiers);
    QFETCH(bool, dialog);
    QFETCH(bool, drag);

    Editor e;
    // Set beforehand to show that any press on the button clears it, even one that goes on to do
    // nothing.
    e.editor.MarkerDrag = true;
    e.wall(0).Properties = 0x0013;
    e.editor.GetWallMouseDown(Qt::MouseButton(button), Qt::MouseButtons(buttons),
                              Qt::KeyboardModifiers(modifiers), {4, 4});
    QVERIFY(!e.editor.MarkerDrag);
    QCOMPARE(e.host.wallSizeDialogs, dialog ? 1 : 0);
    QCOMPARE(e.editor.dragging(), drag);
    QCOMPARE(e.editor.DragActive, drag);
    // A drag writes columns - 1 = 3 for the host's default of four columns; the other presses must
    // leave the old value alone.
    QCOMPARE(e.wall(0).Properties, quint16(drag ? 3 : 0x0013));
    QVERIFY(e.takeWrites().isEmpty());
}

void TestWallEditor::blockDroppedOutsideLeavesDeviceEmpty()
{
    Editor e;
    e.host.rows = 2;
    e.host.cols = 2;
    e.place(e.wall(0), 0, {0, 0});
    e.pressGetWall();
    e.takeWrites();
    e.editor.GetMonitorMouseMove({300, 200});
    // Released outside the workspace, the block is put out of use again but the device made for it
    // remains.
    e.editor.GetMonitorEndDrag(false);

    QCOMPARE(e.model.count(), 2);
    TWall &second = e.wall(1);
    QCOMPARE(EmptyRows(second), 15);
    QVERIFY(selectedOutputs(second).isEmpty());
    // A refresh follows even though nothing was placed, because the outputs in use have changed
    // since the press.
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // The empty device stays and takes the next block: no device, no frame.
    e.pressGetWall();
    QVERIFY(e.takeWrites().isEmpty());
    e.editor.GetMonitorEndDrag(true);
    QCOMPARE(e.model.count(), 2);
    // A 2x2 block fills rows 0 and 1, so only the bits of rows 2 and 3 remain set.
    QCOMPARE(EmptyRows(second), 0b1100);
}

void TestWallEditor::getMonitor_data()
{
    QTest::addColumn<QList<int>>("used"); // outputs in use per device, from 0
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<int>("wallIndex");
    QTest::addColumn<int>("output");
    QTest::addColumn<QByteArray>("select");

    // Device 0 is current already and its select frame is sent all the same, unlike the button for
    // a whole block, which sends none when the device stays.
    QTest::newRow("current has room") << QList<int>{3} << 0 << 0 << 3 << QByteArray("870047");
    QTest::newRow("first full, second has room")
        << QList<int>{16, 5} << 0 << 1 << 5 << QByteArray("870147");
    QTest::newRow("first has room, second current")
        << QList<int>{2, 16} << 1 << 0 << 2 << QByteArray("870047");
    // With no free output anywhere a third device is made and its output 0 is taken.
    QTest::newRow("every device full") << QList<int>{16, 16} << 1 << 2 << 0 << QByteArray("870247");
}

void TestWallEditor::getMonitor()
{
    QFETCH(QList<int>, used);
    QFETCH(int, currentIndex);
    QFETCH(int, wallIndex);
    QFETCH(int, output);
    QFETCH(QByteArray, select);

    Editor e;
    e.addWalls(int(used.size()));
    for (int i = 0; i < used.size(); ++i) {
        // Filling from 0 upwards makes the number in use also the index of the first free output:
        // with 3 in use, output 3 is next.
        for (int n = 0; n < used[i]; ++n)
            e.place(e.wall(i), n, {32 * (n % 4), 24 * (n / 4)});
    }
    e.makeCurrent(currentIndex);
    // This selection is expected to disappear, even when the new output belongs to the same
    // device.
    SelectOutput(0, e.current());
    e.host.origin = {64, 40};

    e.pressGetMonitor({5, 6});
    QCOMPARE(hex(e.takeWrites()), hex({QByteArray::fromHex(select)}));
    // The count grows only when the expected device lies beyond those set up.
    QCOMPARE(e.model.count(), std::max(int(used.size()), wallIndex + 1));
    QCOMPARE(e.model.CurrentWall, &e.wall(wallIndex));
    for (int i = 0; i < e.model.count(); ++i) {
        QCOMPARE(e.wall(i).picture, i == wallIndex ? Picture::Selected : Picture::Normal);
        QCOMPARE(selectedOutputs(e.wall(i)), i == wallIndex ? QList<int>{output} : QList<int>{});
    }
    const TMonitor &taken = e.current().output(output);
    QVERIFY(taken.Visible);
    // The new screen appears at the corner of the visible part of the workspace, not where the
    // mouse was pressed.
    QCOMPARE(posOf(taken), QPoint(64, 40));
    QCOMPARE(e.editor.DragOutput, output);
    QVERIFY(e.editor.dragging());
    QVERIFY(!e.editor.GroupDrag);
    QCOMPARE(e.host.panelRefreshes, 1);

    e.editor.GetMonitorMouseMove({200, 100});
    // The grab point is subtracted from the mouse: (200, 100) - (5, 6) gives (195, 94). The view
    // origin is not added, since moves already come in workspace coordinates.
    QCOMPARE(posOf(taken), QPoint(195, 94));
    e.editor.GetMonitorEndDrag(true);
    QVERIFY(taken.Visible);
    QCOMPARE(posOf(taken), QPoint(195, 94));
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    // Only the case that creates a device turns the item on; the devices of the set-up were added
    // past the editor.
    QCOMPARE(e.editor.removeDeviceEnabled(), wallIndex == int(used.size()));
}

void TestWallEditor::getMonitorReleasedOnItself()
{
    Editor e;
    e.pressGetMonitor({5, 5});
    // The output counts as in use from the press on, before it is known whether it will be dropped
    // on the workspace.
    QVERIFY(e.wall(0).output(0).Visible);
    e.takeWrites();
    e.editor.GetMonitorMouseMove({20, 20});
    e.editor.GetMonitorEndDrag(false);

    // A release off the workspace takes back what the press did, both use and selection.
    QCOMPARE(EmptyRows(e.wall(0)), 15);
    QVERIFY(!e.wall(0).output(0).Selected);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    QCOMPARE(e.host.repaints, 1);
}

void TestWallEditor::screenDroppedWhileScrolled()
{
    Editor e;
    e.host.origin = {100, 50};
    e.pressGetMonitor({5, 6});
    // Dropped without a move, the screen stays at the view origin where the press put it.
    e.editor.GetMonitorEndDrag(true);
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(100, 50));

    // Moves arrive in workspace coordinates; the position stays in them.
    e.pressMonitor(e.wall(0).output(0), {10, 8});
    e.editor.GetMonitorMouseMove({260, 170});
    e.editor.GetMonitorEndDrag(true);
    // (260, 170) less the grab point (10, 8) is (250, 162); adding the scroll position again would
    // give (350, 212).
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(250, 162));
}

void TestWallEditor::markerPress_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("drag");

    // Outputs 2 and 5 are in use, 2 selected beforehand.
    QTest::newRow("in use") << 5 << false << QList<int>{5} << false;
    QTest::newRow("in use, ctrl keeps the selection") << 5 << true << QList<int>{2, 5} << false;
    // Only a free output can be dragged out of its marker. One in use is merely selected, and Ctrl
    // decides whether output 2 keeps its selection beside it.
    QTest::newRow("free") << 9 << false << QList<int>{9} << true;
    QTest::newRow("free, ctrl") << 9 << true << QList<int>{2, 9} << true;
}

void TestWallEditor::markerPress()
{
    QFETCH(int, marker);
    QFETCH(bool, ctrl);
    QFETCH(QList<int>, selected);
    QFETCH(bool, drag);

    Editor e;
    e.host.origin = {64, 48};
    TWall &wall = e.wall(0);
    e.place(wall, 2, {0, 0});
    e.place(wall, 5, {32, 0});
    SelectOutput(2, wall);

    e.pressMarker(marker, {4, 3}, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(selectedOutputs(wall), selected);
    QCOMPARE(e.editor.dragging(), drag);
    // Set by the press on a marker as such, whether or not a drag follows.
    QVERIFY(e.editor.MarkerDrag);
    QVERIFY(e.takeWrites().isEmpty());
    QCOMPARE(e.host.panelRefreshes, drag ? 1 : 0);
    if (!drag) {
        // A screen in use stays where it is when its marker is pressed.
        QCOMPARE(posOf(wall.output(5)), QPoint(32, 0));
        e.editor.GetMonitorEndDrag(true); // no drag in progress: nothing
        QVERIFY(e.takeWrites().isEmpty());
        return;
    }
    QVERIFY(wall.output(marker).Visible);
    QCOMPARE(posOf(wall.output(marker)), QPoint(64, 48));
    // Every selected output follows, the one kept with Ctrl as well.
    e.editor.GetMonitorMouseMove({100, 90});
    // The selected outputs all land on one point, (100, 90) - (4, 3) = (96, 87), including output
    // 2, which started at (0, 0).
    for (int n : selected)
        QCOMPARE(posOf(wall.output(n)), QPoint(96, 87));
    e.editor.GetMonitorEndDrag(true);
    QVERIFY(wall.output(marker).Visible);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestWallEditor::monitorDragSnaps_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("expected");

    // Pressed at (10, 7) on the monitor: the unsnapped corner is mouse - (10, 7).
    QTest::newRow("no grid") << 0 << QPoint(150, 100) << QPoint(140, 93);
    // The corner goes to the nearest multiple of the step. (140, 93) is 4.4 by 3.9 steps of 32x24
    // and becomes (128, 96); with 8x6 it is 17.5 by 15.5 steps and the halves go up, to (144, 96).
    QTest::newRow("s=1, 32x24") << 1 << QPoint(150, 100) << QPoint(128, 96);
    QTest::newRow("s=2, 16x12") << 2 << QPoint(150, 100) << QPoint(144, 96);
    // 32 / 3 is cut to 10, so the steps no longer add up to a monitor's width: 140 is exactly 14
    // of them.
    QTest::newRow("s=3, 10x8") << 3 << QPoint(150, 100) << QPoint(140, 96);
    QTest::newRow("s=4, 8x6") << 4 << QPoint(150, 100) << QPoint(144, 96);
    // The corner is (-40, -5). Half a step is added before a division that drops the fraction: -40
    // + 16 = -24, and -24 / 32 is 0, where the nearest multiple would have been -32.
    QTest::newRow("s=1, negative rounds towards zero") << 1 << QPoint(-30, 2) << QPoint(0, 0);
}

void TestWallEditor::monitorDragSnaps()
{
    QFETCH(int, snap);
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, expected);

    Editor e;
    e.host.snap = snap;
    TMonitor &m = e.place(e.wall(0), 6, {64, 48});
    m.ColorFlag = true;
    e.pressMonitor(m, {10, 7});
    QVERIFY(e.takeWrites().isEmpty());
    QVERIFY(!e.editor.GroupDrag);
    // A detour first: the result has to follow from the last mouse position alone, with no
    // rounding carried over from earlier moves.
    e.editor.GetMonitorMouseMove({333, 222});
    const int redraws = e.host.monitorRedraws;
    e.editor.GetMonitorMouseMove(mouse);
    QCOMPARE(posOf(m), expected);
    // A single screen moves with the mouse, and each move asks for one redraw of the monitors.
    QCOMPARE(e.host.monitorRedraws, redraws + 1);
    e.editor.GetMonitorEndDrag(true);

    QCOMPARE(posOf(m), expected);
    QVERIFY(m.Visible);
    QVERIFY(m.ColorFlag); // a screen moved alone keeps its flag
    // Outlines belong to group drags only.
    QVERIFY(e.host.drawn.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestWallEditor::pressOnAnotherDevicesMonitor()
{
    Editor e;
    e.addWalls(2);
    TMonitor &mine = e.place(e.wall(0), 0, {0, 0});
    SelectMonitor(mine);
    TMonitor &a = e.place(e.wall(1), 3, {100, 0});
    TMonitor &b = e.place(e.wall(1), 4, {200, 0});

    e.pressMonitor(a, {1, 1});
    // Pressing a monitor of another device makes that device current, which sends its select frame
    // before the drag has moved anything.
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.CurrentWall, &e.wall(1));
    QCOMPARE(e.wall(0).picture, Picture::Normal);
    QVERIFY(!mine.Selected);
    QVERIFY(a.Selected);
    // The pressed screen is raised above its neighbour on the same device and above those of other
    // devices.
    QVERIFY(a.z > b.z && a.z > mine.z);
    QCOMPARE(e.editor.pressedMonitor(), &a);
    e.editor.GetMonitorEndDrag(true);
    e.takeWrites();

    // Same device again: no select frame.
    e.pressMonitor(b, {1, 1});
    QVERIFY(e.takeWrites().isEmpty());
    // Without Ctrl the new press replaces the selection, so output 3 is no longer in it.
    QCOMPARE(selectedOutputs(e.wall(1)), QList<int>{4});
}

void TestWallEditor::groupMoveAndColourFlags_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<QPoint>("pos0");
    QTest::addColumn<QPoint>("pos1");
    QTest::addColumn<bool>("flags");

    // The drag shifts output 0 from (0, 0) to (69, 53) - (5, 5) = (64, 48). In a group output 1
    // gets the same shift, from (32, 0) to (96, 48), and both lose their colour flags; alone,
    // output 0 moves and both flags stay.
    QTest::newRow("two screens together") << true << QPoint(64, 48) << QPoint(96, 48) << false;
    QTest::newRow("one screen alone") << false << QPoint(64, 48) << QPoint(32, 0) << true;
}

void TestWallEditor::groupMoveAndColourFlags()
{
    QFETCH(bool, group);
    QFETCH(QPoint, pos0);
    QFETCH(QPoint, pos1);
    QFETCH(bool, flags);

    Editor e;
    TWall &wall = e.wall(0);
    TMonitor &m0 = e.place(wall, 0, {0, 0});
    TMonitor &m1 = e.place(wall, 1, {32, 0});
    m0.ColorFlag = m1.ColorFlag = true;
    // Selected before the press: Ctrl adds output 0 to it and makes a group of two, while a plain
    // press drops it.
    SelectMonitor(m1);

    e.pressMonitor(m0, {5, 5}, group ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(e.editor.GroupDrag, group);
    e.editor.GetMonitorMouseMove({69, 53});
    e.editor.GetMonitorEndDrag(true);

    QCOMPARE(posOf(m0), pos0);
    QCOMPARE(posOf(m1), pos1);
    QCOMPARE(m0.ColorFlag, flags);
    QCOMPARE(m1.ColorFlag, flags);
    QVERIFY(m0.Visible && m1.Visible);
}

void TestWallEditor::groupOutlines()
{
    Editor e;
    TWall &wall = e.wall(0);
    TMonitor &m0 = e.place(wall, 0, {0, 0});
    TMonitor &m1 = e.place(wall, 1, {32, 0});
    SelectMonitor(m1);

    e.pressMonitor(m0, {5, 5}, Qt::ControlModifier);
    // These frames mark where the screens started. They are drawn once at the press and stay until
    // the drop.
    const Shape start0{XorShape::Frame, QRect(0, 0, 32, 24)};
    const Shape start1{XorShape::Frame, QRect(32, 0, 32, 24)};
    QCOMPARE(e.host.drawn, (QList<Shape>{start0, start1}));

    e.editor.GetMonitorMouseMove({15, 25});
    e.editor.GetMonitorMouseMove({25, 45});
    // The first outlines were erased by drawing them again; the screens wait.
    QCOMPARE(e.host.drawn.size(), 2 + 2 + 4);
    QCOMPARE(e.host.overlay, (QList<Shape>{start0,
                                           start1,
                                           {XorShape::Block, QRect(20, 40, 32, 24)},
                                           {XorShape::Block, QRect(52, 40, 32, 24)}}));
    // In a group drag the screens themselves keep their positions until the release; only the
    // outlines travel.
    QCOMPARE(posOf(m0), QPoint(0, 0));
    QCOMPARE(posOf(m1), QPoint(32, 0));

    e.editor.GetMonitorEndDrag(true);
    QVERIFY(e.host.overlay.isEmpty()); // the drop repaints
    QCOMPARE(posOf(m0), QPoint(20, 40));
    QCOMPARE(posOf(m1), QPoint(52, 40));

    // A new device's block: outlines only, no start marks, from the view origin.
    e.host.drawn.clear();
    e.host.origin = {100, 0};
    e.host.rows = 1;
    e.host.cols = 2;
    // The first device is in use, so this block goes to a second one. It is grabbed at (2, 2) with
    // the view at (100, 0), so the mouse starts at (102, 2).
    e.pressGetWall({2, 2});
    QVERIFY(e.host.drawn.isEmpty());
    e.editor.GetMonitorMouseMove({112, 12});
    // The mouse went from (102, 2) to (112, 12), so the outlines stand (10, 10) away from the view
    // origin.
    QCOMPARE(e.host.overlay, (QList<Shape>{{XorShape::Block, QRect(110, 10, 32, 24)},
                                           {XorShape::Block, QRect(142, 10, 32, 24)}}));
    e.editor.GetMonitorEndDrag(true);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(e.model.count(), 2);
    QCOMPARE(posOf(e.wall(1).output(1)), QPoint(142, 10));
}

void TestWallEditor::nothingWithoutADrag()
{
    Editor e;
    TMonitor &m = e.place(e.wall(0), 0, {10, 10});
    // Window systems may deliver moves and releases that follow no press of ours; none of them may
    // move, hide or send anything.
    e.editor.GetMonitorMouseMove({50, 50});
    e.editor.GetMonitorEndDrag(true);
    e.editor.GetMonitorEndDrag(false);
    // Right button alone, or a source that is no drag source of this handler.
    e.editor.GetMonitorMouseDown(DragSource::Monitor, Qt::RightButton, Qt::NoModifier, {}, -1, &m);
    e.editor.GetMonitorMouseDown(DragSource::GetWall, Qt::LeftButton, Qt::NoModifier, {});
    QVERIFY(!e.editor.dragging());
    // The refused presses must not leave half a drag behind, so a move and a release are tried
    // once more.
    e.editor.GetMonitorMouseMove({50, 50});
    e.editor.GetMonitorEndDrag(false);

    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(posOf(m), QPoint(10, 10));
    QVERIFY(m.Visible);
    QCOMPARE(e.host.repaints, 0);
    QCOMPARE(e.host.panelRefreshes, 0);

    // A finished drag does not end twice.
    e.pressMonitor(m);
    e.editor.GetMonitorEndDrag(true);
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
    // Given false, an end that was still acted on would hide the screen and send another refresh.
    e.editor.GetMonitorEndDrag(false);
    QVERIFY(e.backend.writes.isEmpty());
    QVERIFY(m.Visible);
}

void TestWallEditor::snapToGrid_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // Half a step is added and the rest cut off. With steps of 16x12, 37 + 8 = 45 holds two steps,
    // giving 32, while 40 + 8 = 48 holds three, giving 48.
    QTest::newRow("s=2 down") << 2 << QPoint(37, 50) << QPoint(32, 48);
    QTest::newRow("s=2 up") << 2 << QPoint(40, 54) << QPoint(48, 60);
    QTest::newRow("s=1") << 1 << QPoint(47, 35) << QPoint(32, 24);
    // Zero divisions mean no grid, and no step size can be derived from it: positions have to stay
    // as they are.
    QTest::newRow("no grid") << 0 << QPoint(37, 50) << QPoint(37, 50);
}

void TestWallEditor::snapToGrid()
{
    QFETCH(int, snap);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    Editor e;
    e.addWalls(2);
    e.host.snap = snap;
    TMonitor &used = e.place(e.wall(0), 3, from);
    TMonitor &hidden = e.wall(1).output(9);
    // Not in use and on the second device; the command covers it just the same.
    MoveOutput(9, from.x(), from.y(), e.wall(1));

    e.editor.Snaptogrid1Click();
    QCOMPARE(posOf(used), to);
    QCOMPARE(posOf(hidden), to);
    QVERIFY(!hidden.Visible);
    // Positions exist only in the workspace, so snapping has nothing to send to the devices.
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.host.repaints, 0);
}

void TestWallEditor::deselectAll()
{
    Editor e;
    e.addWalls(2);
    SelectMonitor(e.place(e.wall(0), 1, {0, 0}));
    SelectMonitor(e.place(e.wall(1), 2, {40, 0}));
    e.editor.Deselectall1Click();
    QVERIFY(selectedOutputs(e.wall(0)).isEmpty());
    // The command reaches beyond the current device to the selections of the others.
    QVERIFY(selectedOutputs(e.wall(1)).isEmpty());
    QVERIFY(e.backend.writes.isEmpty());
}

void TestWallEditor::clearWorkspace()
{
    Editor e;
    e.addWalls(3);
    TWall &first = e.wall(0);
    for (int i = 0; i < 3; ++i)
        SelectMonitor(e.place(e.wall(i), i, {40 * i, 0}));
    e.makeCurrent(2);
    first.Properties = 0x0085;
    first.WashColor = 0x1234;
    first.Rows[1].VPos = 279;
    first.output(0).HPos = 100;
    // The devices were added past the editor, so the item has to be turned on by hand; this
    // accounts for the one entry expected at the end.
    e.editor.setRemoveDeviceEnabled(true);

    e.editor.ClearWorkspace1Click();
    // The third device was current, so going back to the first sends a select frame.
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870047"})));
    QCOMPARE(e.model.count(), 1);
    QCOMPARE(e.model.CurrentWall, &first);
    QCOMPARE(first.picture, Picture::Selected);
    QCOMPARE(EmptyRows(first), 15);
    QVERIFY(selectedOutputs(first).isEmpty());
    QCOMPARE(first.Properties, quint16(0x0085));
    QCOMPARE(first.WashColor, quint16(0x1234));
    // Clearing only takes outputs out of use; crop values, properties and colour of the first
    // device survive it.
    QCOMPARE(first.Rows[1].VPos, quint16(279));
    QCOMPARE(first.output(0).HPos, quint16(100));
    QCOMPARE(e.host.destroyed, (QStringList{"002", "003"}));
    QCOMPARE(e.host.panelRefreshes, 1);
    // The item keeps its state.
    QVERIFY(e.editor.removeDeviceEnabled());
    QCOMPARE(e.host.removeStates, QList<bool>{true});
}

// --- Geometry rectangles ------------------------------------------------------

void TestWallEditor::rectanglePress_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("origin");

    const int left = Qt::LeftButton;
    // The start goes to the nearest 32x24 corner even though no grid is set in this test. 47 + 16
    // = 63 holds one width and gives 32; 48 + 16 = 64 holds two and gives 64.
    QTest::newRow("(47,11) rounds down") << left << QPoint(47, 11) << QPoint(32, 0);
    QTest::newRow("(48,12) rounds up") << left << QPoint(48, 12) << QPoint(64, 24);
    QTest::newRow("(15,11)") << left << QPoint(15, 11) << QPoint(0, 0);
    // The left button starts a rectangle even with the right one held, unlike the presses in
    // getWallButtons().
    QTest::newRow("left with right")
        << (left | int(Qt::RightButton)) << QPoint(16, 12) << QPoint(32, 24);
    QTest::newRow("right alone starts nothing")
        << int(Qt::RightButton) << QPoint(47, 11) << QPoint();
}

void TestWallEditor::rectanglePress()
{
    QFETCH(int, buttons);
    QFETCH(QPoint, press);
    QFETCH(QPoint, origin);

    Editor e;
    e.editor.PaintBox1MouseDown(Qt::MouseButtons(buttons), press);
    const bool starts = buttons & Qt::LeftButton;
    QCOMPARE(e.editor.RubberBand, starts);
    QCOMPARE(e.host.sizing, starts);
    if (starts) {
        QCOMPARE(e.editor.DragOrigin, origin);
        // Both corners begin at the same point, so a release without a move leaves a rectangle of
        // no size.
        QCOMPARE(e.editor.DragCorner, origin);
        // Tells the first move that there is no earlier figure to erase.
        QVERIFY(e.editor.FirstOutline);
    }
    QVERIFY(e.host.drawn.isEmpty());
    QVERIFY(e.backend.writes.isEmpty());
}

void TestWallEditor::rectangleCorner_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("corner");

    // The moving corner follows the host's grid, to the nearest step: for s=4 the steps are 8x6,
    // (100, 75) is 12.5 of each, and the halves go up to (104, 78).
    QTest::newRow("s=1") << 1 << QPoint(96, 72);
    QTest::newRow("no grid") << 0 << QPoint(100, 75);
    QTest::newRow("s=2") << 2 << QPoint(96, 72);
    QTest::newRow("s=4") << 4 << QPoint(104, 78);
}

void TestWallEditor::rectangleCorner()
{
    QFETCH(int, snap);
    QFETCH(QPoint, corner);

    Editor e;
    e.host.snap = snap;
    e.editor.PaintBox1MouseDown(Qt::LeftButton, {0, 0});
    e.editor.PaintBox1MouseMove({100, 75});
    QCOMPARE(e.editor.DragCorner, corner);
    // Built from a point and a size on purpose: a QRect made from two corner points counts the
    // last pixel and would be one larger each way.
    const Shape figure{XorShape::Figure, QRect(QPoint(0, 0), QSize(corner.x(), corner.y()))};
    QCOMPARE(e.host.overlay, QList<Shape>{figure});
}

void TestWallEditor::figureDrawnAndErased()
{
    Editor e;
    e.editor.PaintBox1MouseDown(Qt::LeftButton, {64, 48});
    e.editor.PaintBox1MouseMove({100, 90});
    e.editor.PaintBox1MouseMove({100, 90}); // same corner: nothing redrawn
    e.editor.PaintBox1MouseMove({30, 20});  // backwards
    const Shape a{XorShape::Figure, QRect(64, 48, 36, 42)};
    // The width and height are corner minus origin, 30 - 64 and 20 - 48, and are kept negative. An
    // editor that put the corners in order would fail here.
    const Shape b{XorShape::Figure, QRect(64, 48, -34, -28)};
    QCOMPARE(e.host.drawn, (QList<Shape>{a, a, b}));
    QCOMPARE(e.host.overlay, QList<Shape>{b});

    // Another button meanwhile wipes the figure; the next move draws afresh.
    e.editor.PaintBox1MouseDown(Qt::RightButton, {0, 0});
    QVERIFY(e.host.overlay.isEmpty());
    // The other button does not end the rectangle; it is still being drawn.
    QVERIFY(e.editor.RubberBand);
    e.editor.PaintBox1MouseMove({160, 120});
    const Shape c{XorShape::Figure, QRect(64, 48, 96, 72)};
    // Only the new figure shows. Had the move tried to erase the old one, which the repaint had
    // already wiped, that one would be back on the overlay.
    QCOMPARE(e.host.overlay, QList<Shape>{c});

    e.editor.PaintBox1MouseUp();
    QVERIFY(e.host.overlay.isEmpty());
    QVERIFY(!e.host.sizing);
    QVERIFY(!e.editor.RubberBand);
    // A refresh goes out even though this test has no outputs in use; a finished rectangle sends
    // it whatever was assigned.
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // A release without a rectangle repaints and sends nothing.
    e.editor.PaintBox1MouseUp();
    QVERIFY(e.backend.writes.isEmpty());
}

void TestWallEditor::blockGeometry_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("vpos1");

    // The second row starts at half the lines of the picture: 558 / 2 = 279 and 470 / 2 = 235.
    QTest::newRow("workspace PAL") << false << 558 << 279;
    QTest::newRow("workspace NTSC") << false << 470 << 235;
    QTest::newRow("from monitor PAL") << true << 558 << 279;
    QTest::newRow("from monitor NTSC") << true << 470 << 235;
}

void TestWallEditor::blockGeometry()
{
    QFETCH(bool, fromMonitor);
    QFETCH(int, lines);
    QFETCH(int, vpos1);

    Editor e;
    // Otherwise the unused outputs of new devices, all lying at (0, 0), would be inside the
    // rectangle and get values too.
    e.park();
    e.model.VerticalLines = qint16(lines);
    e.host.snap = 1;
    TWall &wall = e.wall(0);
    // These four outputs make a 2x2 square from (0, 0) to (64, 48), exactly the rectangle drawn
    // below.
    const QList<int> block{0, 1, 4, 5};
    for (int n : block)
        e.place(wall, n, {32 * (n % 4), 24 * (n / 4)});
    TMonitor &outside = e.place(wall, 2, {200, 200});
    // An odd value that no calculation here yields, so any assignment to the monitor outside would
    // show.
    outside.HPos = 77;

    if (fromMonitor) {
        e.host.mode = CursorMode::Geom;
        e.pressMonitor(wall.output(0), {3, 3});
        QVERIFY(e.editor.RubberBand);
        QVERIFY(e.editor.dragging());
        QVERIFY(e.host.sizing);
        e.editor.GetMonitorMouseMove({40, 30});
        // With a grid, a rectangle drawn from a monitor grows to cover the step the mouse is in:
        // (40, 30) gives (64, 48), two monitors each way.
        QCOMPARE(e.editor.DragCorner, QPoint(64, 48));
        QCOMPARE(posOf(wall.output(0)), QPoint(0, 0)); // nothing moves
        QVERIFY(e.backend.writes.isEmpty());
        e.editor.GetMonitorEndDrag(false); // wherever it is released
        QVERIFY(!e.editor.dragging());
    } else {
        // (3, 3) is rounded to (0, 0), so both ways of drawing start from the same corner.
        e.editor.PaintBox1MouseDown(Qt::LeftButton, {3, 3});
        e.editor.PaintBox1MouseMove({64, 48});
        QCOMPARE(e.editor.DragCorner, QPoint(64, 48));
        e.editor.PaintBox1MouseUp();
    }

    for (int n : block) {
        // One monitor of 32 in a width of 64 gets half the full zoom, and the column starting at
        // 32 gets 512 * 32 / 64 = 256.
        QCOMPARE(wall.output(n).HZoom, quint16(0x4000));
        QCOMPARE(wall.output(n).HPos, quint16(n % 4 == 0 ? 0 : 256));
    }
    // Vertical values are stored once for a row, so the outputs of a row share them. Output 2 lies
    // outside, but its row is still changed by outputs 0 and 1.
    QCOMPARE(wall.Rows[0].VZoom, quint16(0x4000));
    QCOMPARE(wall.Rows[1].VZoom, quint16(0x4000));
    QCOMPARE(wall.Rows[0].VPos, quint16(0));
    QCOMPARE(int(wall.Rows[1].VPos), vpos1);
    QCOMPARE(outside.HPos, quint16(77));
    QCOMPARE(outside.HZoom, quint16(0x8000));
    QVERIFY(!e.editor.RubberBand);
    QVERIFY(!e.host.sizing);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestWallEditor::monitorRectangleCorner_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("monitor");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("corner");

    // The grid step is counted from the pressed monitor, not the workspace.
    QTest::newRow("s=1") << 1 << QPoint(0, 0) << QPoint(40, 30) << QPoint(64, 48);
    // From a monitor at (10, 5) the mouse is (40, 35) away. That grows to (64, 48), and the corner
    // is (74, 53), off the workspace grid like the monitor.
    QTest::newRow("s=1, monitor off the grid")
        << 1 << QPoint(10, 5) << QPoint(50, 40) << QPoint(74, 53);
    // The result fits adding one monitor, 32x24, to the distance and cutting down to whole steps
    // of 16x12: 20 + 32 = 52 gives 48 and 13 + 24 = 37 gives 36.
    QTest::newRow("s=2") << 2 << QPoint(0, 0) << QPoint(20, 13) << QPoint(48, 36);
    QTest::newRow("no grid") << 0 << QPoint(0, 0) << QPoint(40, 30) << QPoint(40, 30);
}

void TestWallEditor::monitorRectangleCorner()
{
    QFETCH(int, snap);
    QFETCH(QPoint, monitor);
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, corner);

    Editor e;
    e.host.snap = snap;
    e.host.mode = CursorMode::Geom;
    TMonitor &m = e.place(e.wall(0), 3, monitor);
    e.pressMonitor(m, {1, 1});
    // The origin is the monitor's own corner, neither the point of the press nor rounded to the
    // grid.
    QCOMPARE(e.editor.DragOrigin, monitor);
    // Draws a large figure first, which the next move has to erase for the overlay to hold a
    // single one.
    e.editor.GetMonitorMouseMove({300, 300});
    e.editor.GetMonitorMouseMove(mouse);
    QCOMPARE(e.editor.DragCorner, corner);
    const Shape figure{XorShape::Figure,
                       QRect(monitor, QSize(corner.x() - monitor.x(), corner.y() - monitor.y()))};
    QCOMPARE(e.host.overlay, QList<Shape>{figure});
}

void TestWallEditor::insideTest_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("inside");

    // Rectangle (0,0)-(96,48). On the empty workspace a corner must be half a
    // monitor away from the right and bottom edges; from a monitor it need not.
    QTest::newRow("workspace (60,0) in") << false << QPoint(60, 0) << true;
    QTest::newRow("workspace (84,0) out") << false << QPoint(84, 0) << false;
    QTest::newRow("workspace (0,35) in") << false << QPoint(0, 35) << true;
    QTest::newRow("workspace (0,36) out") << false << QPoint(0, 36) << false;
    QTest::newRow("monitor (84,0) in") << true << QPoint(84, 0) << true;
    QTest::newRow("monitor (95,47) in") << true << QPoint(95, 47) << true;
    // The far edges themselves are outside: 95 and 47 are the last positions that count.
    QTest::newRow("monitor (96,0) out") << true << QPoint(96, 0) << false;
    QTest::newRow("monitor (0,48) out") << true << QPoint(0, 48) << false;
}

void TestWallEditor::insideTest()
{
    QFETCH(bool, fromMonitor);
    QFETCH(QPoint, probe);
    QFETCH(bool, inside);

    Editor e;
    e.addWalls(2);
    // Everything but the probe goes out of reach, so no neighbour in the same row can change the
    // row values checked at the end.
    e.park();
    // Out of use on another device: every output is examined all the same.
    TWall &other = e.wall(1);
    TMonitor &m = other.output(5);
    MoveOutput(5, probe.x(), probe.y(), other);

    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.editor.DragCorner, QPoint(96, 48));
    // A rectangle three monitors wide gives a third of the full zoom, 0x8000 * 32 / 96 = 0x2AAA.
    QCOMPARE(m.HZoom, quint16(inside ? 0x2AAA : 0x8000));
    // A monitor between the columns gets its exact share of the width: at 60 this is 512 * 60 / 96
    // = 320.
    QCOMPARE(int(m.HPos), inside ? 512 * probe.x() / 96 : 0);
    QCOMPARE(other.Rows[1].VZoom, quint16(inside ? 0x4000 : 0x8000));
    // Output 5 belongs to the second row. At a height of 35 its start is 558 * 35 / 48 = 406, with
    // the fraction dropped.
    QCOMPARE(int(other.Rows[1].VPos), inside ? 558 * probe.y() / 48 : 0);
}

void TestWallEditor::rectangleAssigningNothing_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("moveWall");

    // A rectangle has to be at least one monitor, 32x24, in both directions. Here 20 is too
    // narrow, and in the next row 20 is too low.
    QTest::newRow("narrower than a monitor") << false << QPoint(0, 0) << QPoint(20, 48) << false;
    QTest::newRow("lower than a monitor") << false << QPoint(0, 0) << QPoint(64, 20) << false;
    QTest::newRow("backwards") << false << QPoint(64, 48) << QPoint(0, 0) << false;
    QTest::newRow("released without moving") << false << QPoint(0, 0) << QPoint(0, 0) << false;
    QTest::newRow("a few pixels from a monitor") << true << QPoint(0, 0) << QPoint(5, 3) << false;
    QTest::newRow("backwards from a monitor") << true << QPoint(64, 48) << QPoint(0, 0) << false;
    // The box for moving a wall does not lift the size limit: a rectangle that is too small is not
    // handed over either, and the box stays ticked.
    QTest::newRow("move wall, narrow: falls through")
        << false << QPoint(0, 0) << QPoint(20, 48) << true;
    QTest::newRow("move wall, backwards from a monitor")
        << true << QPoint(64, 48) << QPoint(0, 0) << true;
}

void TestWallEditor::rectangleAssigningNothing()
{
    QFETCH(bool, fromMonitor);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, moveWall);

    Editor e;
    e.host.moveWallBox = moveWall;
    TWall &wall = e.wall(0);
    // Corners inside any of the rectangles, and the anchor's own.
    e.place(wall, 0, {0, 0});
    e.place(wall, 1, {2, 1});
    e.place(wall, 4, {32, 24});
    // Taken before the gesture and compared as a whole, so a stray assignment to any output or row
    // would be found.
    const QList<int> before = geometryOf(e.model);

    e.rectangle(fromMonitor, from, to);
    QCOMPARE(geometryOf(e.model), before);
    QVERIFY(e.host.handOvers.isEmpty());
    QCOMPARE(e.host.moveWallBox, moveWall);
    QCOMPARE(e.host.groupsApplied, 0);
    // Even without an assignment the release sends a full refresh.
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestWallEditor::moveWallHandOver_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::newRow("empty workspace") << false;
    QTest::newRow("from a monitor") << true;
}

void TestWallEditor::moveWallHandOver()
{
    QFETCH(bool, fromMonitor);

    Editor e;
    e.park();
    // Not the default, to show that the number of lines handed over comes from the model.
    e.model.VerticalLines = 470;
    e.host.moveWallBox = true;
    TMonitor &m = e.place(e.wall(0), 0, {0, 0});
    const QList<int> before = geometryOf(e.model);

    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.host.handOvers.size(), 1);
    const GroupHandOver &g = e.host.handOvers.first();
    QCOMPARE(g.hpos, quint16(0));
    QCOMPARE(g.vpos, quint16(0));
    // The same zooms a normal assignment would give, 0x8000 * 32 / 96 and 0x8000 * 24 / 48, but
    // passed on to the host and not written to the monitors.
    QCOMPARE(g.hzoom, quint16(0x2AAA));
    QCOMPARE(g.vzoom, quint16(0x4000));
    QCOMPARE(g.topLeft, QPoint(0, 0));
    QCOMPARE(g.bottomRight, QPoint(96, 48));
    QCOMPARE(g.cellWidth, qint16(32));
    QCOMPARE(g.cellHeight, qint16(24));
    QCOMPARE(g.lines, qint16(470));
    // The tick is good for one rectangle and is taken away by the hand-over.
    QVERIFY(!e.host.moveWallBox);
    // Drawn from a monitor the dialog applies at once; else on its OK.
    QCOMPARE(e.host.groupsApplied, fromMonitor ? 1 : 0);
    // Nothing is written by the editor itself. FakeHost only counts the request to apply, so the
    // crop values have to be the old ones.
    QCOMPARE(geometryOf(e.model), before);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // The box went with the first rectangle: the next one is applied.
    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.host.handOvers.size(), 1);
    // Without the box the same rectangle now reaches the monitor at (0, 0) directly.
    QCOMPARE(m.HZoom, quint16(0x2AAA));
}

void TestWallEditor::geomModeKeepsSceneForButtonAndMarkers()
{
    Editor e;
    // In this mode only a press on a monitor in the workspace starts a rectangle; the button and
    // the markers still bring screens in.
    e.host.mode = CursorMode::Geom;
    e.pressGetMonitor({1, 1});
    QVERIFY(e.editor.DragActive);
    QVERIFY(!e.editor.RubberBand);
    e.editor.GetMonitorMouseMove({50, 40});
    e.editor.GetMonitorEndDrag(true);
    // Dragged as in scene mode: the mouse at (50, 40) less the grab point (1, 1).
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(49, 39));

    e.pressMarker(7, {2, 2});
    QVERIFY(e.editor.MarkerDrag && e.editor.DragActive && !e.editor.RubberBand);
    e.editor.GetMonitorMouseMove({80, 30});
    e.editor.GetMonitorEndDrag(true);
    QVERIFY(e.wall(0).output(7).Visible);
    QCOMPARE(posOf(e.wall(0).output(7)), QPoint(78, 28));
}

// --- Popup menus --------------------------------------------------------------

void TestWallEditor::devicePopup()
{
    Editor e;
    e.addWalls(3);
    TWall &second = e.wall(1);
    e.place(second, 2, {0, 0});
    e.place(second, 7, {40, 0});

    e.editor.devpopupPopup(second);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.CurrentWall, &second);
    // Items are numbered from 1, outputs from 0: items 3 and 8 belong to outputs 2 and 7.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(e.editor.outputItemEnabled(n), n == 3 || n == 8);
    // One below the first and one above the last item: numbers outside 1 to 16 count as disabled.
    QVERIFY(!e.editor.outputItemEnabled(0));
    QVERIFY(!e.editor.outputItemEnabled(17));

    e.editor.SelectOutputItemClick(3);
    e.editor.SelectOutputItemClick(8); // added to the selection
    // A click on an item whose output is not in use has to change nothing, in case the menu was
    // not greyed in time.
    e.editor.SelectOutputItemClick(1); // not in use
    QCOMPARE(selectedOutputs(second), (QList<int>{2, 7}));
    e.editor.Deselectall1Click();
    // Nothing is selected at this point, so the two outputs are found again by their being in use.
    e.editor.SelectAll1Click();
    QCOMPARE(selectedOutputs(second), (QList<int>{2, 7}));

    e.editor.devpopupPopup(second); // already current
    QVERIFY(e.backend.writes.isEmpty());
}

void TestWallEditor::removeDevice()
{
    Editor e;
    // Blocks of one monitor: output 0 of the newest device is in use after every drop, so the next
    // press needs another device.
    e.host.rows = 1;
    e.host.cols = 1;
    e.place(e.wall(0), 0, {0, 0});
    for (int i = 0; i < 2; ++i) {
        e.pressGetWall();
        e.editor.GetMonitorEndDrag(true);
    }
    QCOMPARE(e.model.count(), 3);
    QCOMPARE(e.host.removeStates, QList<bool>{true});
    TWall *third = &e.wall(2);

    // The first device is never removed.
    e.editor.devpopupPopup(e.wall(0));
    // Opening the popup switched from the third device to the first and sent a select frame, which
    // must not count below.
    e.takeWrites();
    e.editor.RemoveDevice1Click();
    QCOMPARE(e.model.count(), 3);
    QVERIFY(e.backend.writes.isEmpty());

    e.editor.devpopupPopup(e.wall(1));
    e.takeWrites();
    // Creating the devices has redrawn the list already, so the removal is measured as a
    // difference.
    const int listRedraws = e.host.deviceListRedraws;
    e.editor.RemoveDevice1Click();
    QCOMPARE(e.host.deviceListRedraws, listRedraws + 1);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870047"})));
    QCOMPARE(e.model.count(), 2);
    QCOMPARE(e.host.destroyed, QStringList{"002"});
    // The device behind the removed one moves up a place; it is the same object under a new
    // address, height and label.
    QCOMPARE(&e.wall(1), third);
    QCOMPARE(third->Address, qint16(1));
    QCOMPARE(third->Top, 16);
    QCOMPARE(third->CaptionTop, 16);
    QCOMPARE(third->CaptionText, QStringLiteral("002"));
    // With the current device gone the first takes over, which is why its select frame was sent.
    QCOMPARE(e.model.CurrentWall, &e.wall(0));
    QCOMPARE(e.wall(0).picture, Picture::Selected);
    QVERIFY(e.editor.removeDeviceEnabled());

    // The last but one: the item goes grey; with one device it does nothing.
    e.editor.devpopupPopup(*third);
    e.editor.RemoveDevice1Click();
    QCOMPARE(e.model.count(), 1);
    // Going from three devices to two left the item alone; going from two to one adds the "false".
    QCOMPARE(e.host.removeStates, (QList<bool>{true, false}));
    QVERIFY(!e.editor.removeDeviceEnabled());
    e.takeWrites();
    e.editor.RemoveDevice1Click();
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.model.count(), 1);
}

void TestWallEditor::monitorPopup()
{
    Editor e;
    e.addWalls(2);
    TWall &second = e.wall(1);
    SelectMonitor(e.place(e.wall(0), 0, {0, 0}));
    // In the first row, to tell a command for one row from one for the whole device.
    e.place(second, 0, {0, 100});
    for (int n : {4, 6, 7})
        e.place(second, n, {32 * n, 50});
    SelectMonitor(second.output(4));
    TMonitor &m = second.output(6);

    e.editor.monpopupPopup(m);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.CurrentWall, &second);
    // Two old selections go: the one on the device that was left and output 4 beside the pressed
    // monitor.
    QCOMPARE(selectedOutputs(second), QList<int>{6});
    QCOMPARE(e.editor.popupMonitor(), &m);

    // Output 6 is monitor 7 when counted from one, in row 6 / 4 + 1 = 2 and column 6 % 4 + 1 = 3.
    QCOMPARE(MonitorPropertiesCaption(m),
             QStringLiteral("properties for monitor number 7 (Row 2,Column 3)"));
    e.editor.Properties2Click();
    QCOMPARE(e.host.shownProperties, &m);
    e.editor.MonitorSettings1Click();
    QCOMPARE(e.host.settingsOpened, 1);

    e.editor.SelectOutputItemClick(1);
    e.editor.SelectAllinRow1Click();
    // Selecting the row adds 4, 6 and 7 and keeps output 0 from the first row; 5 is not in use and
    // is left out.
    QCOMPARE(selectedOutputs(second), (QList<int>{0, 4, 6, 7}));

    const int refreshes = e.host.panelRefreshes;
    e.editor.Delete1Click();
    QVERIFY(!m.Visible);
    QVERIFY(!m.Selected);
    // Also selected, yet still there: the deletion concerns only the monitor the popup belongs to.
    QVERIFY(second.output(7).Visible);
    QCOMPARE(e.host.panelRefreshes, refreshes + 1);
    QCOMPARE(e.host.propertiesHidden, 1);
    QVERIFY(e.backend.writes.isEmpty());
}

// --- Device Properties panel --------------------------------------------------

void TestWallEditor::switchCurrentWall()
{
    Editor e;
    e.addWalls(3);
    SelectMonitor(e.place(e.wall(0), 3, {0, 0}));

    // Switching to the device that is already current has no effect at all, so its selection
    // survives.
    e.editor.SwitchCurrentWall(e.wall(0));
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.host.panelRefreshes, 0);
    QVERIFY(e.wall(0).output(3).Selected);

    e.editor.SwitchCurrentWall(e.wall(2));
    // A real switch sends one select frame, moves the mark to the new panel and drops the
    // selection of the old device.
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870247"})));
    QCOMPARE(e.model.CurrentWall, &e.wall(2));
    QCOMPARE(e.wall(2).picture, Picture::Selected);
    QCOMPARE(e.wall(0).picture, Picture::Normal);
    QVERIFY(!e.wall(0).output(3).Selected);
    QCOMPARE(e.host.panelRefreshes, 1);
}

void TestWallEditor::propertyClicks_data()
{
    QTest::addColumn<DeviceProp>("prop");
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("currentIndex");
    // Properties of devices "001" to "003" before and after the click.
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QByteArrayList>("expected");

    // Device "002" has WashColor 0x1234; the others the default 0xF800.
    QTest::newRow("freeze on 002 alone")
        << DeviceProp::Freeze << false << 1 << QList<int>{0, 0, 0} << QList<int>{0, 0x10, 0}
        << frames({"870147", "8050003412ffff40", "8141"});
    // A set bit is toggled off: 0x80 becomes 0. Only the current device is selected, sent and
    // changed.
    QTest::newRow("mode on 001 alone")
        << DeviceProp::Mode << false << 0 << QList<int>{0x80, 0, 0} << QList<int>{0, 0, 0}
        << frames({"870047", "80400000f8ffff40", "8141"});
    // The current device toggles its bit and the others take over the result. "002" had 0x0100
    // already and keeps it, where toggling each device would have cleared it; their other bits
    // stay.
    QTest::newRow("roll, all devices")
        << DeviceProp::Roll << true << 0 << QList<int>{0, 0x0110, 0x0004}
        << QList<int>{0x0100, 0x0110, 0x0104}
        << frames({"870047", "80400100f8ffff40", "870147", "8050013412ffff40", "870247",
                   "80440100f8ffff40", "8646", "8141"});
    // The current device is "002" here, but the frames still go through the devices from the first
    // to the last, each with its own wash colour.
    QTest::newRow("colour wash, all devices")
        << DeviceProp::ColorWash << true << 1 << QList<int>{0x08, 0, 0} << QList<int>{8, 8, 8}
        << frames({"870047", "80480000f8ffff40", "870147", "8048003412ffff40", "870247",
                   "80480000f8ffff40", "8646", "8141"});
    // Four columns, stored as 3, wrap round to one, stored as 0. The others get these two low bits
    // and keep the rest: 0x0101 becomes 0x0100 and 0x0012 becomes 0x0010.
    QTest::newRow("columns, all devices")
        << DeviceProp::Columns << true << 0 << QList<int>{3, 0x0101, 0x0012}
        << QList<int>{0, 0x0100, 0x0010}
        << frames({"870047", "80400000f8ffff40", "870147", "8040013412ffff40", "870247",
                   "80500000f8ffff40", "8646", "8141"});
    // One frame for all, with the current device's colour only.
    QTest::newRow("interpolation, all at once")
        << DeviceProp::Interp << true << 0 << QList<int>{0, 0x0110, 0x0004}
        << QList<int>{4, 0x0114, 0x0004} << frames({"8646", "80440000f8ffff40", "8646", "8141"});
    // The current device goes from 0x20 to 0 and the others are set to match. Toggling each of
    // them would have turned the bit on for the second.
    QTest::newRow("video copied, not toggled")
        << DeviceProp::Video << true << 2 << QList<int>{0x20, 0, 0x20} << QList<int>{0, 0, 0}
        << frames({"8646", "80400000f8ffff40", "8646", "8141"});
}

void TestWallEditor::propertyClicks()
{
    QFETCH(DeviceProp, prop);
    QFETCH(bool, global);
    QFETCH(int, currentIndex);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QByteArrayList, expected);

    Editor e;
    e.addWalls(3);
    e.host.global = global;
    // A colour of its own shows whose colour a frame carries; it appears there low byte first,
    // 0x1234 as 34 12.
    e.wall(1).WashColor = 0x1234;
    for (int i = 0; i < 3; ++i)
        e.wall(i).Properties = quint16(before[i]);
    // The device whose bit decides for all the others in the global cases.
    e.makeCurrent(currentIndex);

    e.editor.PropertyClick(prop);
    QCOMPARE(hex(e.takeWrites()), hex(expected));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(e.wall(i).Properties), after[i]);
    // One refresh of the panel for a click, however many devices it changed.
    QCOMPARE(e.host.panelRefreshes, 1);
}

void TestWallEditor::devcolsSteps()
{
    Editor e;
    TWall &wall = e.wall(0);
    // The two low bits hold the columns less one. The other bits are set to show that stepping
    // leaves them alone.
    wall.Properties = 0x01F4 | 2; // 3 columns
    // One more column with each click, from 3 to 4, then back to 1 and up again.
    for (int columns : {4, 1, 2, 3}) {
        e.editor.PropertyClick(DeviceProp::Columns);
        QCOMPARE((wall.Properties & 3) + 1, columns);
        QCOMPARE(wall.Properties & ~3, 0x01F4);
    }
}

void TestWallEditor::colourConversion_data()
{
    QTest::addColumn<int>("wash");
    // A wash colour has red in the low five bits, green in the next six and blue in the top five.
    // Shown colours are shifted back up with zeros below, so white becomes F8FCF8.
    QTest::addColumn<Rgb>("shown");  // WashToRgb(wash)
    QTest::addColumn<Rgb>("chosen"); // a dialog colour that gives wash

    QTest::newRow("default blue") << 0xF800 << Rgb(0xFF0000F8) << Rgb(0xFF0000FF);
    QTest::newRow("white") << 0xFFFF << Rgb(0xFFF8FCF8) << Rgb(0xFFFFFFFF);
    QTest::newRow("pure red") << 0x001F << Rgb(0xFFF80000) << Rgb(0xFFFF0000);
    QTest::newRow("pure green") << 0x07E0 << Rgb(0xFF00FC00) << Rgb(0xFF00FF00);
    QTest::newRow("black") << 0x0000 << Rgb(0xFF000000) << Rgb(0xFF000000);
    // 0x8408 holds red 8, green 32 and blue 16, shown as 0x40, 0x80 and 0x80. The chosen colour
    // differs only in the low bits, which are cut off: 0x43 / 8 is 8, 0x82 / 4 is 32 and 0x83 / 8
    // is 16.
    QTest::newRow("mixed") << 0x8408 << Rgb(0xFF408080) << Rgb(0xFF438283);
}

void TestWallEditor::colourConversion()
{
    QFETCH(int, wash);
    QFETCH(Rgb, shown);
    QFETCH(Rgb, chosen);
    QCOMPARE(WashToRgb(quint16(wash)), shown);
    QCOMPARE(int(RgbToWash(chosen)), wash);
    // What is shown has to lead back to the same value, or opening the dialog and confirming it
    // would change the colour.
    QCOMPARE(int(RgbToWash(shown)), wash);
}

void TestWallEditor::colourChosen_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QList<int>>("washes");
    QTest::addColumn<QByteArrayList>("expected");

    // Unlike a click on a property, choosing a colour for the current device alone sends no select
    // frame first.
    QTest::newRow("current device, no select frame")
        << false << QList<int>{0xF800, 0xFFFF, 0x1234} << frames({"804000ffffffff40", "8141"});
    QTest::newRow("every device") << true << QList<int>{0xFFFF, 0xFFFF, 0xFFFF}
                                  << frames({"870047", "804000ffffffff40", "870147",
                                             "804000ffffffff40", "870247", "804000ffffffff40",
                                             "8646", "8141"});
}

void TestWallEditor::colourChosen()
{
    QFETCH(bool, global);
    QFETCH(QList<int>, washes);
    QFETCH(QByteArrayList, expected);

    Editor e;
    e.addWalls(3);
    e.host.global = global;
    // Neither the default nor the new colour, so an unwanted change to this device cannot go
    // unnoticed.
    e.wall(2).WashColor = 0x1234;
    e.makeCurrent(1);

    // Opaque white, which becomes 0xFFFF as a wash colour.
    e.editor.ColorChosen(0xFFFFFFFF);
    QCOMPARE(hex(e.takeWrites()), hex(expected));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(e.wall(i).WashColor), washes[i]);
}

// Runs the tests with a QCoreApplication and no window system, which is enough because FakeHost
// stands in for the widgets.
QTEST_GUILESS_MAIN(TestWallEditor)
#include "tst_walleditor.moc"
