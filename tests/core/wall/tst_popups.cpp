/*
 * Checks the commands of the workspace, device and monitor menus: snapping, selecting, clearing,
 * and removing devices or screens. Opening a popup makes its device current and fixes what the
 * following commands act on, so it has to come before them. Changing the current device sends one
 * select frame, while selecting, snapping and deleting a screen send nothing. The menu item for
 * removing devices has a state of its own that outlasts some changes in the number of devices.
 */
#include "editorfixture.h"

class TestPopups : public QObject
{
    Q_OBJECT
private slots:
    void snapToGrid_data();
    void snapToGrid();
    void deselectAll();
    void clearWorkspace();
    void devicePopup();
    void removeDevice();
    void loadedDevicesTurnRemoveDeviceOn();
    void monitorPopup();
};

// With s = 2 the step is 16 by 12. 37 / 16 is nearest to 2, giving 32, while 40 / 16 = 2.5 and 54
// / 12 = 4.5 are halves and go up, to 48 and 60.
void TestPopups::snapToGrid_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("s=2 down") << 2 << QPoint(37, 50) << QPoint(32, 48);
    QTest::newRow("s=2 up") << 2 << QPoint(40, 54) << QPoint(48, 60);
    QTest::newRow("s=1") << 1 << QPoint(47, 35) << QPoint(32, 24);
    QTest::newRow("no grid") << 0 << QPoint(37, 50) << QPoint(37, 50);
}

void TestPopups::snapToGrid()
{
    QFETCH(int, snap);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    Editor e;
    e.addWalls(2);
    e.host.snap = snap;
    Monitor &used = e.place(e.wall(0), 3, from);
    Monitor &hidden = e.wall(1).output(9);
    // Moves an output that is not in use on a device that is not current. Snapping must reach it
    // too, and must not bring it into use.
    e.model.moveOutput(e.wall(1), 9, from);

    e.editor.snapToGrid();
    QCOMPARE(posOf(used), to);
    QCOMPARE(posOf(hidden), to);
    QVERIFY(!hidden.inUse);
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.host.repaints, 0);
}

void TestPopups::deselectAll()
{
    Editor e;
    e.addWalls(2);
    e.model.selectMonitor(e.place(e.wall(0), 1, {0, 0}));
    e.model.selectMonitor(e.place(e.wall(1), 2, {40, 0}));
    e.editor.deselectAll();
    QVERIFY(selectedOutputs(e.wall(0)).isEmpty());
    QVERIFY(selectedOutputs(e.wall(1)).isEmpty());
    QVERIFY(e.backend.writes.isEmpty());
}

// Clearing keeps the first device object with its settings and frees its outputs; the other
// devices are destroyed.
void TestPopups::clearWorkspace()
{
    Editor e;
    e.addWalls(3);
    Device &first = e.wall(0);
    for (int i = 0; i < 3; ++i)
        e.model.selectMonitor(e.place(e.wall(i), i, {40 * i, 0}));
    // Makes a device current that is about to be destroyed, so that falling back to the first one
    // shows up as a select frame.
    e.makeCurrent(2);
    first.properties = 0x0085;
    first.washColor = 0x1234;
    first.rows[1].verticalPosition = 279;
    first.output(0).horizontalPosition = 100;
    const int notices = e.told.panelNotices;

    e.editor.clearWorkspace();
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870047"})));
    QCOMPARE(e.model.count(), 1);
    QCOMPARE(e.model.currentWall(), &first);
    QCOMPARE(first.picture, Picture::Selected);
    QCOMPARE(EmptyRows(first), 15);
    QVERIFY(selectedOutputs(first).isEmpty());
    QCOMPARE(first.properties, quint16(0x0085));
    QCOMPARE(first.washColor, quint16(0x1234));
    QCOMPARE(first.rows[1].verticalPosition, quint16(279));
    QCOMPARE(first.output(0).horizontalPosition, quint16(100));
    QCOMPARE(e.told.destroyed, (QStringList{"002", "003"}));
    QVERIFY(e.told.panelNotices > notices);
    // The item keeps its state.
    QVERIFY(e.editor.removeDeviceEnabled());
    QCOMPARE(e.told.removeStates, QList<bool>{true});
}

void TestPopups::devicePopup()
{
    Editor e;
    e.addWalls(3);
    Device &second = e.wall(1);
    e.place(second, 2, {0, 0});
    e.place(second, 7, {40, 0});

    e.editor.openDevicePopup(second);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.currentWall(), &second);
    // The loop counts outputs as people do, from 1, and the editor counts from 0, so outputs 2 and
    // 7 are the numbers 3 and 8.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(e.editor.canSelectOutput(n - 1), n == 3 || n == 8);
    // Numbers just outside 0 to 15 must be refused rather than looked up.
    QVERIFY(!e.editor.canSelectOutput(0 - 1));
    QVERIFY(!e.editor.canSelectOutput(17 - 1));

    e.editor.selectOutput(2);
    e.editor.selectOutput(7); // added to the selection
    e.editor.selectOutput(0); // not in use
    QCOMPARE(selectedOutputs(second), (QList<int>{2, 7}));
    e.editor.deselectAll();
    e.editor.selectAllOutputs();
    QCOMPARE(selectedOutputs(second), (QList<int>{2, 7}));

    e.editor.openDevicePopup(second); // already current
    QVERIFY(e.backend.writes.isEmpty());
}

// Removal acts on the current device, closes the gap by renumbering those behind it and makes the
// first device current again.
void TestPopups::removeDevice()
{
    Editor e;
    e.editor.setWallSize(1, 1);
    e.place(e.wall(0), 0, {0, 0});
    // Device 0 is in use, and each block fills the device made for it, so both presses have to
    // append one.
    for (int i = 0; i < 2; ++i) {
        e.pressGetWall();
        e.editor.endDrag(DropTarget::Workspace);
    }
    QCOMPARE(e.model.count(), 3);
    QCOMPARE(e.told.removeStates, QList<bool>{true});
    // Keeps the object's address to show below that the device itself moves up to index 1 and is
    // not replaced by a copy.
    Device *third = &e.wall(2);

    // The first device is never removed.
    e.editor.openDevicePopup(e.wall(0));
    e.takeWrites();
    e.editor.removeDevice();
    QCOMPARE(e.model.count(), 3);
    QVERIFY(e.backend.writes.isEmpty());

    e.editor.openDevicePopup(e.wall(1));
    e.takeWrites();
    const int listRedraws = e.told.deviceListNotices;
    e.editor.removeDevice();
    QCOMPARE(e.told.deviceListNotices, listRedraws + 1);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870047"})));
    QCOMPARE(e.model.count(), 2);
    QCOMPARE(e.told.destroyed, QStringList{"002"});
    QCOMPARE(&e.wall(1), third);
    // Address, position and caption all follow the new index: 1, 1 * 16 = 16 and "002".
    QCOMPARE(third->address, qint16(1));
    QCOMPARE(third->top, 16);
    QCOMPARE(third->captionTop, 16);
    QCOMPARE(third->caption, QStringLiteral("002"));
    QCOMPARE(e.model.currentWall(), &e.wall(0));
    QCOMPARE(e.wall(0).picture, Picture::Selected);
    QVERIFY(e.editor.removeDeviceEnabled());

    // The last but one: the item goes grey; with one device it does nothing.
    e.editor.openDevicePopup(*third);
    e.editor.removeDevice();
    QCOMPARE(e.model.count(), 1);
    QCOMPARE(e.told.removeStates, (QList<bool>{true, false}));
    QVERIFY(!e.editor.removeDeviceEnabled());
    e.takeWrites();
    e.editor.removeDevice();
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.model.count(), 1);
}

// However devices come, the second one turns "Remove Device" on; loading a
// single device, like clearing, leaves it as it was.
void TestPopups::loadedDevicesTurnRemoveDeviceOn()
{
    Editor e;
    const auto nothing = [](Device &, std::size_t) {};
    QVERIFY(!e.editor.removeDeviceEnabled());
    e.model.load(1, nothing);
    QVERIFY(!e.editor.removeDeviceEnabled());
    e.model.load(3, nothing);
    QVERIFY(e.editor.removeDeviceEnabled());
    // Going back to one device does not switch the item off here, whereas removeDevice does so
    // when it leaves a single device.
    e.model.load(1, nothing);
    QVERIFY(e.editor.removeDeviceEnabled());
    QCOMPARE(e.told.removeStates, QList<bool>{true});
}

// The popup selects its monitor alone, and that monitor stays the target of the later commands
// however the selection grows.
void TestPopups::monitorPopup()
{
    Editor e;
    e.addWalls(2);
    Device &second = e.wall(1);
    e.model.selectMonitor(e.place(e.wall(0), 0, {0, 0}));
    e.place(second, 0, {0, 100});
    for (int n : {4, 6, 7})
        e.place(second, n, {32 * n, 50});
    e.model.selectMonitor(second.output(4));
    Monitor &m = second.output(6);

    e.editor.openMonitorPopup(m);
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870147"})));
    QCOMPARE(e.model.currentWall(), &second);
    QCOMPARE(selectedOutputs(second), QList<int>{6});
    QCOMPARE(e.editor.popupMonitor(), &m);

    // Output 6 is number 6 + 1 = 7, in row 6 / 4 + 1 = 2 and column 6 % 4 + 1 = 3.
    QCOMPARE(MonitorPropertiesCaption(m),
             QStringLiteral("properties for monitor number 7 (Row 2,Column 3)"));
    e.editor.showProperties();
    QCOMPARE(e.told.shownProperties, &m);
    e.editor.openMonitorSettings();
    QCOMPARE(e.told.settingsOpened, 1);

    e.editor.selectOutput(0);
    // Adds the used outputs of the popup monitor's row, 4 to 7. Output 5 is free and is left out,
    // and output 0 from the other row keeps its selection.
    e.editor.selectAllInRow();
    QCOMPARE(selectedOutputs(second), (QList<int>{0, 4, 6, 7}));

    const int refreshes = e.told.panelNotices;
    // Frees the popup's monitor only: output 7 is selected as well and stays in use.
    e.editor.deleteMonitor();
    QVERIFY(!m.inUse);
    QVERIFY(!m.selected);
    QVERIFY(second.output(7).inUse);
    QCOMPARE(e.told.panelNotices, refreshes + 1);
    QCOMPARE(e.told.propertiesHidden, 1);
    QVERIFY(e.backend.writes.isEmpty());
}

QTEST_GUILESS_MAIN(TestPopups)
#include "tst_popups.moc"
