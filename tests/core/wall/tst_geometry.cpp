/*
 * Exercises drawing a geometry rectangle with the mouse, from the empty workspace or from a
 * monitor in Geom mode. The press fixes the origin, moves shift the opposite corner and redraw an
 * outline, and the release turns the rectangle into zooms and positions for the outputs inside it,
 * or hands it over as a MonitorGroup when Move Wall is set. The release also sends a full refresh
 * to the splitters. A monitor measures 32 by 24 on the workspace and an untouched zoom is 0x8000;
 * the expected numbers follow from these.
 */
#include "editorfixture.h"

class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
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
};

void TestGeometry::rectanglePress_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("origin");

    const int left = Qt::LeftButton;
    // The origin goes to the nearest multiple of 32 by 24, halves up: 47/32 is 1.47 and gives 32,
    // 48/32 is 1.5 and gives 64; 11/24 gives 0, 12/24 gives 24.
    QTest::newRow("(47,11) rounds down") << left << QPoint(47, 11) << QPoint(32, 0);
    QTest::newRow("(48,12) rounds up") << left << QPoint(48, 12) << QPoint(64, 24);
    QTest::newRow("(15,11)") << left << QPoint(15, 11) << QPoint(0, 0);
    QTest::newRow("left with right")
        << (left | int(Qt::RightButton)) << QPoint(16, 12) << QPoint(32, 24);
    QTest::newRow("right alone starts nothing")
        << int(Qt::RightButton) << QPoint(47, 11) << QPoint();
}

void TestGeometry::rectanglePress()
{
    QFETCH(int, buttons);
    QFETCH(QPoint, press);
    QFETCH(QPoint, origin);

    Editor e;
    e.editor.pressWorkspace(Qt::MouseButtons(buttons), press);
    const bool starts = buttons & Qt::LeftButton;
    QCOMPARE(e.drawingRectangle(), starts);
    QCOMPARE(e.host.sizing, starts);
    if (starts) {
        QCOMPARE(e.editor.rectangleOrigin(), origin);
        QCOMPARE(e.editor.rectangleCorner(), origin);
        QVERIFY(e.drag<Drag::WorkspaceRectangle>());
        // The press itself draws no outline, so the first move has no earlier one to erase.
        QVERIFY(e.drag<Drag::WorkspaceRectangle>()->firstOutline);
    }
    QVERIFY(e.host.drawn.isEmpty());
    QVERIFY(e.backend.writes.isEmpty());
}

void TestGeometry::rectangleCorner_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("corner");

    // A snap of s gives steps of 32/s by 24/s, rounded to the nearest with halves up. For s=4 that
    // is 8 by 6: 100/8 and 75/6 are both 12.5, so 13 steps give (104, 78). For s=1 and s=2 the
    // quotients 3.125 and 6.25 round down, both to (96, 72).
    QTest::newRow("s=1") << 1 << QPoint(96, 72);
    QTest::newRow("no grid") << 0 << QPoint(100, 75);
    QTest::newRow("s=2") << 2 << QPoint(96, 72);
    QTest::newRow("s=4") << 4 << QPoint(104, 78);
}

void TestGeometry::rectangleCorner()
{
    QFETCH(int, snap);
    QFETCH(QPoint, corner);

    Editor e;
    e.host.snap = snap;
    e.editor.pressWorkspace(Qt::LeftButton, {0, 0});
    e.editor.moveOnWorkspace({100, 75});
    QCOMPARE(e.editor.rectangleCorner(), corner);
    const Shape figure{XorShape::Figure, QRect(QPoint(0, 0), QSize(corner.x(), corner.y()))};
    QCOMPARE(e.host.overlay, QList<Shape>{figure});
}

void TestGeometry::figureDrawnAndErased()
{
    Editor e;
    e.editor.pressWorkspace(Qt::LeftButton, {64, 48});
    e.editor.moveOnWorkspace({100, 90});
    e.editor.moveOnWorkspace({100, 90}); // same corner: nothing redrawn
    e.editor.moveOnWorkspace({30, 20});  // backwards
    const Shape a{XorShape::Figure, QRect(64, 48, 36, 42)};
    const Shape b{XorShape::Figure, QRect(64, 48, -34, -28)};
    // Outlines are XORed, so a second drawing erases the first: a appears, is drawn again to
    // remove it, then b follows. The sizes are signed, 30 - 64 = -34 and 20 - 48 = -28, so a
    // rectangle drawn backwards keeps its origin.
    QCOMPARE(e.host.drawn, (QList<Shape>{a, a, b}));
    QCOMPARE(e.host.overlay, QList<Shape>{b});

    // Another button meanwhile changes nothing; the rectangle goes on.
    e.editor.pressWorkspace(Qt::LeftButton | Qt::RightButton, {0, 0});
    QCOMPARE(e.host.overlay, QList<Shape>{b});
    QVERIFY(e.drawingRectangle());
    QCOMPARE(e.editor.rectangleOrigin(), QPoint(64, 48));
    e.editor.moveOnWorkspace({160, 120});
    const Shape c{XorShape::Figure, QRect(64, 48, 96, 72)};
    QCOMPARE(e.host.overlay, QList<Shape>{c});

    e.editor.releaseWorkspace();
    QVERIFY(e.host.overlay.isEmpty());
    QVERIFY(!e.host.sizing);
    QVERIFY(!e.drawingRectangle());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // A release without a rectangle repaints and sends nothing.
    e.editor.releaseWorkspace();
    QVERIFY(e.backend.writes.isEmpty());
}

void TestGeometry::blockGeometry_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("vpos1");

    // The second row of the block starts halfway down the rectangle, so its position is half the
    // lines: 279 of 558, 235 of 470.
    QTest::newRow("workspace PAL") << false << 558 << 279;
    QTest::newRow("workspace NTSC") << false << 470 << 235;
    QTest::newRow("from monitor PAL") << true << 558 << 279;
    QTest::newRow("from monitor NTSC") << true << 470 << 235;
}

void TestGeometry::blockGeometry()
{
    QFETCH(bool, fromMonitor);
    QFETCH(int, lines);
    QFETCH(int, vpos1);

    Editor e;
    e.park();
    e.model.verticalLines = qint16(lines);
    e.host.snap = 1;
    Device &wall = e.wall(0);
    const QList<int> block{0, 1, 4, 5};
    for (int n : block)
        e.place(wall, n, {32 * (n % 4), 24 * (n / 4)});
    // Lies outside the rectangle but shares row 0 with outputs 0 and 1. Its horizontal values must
    // survive; the vertical ones belong to the row and change with it.
    Monitor &outside = e.place(wall, 2, {200, 200});
    outside.horizontalPosition = 77;

    if (fromMonitor) {
        e.editor.setCursorMode(CursorMode::Geom);
        // In Geom mode a press on a monitor starts a rectangle instead of moving the monitor. It
        // still counts as a drag, so the corner moves through moveDrag() and the rectangle is
        // finished by endDrag().
        e.pressMonitor(wall.output(0), {3, 3});
        QVERIFY(e.drawingRectangle());
        QVERIFY(e.editor.dragging());
        QVERIFY(e.host.sizing);
        e.editor.moveDrag({40, 30});
        QCOMPARE(e.editor.rectangleCorner(), QPoint(64, 48));
        QCOMPARE(posOf(wall.output(0)), QPoint(0, 0)); // nothing moves
        QVERIFY(e.backend.writes.isEmpty());
        e.editor.endDrag(DropTarget::Elsewhere); // wherever it is released
        QVERIFY(!e.editor.dragging());
    } else {
        e.editor.pressWorkspace(Qt::LeftButton, {3, 3});
        e.editor.moveOnWorkspace({64, 48});
        QCOMPARE(e.editor.rectangleCorner(), QPoint(64, 48));
        e.editor.releaseWorkspace();
    }

    for (int n : block) {
        // Each output covers 32 of the 64 across, so its zoom is half of 0x8000; the right-hand
        // column starts at 512 * 32 / 64 = 256.
        QCOMPARE(wall.output(n).horizontalZoom, quint16(0x4000));
        QCOMPARE(wall.output(n).horizontalPosition, quint16(n % 4 == 0 ? 0 : 256));
    }
    QCOMPARE(wall.rows[0].verticalZoom, quint16(0x4000));
    QCOMPARE(wall.rows[1].verticalZoom, quint16(0x4000));
    QCOMPARE(wall.rows[0].verticalPosition, quint16(0));
    QCOMPARE(int(wall.rows[1].verticalPosition), vpos1);
    QCOMPARE(outside.horizontalPosition, quint16(77));
    QCOMPARE(outside.horizontalZoom, quint16(0x8000));
    QVERIFY(!e.drawingRectangle());
    QVERIFY(!e.host.sizing);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestGeometry::monitorRectangleCorner_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("monitor");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("corner");

    // The grid step is counted from the pressed monitor, not the workspace.
    QTest::newRow("s=1") << 1 << QPoint(0, 0) << QPoint(40, 30) << QPoint(64, 48);
    // Relative to the monitor the mouse is at (40, 35), one step of 32 by 24 on. The monitor's own
    // size is added, so the corner is 10 + 32 + 32 = 74 and 5 + 24 + 24 = 53.
    QTest::newRow("s=1, monitor off the grid")
        << 1 << QPoint(10, 5) << QPoint(50, 40) << QPoint(74, 53);
    // The steps are 16 by 12 here, yet a whole monitor is still added: 16 + 32 = 48 and 12 + 24 =
    // 36.
    QTest::newRow("s=2") << 2 << QPoint(0, 0) << QPoint(20, 13) << QPoint(48, 36);
    // Without a grid nothing is added and the corner is the mouse position itself.
    QTest::newRow("no grid") << 0 << QPoint(0, 0) << QPoint(40, 30) << QPoint(40, 30);
}

void TestGeometry::monitorRectangleCorner()
{
    QFETCH(int, snap);
    QFETCH(QPoint, monitor);
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, corner);

    Editor e;
    e.host.snap = snap;
    e.editor.setCursorMode(CursorMode::Geom);
    Monitor &m = e.place(e.wall(0), 3, monitor);
    e.pressMonitor(m, {1, 1});
    // The origin is the pressed monitor's own top left, neither snapped to the workspace nor
    // shifted by the press point (1, 1).
    QCOMPARE(e.editor.rectangleOrigin(), monitor);
    // A far move first: the corner must come from the latest mouse position and not build up over
    // the moves.
    e.editor.moveDrag({300, 300});
    e.editor.moveDrag(mouse);
    QCOMPARE(e.editor.rectangleCorner(), corner);
    const Shape figure{XorShape::Figure,
                       QRect(monitor, QSize(corner.x() - monitor.x(), corner.y() - monitor.y()))};
    QCOMPARE(e.host.overlay, QList<Shape>{figure});
}

void TestGeometry::insideTest_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("inside");

    // Rectangle (0,0)-(96,48). On the empty workspace a corner must be half a
    // monitor away from the right and bottom edges; from a monitor it need not.
    QTest::newRow("workspace (60,0) in") << false << QPoint(60, 0) << true;
    // The limits are 96 - 16 = 80 across and 48 - 12 = 36 down, and a point on the limit is out,
    // as (0, 36) shows.
    QTest::newRow("workspace (84,0) out") << false << QPoint(84, 0) << false;
    QTest::newRow("workspace (0,35) in") << false << QPoint(0, 35) << true;
    QTest::newRow("workspace (0,36) out") << false << QPoint(0, 36) << false;
    QTest::newRow("monitor (84,0) in") << true << QPoint(84, 0) << true;
    QTest::newRow("monitor (95,47) in") << true << QPoint(95, 47) << true;
    // From a monitor the limits are the edges themselves: 95 is in, 96 is out.
    QTest::newRow("monitor (96,0) out") << true << QPoint(96, 0) << false;
    QTest::newRow("monitor (0,48) out") << true << QPoint(0, 48) << false;
}

void TestGeometry::insideTest()
{
    QFETCH(bool, fromMonitor);
    QFETCH(QPoint, probe);
    QFETCH(bool, inside);

    Editor e;
    e.addWalls(2);
    e.park();
    // Out of use on another device: every output is examined all the same.
    Device &other = e.wall(1);
    Monitor &m = other.output(5);
    e.model.moveOutput(other, 5, probe);

    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.editor.rectangleCorner(), QPoint(96, 48));
    // The rectangle is three monitors wide and two high: 0x8000 / 3 is cut to 0x2AAA and 0x8000 /
    // 2 is 0x4000. A probe at (60, 0) gets the position 512 * 60 / 96 = 320, one at (0, 35) the
    // row position 558 * 35 / 48 = 406. Output 5 takes its vertical values from row 1.
    QCOMPARE(m.horizontalZoom, quint16(inside ? 0x2AAA : 0x8000));
    QCOMPARE(int(m.horizontalPosition), inside ? 512 * probe.x() / 96 : 0);
    QCOMPARE(other.rows[1].verticalZoom, quint16(inside ? 0x4000 : 0x8000));
    QCOMPARE(int(other.rows[1].verticalPosition), inside ? 558 * probe.y() / 48 : 0);
}

void TestGeometry::rectangleAssigningNothing_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("moveWall");

    // A rectangle under 32 wide or under 24 high assigns nothing, and a backwards one has a
    // negative size. Being too small in one direction is enough.
    QTest::newRow("narrower than a monitor") << false << QPoint(0, 0) << QPoint(20, 48) << false;
    QTest::newRow("lower than a monitor") << false << QPoint(0, 0) << QPoint(64, 20) << false;
    QTest::newRow("backwards") << false << QPoint(64, 48) << QPoint(0, 0) << false;
    QTest::newRow("released without moving") << false << QPoint(0, 0) << QPoint(0, 0) << false;
    QTest::newRow("a few pixels from a monitor") << true << QPoint(0, 0) << QPoint(5, 3) << false;
    QTest::newRow("backwards from a monitor") << true << QPoint(64, 48) << QPoint(0, 0) << false;
    QTest::newRow("move wall, narrow: falls through")
        << false << QPoint(0, 0) << QPoint(20, 48) << true;
    QTest::newRow("move wall, backwards from a monitor")
        << true << QPoint(64, 48) << QPoint(0, 0) << true;
}

void TestGeometry::rectangleAssigningNothing()
{
    QFETCH(bool, fromMonitor);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, moveWall);

    Editor e;
    e.editor.setMoveWall(moveWall);
    Device &wall = e.wall(0);
    // Corners inside any of the rectangles, and the anchor's own.
    e.place(wall, 0, {0, 0});
    e.place(wall, 1, {2, 1});
    e.place(wall, 4, {32, 24});
    const QList<int> before = geometryOf(e.model);

    e.rectangle(fromMonitor, from, to);
    QCOMPARE(geometryOf(e.model), before);
    QVERIFY(e.told.handOvers.isEmpty());
    // Nothing was handed over, so the Move Wall setting is not used up and stays for the next
    // rectangle.
    QCOMPARE(e.editor.settings().moveWall, moveWall);
    QCOMPARE(e.told.groupsApplied, 0);
    // Even a rectangle without effect ends with the full refresh.
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));
}

void TestGeometry::moveWallHandOver_data()
{
    QTest::addColumn<bool>("fromMonitor");
    QTest::newRow("empty workspace") << false;
    QTest::newRow("from a monitor") << true;
}

void TestGeometry::moveWallHandOver()
{
    QFETCH(bool, fromMonitor);

    Editor e;
    e.park();
    e.model.verticalLines = 470;
    e.editor.setMoveWall(true);
    Monitor &m = e.place(e.wall(0), 0, {0, 0});
    const QList<int> before = geometryOf(e.model);

    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.told.handOvers.size(), 1);
    const MonitorGroup &g = e.told.handOvers.first();
    // The group starts at position 0 with the zooms of a block three wide and two high, 0x8000 *
    // 32 / 96 and 0x8000 * 24 / 48. The corners, the cell size and the model's line count travel
    // with it.
    QCOMPARE(g.hpos, quint16(0));
    QCOMPARE(g.vpos, quint16(0));
    QCOMPARE(g.hzoom, quint16(0x2AAA));
    QCOMPARE(g.vzoom, quint16(0x4000));
    QCOMPARE(g.topLeft, QPoint(0, 0));
    QCOMPARE(g.bottomRight, QPoint(96, 48));
    QCOMPARE(g.cellWidth, qint16(32));
    QCOMPARE(g.cellHeight, qint16(24));
    QCOMPARE(g.lines, qint16(470));
    QVERIFY(!e.editor.settings().moveWall);
    // Drawn from a monitor the dialog applies at once; else on its OK.
    QCOMPARE(e.told.groupsApplied, fromMonitor ? 1 : 0);
    // The editor only announces the group. Nothing acts on the signals in this test, so the
    // geometry stays as it was even after an apply request.
    QCOMPARE(geometryOf(e.model), before);
    QVERIFY(e.host.overlay.isEmpty());
    QCOMPARE(hex(e.takeWrites()), hex(refreshOf(e.model)));

    // The box went with the first rectangle: the next one is applied.
    e.rectangle(fromMonitor, {0, 0}, {96, 48});
    QCOMPARE(e.told.handOvers.size(), 1);
    QCOMPARE(m.horizontalZoom, quint16(0x2AAA));
}

void TestGeometry::geomModeKeepsSceneForButtonAndMarkers()
{
    Editor e;
    e.editor.setCursorMode(CursorMode::Geom);
    // Geom mode changes what a press on a monitor does, but the button and the markers still drag
    // a new screen.
    e.pressGetMonitor({1, 1});
    QVERIFY(e.editor.dragging());
    QVERIFY(!e.drawingRectangle());
    e.editor.moveDrag({50, 40});
    e.editor.endDrag(DropTarget::Workspace);
    // The screen lands at the mouse position less the press offset: (50, 40) - (1, 1).
    QCOMPARE(posOf(e.wall(0).output(0)), QPoint(49, 39));

    e.pressMarker(7, {2, 2});
    QVERIFY(e.drag<Drag::NewScreen>() && e.drag<Drag::NewScreen>()->fromMarker);
    e.editor.moveDrag({80, 30});
    e.editor.endDrag(DropTarget::Workspace);
    // The marker's number decides the output, while the button above took output 0.
    QVERIFY(e.wall(0).output(7).inUse);
    QCOMPARE(posOf(e.wall(0).output(7)), QPoint(78, 28));
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
