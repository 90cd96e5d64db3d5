/*
 * Checks that changes to the workspace become steps of WorkspaceHistory that can be undone and
 * redone whole, whether the wall editor, an adjuster or a file load made them. The History fixture
 * hands one history to those objects and then resets it, so that a test starts with no steps and a
 * clean file state. The table in roundTrip_data supplies gestures as functions, and roundTrip
 * takes each through undo and redo. The other tests cover open drags, the limit of a hundred
 * steps, the modified flag, loads and the question before clearing.
 */
#include "core/adjust/groupadjuster.h"
#include "core/adjust/monitoradjuster.h"
#include "core/common/shiftstate.h"
#include "core/effects/document.h"
#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/files/sourcedirectory.h"
#include "core/wall/workspacehistory.h"
#include "editorfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace {

// The editor with the history and the other core objects that change the
// workspace, wired as the application wires them, over one recording line.
// Two devices to start from: 001 with a 2x2 block at (64, 48), 002 with one
// screen at (200, 120); device 002 is current. That counts as the file.
struct History : Editor
{
    // Members are built in this order, after the Editor base: here needs the path of dir, and
    // files needs document and here.
    QTemporaryDir dir;
    SourceDirectory here{dir.path()};
    Document document;
    WorkspaceHistory history{model, splitter};
    EffectFiles files{model, splitter, document, boxes, here};
    GroupAdjuster group{model, splitter};
    MonitorAdjuster monitor{splitter};

    History()
    {
        editor.setHistory(&history);
        files.setHistory(&history);
        group.setHistory(&history);
        monitor.setHistory(&history);
        // The objects live in one thread, so these slots run inside the editor's release and the
        // change they make falls within the same step. The group has to be taken before it can be
        // applied.
        QObject::connect(&editor, &WallEditor::groupHandedOver, &group, &GroupAdjuster::takeGroup);
        QObject::connect(&editor, &WallEditor::groupApplyRequested, &group, &GroupAdjuster::apply);
        addWalls(2);
        for (int n : {0, 1, 4, 5})
            place(wall(0), n, QPoint(64 + 32 * (n % 4), 48 + 24 * (n / 4)));
        place(wall(1), 0, {200, 120});
        makeCurrent(1);
        // Makes the workspace just built the clean state with no steps. The frames sent while
        // building are then thrown away, so that later comparisons see a test's own frames alone.
        history.reset();
        takeWrites();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    WorkspaceState state() const { return WorkspaceState::of(model); }
    // One complete gesture of press, single move and release. With Elsewhere as the target the
    // screen is removed.
    void dragMonitor(Monitor &m, QPoint to, DropTarget target = DropTarget::Workspace)
    {
        pressMonitor(m);
        editor.moveDrag(to);
        editor.endDrag(target);
    }
};

using Gesture = std::function<void(History &)>;

// An effect of two devices, each with output 3 in use, for a load.
QByteArray effectBytes()
{
    QByteArray out;
    // The records simply follow one another, one for each device. They differ in the screen's
    // place alone, x = 300 and x = 340.
    for (int i = 0; i < 2; ++i) {
        EffectRecord r;
        r.hzoom.fill(0x4000);
        r.vzoom.fill(0x2000);
        r.used[3] = true;
        r.left[3] = qint16(300 + 40 * i);
        r.top[3] = 200;
        r.properties = 0x21;
        r.washColor = 0x07E0;
        out += EncodeEffectRecord(r);
    }
    return out;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. The data columns need it to hold a Gesture.
Q_DECLARE_METATYPE(Gesture)

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void selectingAloneMakesNoStep();
    void oneStepPerDrag();
    void noUndoDuringAGesture();
    void aHundredSteps();
    void newStepDropsRedo();
    void modifiedFollowsTheFile();
    void loadIsCleanAndUndoable();
    void clearWorkspaceAsksFirst_data();
    void clearWorkspaceAsksFirst();
};

void TestHistory::roundTrip_data()
{
    // What the gesture starts from, not part of its step: a popup opened,
    // a screen put off the grid.
    QTest::addColumn<Gesture>("prepare");
    QTest::addColumn<Gesture>("gesture");
    // A load leaves the workspace what its new file holds.
    QTest::addColumn<bool>("loads");
    // The step's name, after "Undo " and "Redo ".
    QTest::addColumn<QString>("what");
    const Gesture none = [](History &) {};
    // For gestures that start from the fixture as built and load no file. Rows that prepare
    // something or load are written out in full below.
    const auto row = [&none](const char *name, const Gesture &gesture, const char *what) {
        QTest::newRow(name) << none << gesture << false << QString::fromLatin1(what);
    };

    row(
        "placement drag",
        [](History &h) {
            h.dragMonitor(h.wall(1).output(0), {260, 150});
        },
        "move of 1 screen");
    row(
        "screen dragged off",
        [](History &h) {
            h.dragMonitor(h.wall(0).output(5), {900, 900}, DropTarget::Elsewhere);
        },
        "removal of a screen");
    row(
        "group drag",
        [](History &h) {
            h.pressMonitor(h.wall(0).output(0));
            h.pressMonitor(h.wall(0).output(1), {}, Qt::ControlModifier);
            h.editor.moveDrag({140, 100});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "move of 1 screen");
    // Device 002 has a screen in use: the block makes device 003.
    row(
        "GetWall block",
        [](History &h) {
            h.editor.setWallSize(2, 3);
            h.pressGetWall({4, 4});
            h.editor.moveDrag({100, 300});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "addition of a device");
    row(
        "GetMonitor",
        [](History &h) {
            h.pressGetMonitor({2, 2});
            h.editor.moveDrag({400, 300});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "placement of a screen");
    row(
        "output marker",
        [](History &h) {
            h.pressMarker(7, {1, 1});
            h.editor.moveDrag({500, 100});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "placement of a screen");
    row(
        "geometry rectangle",
        [](History &h) {
            // The press rounds to the origin (64, 48), the corner of the block: 60/32 is 1.9 and
            // 40/24 is 1.7, both giving 2. The screen of 002 at (200, 120) lies beyond (130, 100),
            // so four screens change.
            h.editor.pressWorkspace(Qt::LeftButton, {60, 40});
            h.editor.moveOnWorkspace({130, 100});
            h.editor.releaseWorkspace();
        },
        "change of 4 screens");
    row(
        "rectangle from a monitor",
        [](History &h) {
            h.editor.setCursorMode(CursorMode::Geom);
            h.pressMonitor(h.wall(0).output(0), {3, 3});
            // Reaching (300, 200) takes in the screen of 002 at (200, 120) as well, hence five.
            h.editor.moveDrag({300, 200});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "change of 5 screens");
    // Applied at the release, through the group adjuster.
    row(
        "Move Wall from a monitor",
        [](History &h) {
            h.editor.setCursorMode(CursorMode::Geom);
            h.editor.setMoveWall(true);
            h.pressMonitor(h.wall(0).output(0), {3, 3});
            h.editor.moveDrag({260, 170});
            h.editor.endDrag(DropTarget::Workspace);
        },
        "change of 5 screens");
    // The hand-over changes nothing; the dialog's Enter applies.
    row(
        "group dialog Enter",
        [](History &h) {
            h.editor.setMoveWall(true);
            h.editor.pressWorkspace(Qt::LeftButton, {64, 48});
            h.editor.moveOnWorkspace({128, 96});
            h.editor.releaseWorkspace();
            h.group.enter(MonitorValue::HPos, QStringLiteral("40"), EditExit::Enter);
        },
        "change of 4 screens");
    row(
        "group dialog arrow",
        [](History &h) {
            // A group made by hand for the 2x2 block: the rectangle is 64 by 48, so both zooms are
            // half of 0x8000.
            h.group.takeGroup({0, 0, 0x4000, 0x4000, {64, 48}, {128, 96}, 32, 24, 558});
            h.group.press(Arrow::HPR, ShiftState::Left | ShiftState::Shift);
            // However long the arrow is held, press, ticks and release together make one step.
            for (int i = 0; i < 25; ++i)
                h.group.tick();
            h.group.release();
        },
        "change of 4 screens");
    row(
        "group dialog OK",
        [](History &h) {
            h.group.takeGroup({10, 100, 0x2000, 0x2000, {64, 48}, {128, 96}, 32, 24, 558});
            h.group.apply();
        },
        "change of 4 screens");
    row(
        "monitor dialog Enter",
        [](History &h) {
            h.monitor.setMonitor(&h.wall(0).output(4));
            // Vertical zoom belongs to a row of outputs, so the step speaks of a row. The
            // horizontal zoom in the next entry is the screen's own.
            h.monitor.enter(MonitorValue::VZoom, QStringLiteral("2.5"));
        },
        "adjustment of 1 row");
    row(
        "monitor dialog arrow",
        [](History &h) {
            h.monitor.setMonitor(&h.wall(0).output(1));
            h.monitor.press(Arrow::HZUP, ShiftState::Left | ShiftState::Shift);
            for (int i = 0; i < 4; ++i)
                h.monitor.tick();
            h.monitor.release();
        },
        "adjustment of 1 screen");
    row(
        "monitor colour flag",
        [](History &h) {
            h.monitor.setMonitor(&h.wall(1).output(0));
            h.monitor.setColorFlag(true);
        },
        "colour change of 1 screen");
    // The fixture left the second device current, and the step names it by its number.
    row(
        "property click", [](History &h) { h.editor.toggleProperty(DeviceProperty::Columns); },
        "property change of device 002");
    row(
        "global property click",
        [](History &h) {
            h.editor.setGlobalProperties(true);
            h.editor.toggleProperty(DeviceProperty::Freeze);
        },
        "property change of 2 devices");
    row(
        "colour choice",
        [](History &h) {
            h.editor.setGlobalProperties(true);
            h.editor.chooseColour(0xFF10C040);
        },
        "property change of 2 devices");
    row(
        "device removal",
        [](History &h) {
            h.editor.openDevicePopup(h.wall(1));
            h.editor.removeDevice();
        },
        "removal of a device");
    // The popup is opened in prepare because the snapshot for undo is taken after it: undo must
    // return to the workspace as the popup left it.
    QTest::newRow("monitor deleted")
        << Gesture([](History &h) { h.editor.openMonitorPopup(h.wall(0).output(4)); })
        << Gesture([](History &h) { h.editor.deleteMonitor(); }) << false
        << QStringLiteral("removal of a screen");
    // The screen is moved through the model, past the history, so reset() has to make that the
    // clean state. With snap 2 the grid is 16 by 12; the block's 64, 96, 48 and 72 lie on it, 203
    // and 125 do not, so one screen moves.
    QTest::newRow("snap to grid") << Gesture([](History &h) {
        h.model.moveOutput(h.wall(1), 0, {203, 125});
        h.host.snap = 2;
        h.history.reset();
    }) << Gesture([](History &h) { h.editor.snapToGrid(); })
                                  << false << QStringLiteral("move of 1 screen");
    row(
        "Clear Workspace", [](History &h) { h.editor.clearWorkspace(); },
        "clearing of the workspace");
    // Moving screens by keyboard changes the file as a drag does.
    QTest::newRow("arrow key") << Gesture([](History &h) {
        h.model.selectMonitor(h.wall(1).output(0));
    }) << Gesture([](History &h) {
        QVERIFY(h.editor.nudgeSelection({1, 0}));
    }) << false << QStringLiteral("move of 1 screen");
    // What "Edit" on the Effects page does.
    QTest::newRow("Edit load") << none << Gesture([](History &h) {
        QFile file(h.path("two.mur"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(effectBytes());
        file.close();
        // The step takes the bare file name, not the whole path.
        QVERIFY(h.files.load(h.path("two.mur")));
        h.files.sendWorkspace();
    }) << true << QStringLiteral("load of two.mur");
}

// Each gesture is one step; undo puts back the workspace before it and
// sends the splitters its full refresh, redo the one after it.
void TestHistory::roundTrip()
{
    QFETCH(Gesture, prepare);
    QFETCH(Gesture, gesture);
    QFETCH(bool, loads);
    QFETCH(QString, what);

    History h;
    prepare(h);
    const WorkspaceState before = h.state();
    // Worked out now, because undo is to send the refresh of the workspace as it stands here.
    const QByteArrayList beforeRefresh = refreshOf(h.model);
    gesture(h);
    // A failing QVERIFY inside a gesture leaves just the lambda, so the failure has to be asked
    // for here.
    if (QTest::currentTestFailed())
        return;
    const WorkspaceState after = h.state();
    const QByteArrayList afterRefresh = refreshOf(h.model);
    QVERIFY(!after.sameFileAs(before));
    QCOMPARE(h.history.undoSteps(), 1);
    // A load is clean because its result is what the new file holds. Undoing it brings back a
    // workspace that differs from that file, so the flag turns round for loads and other gestures
    // alike.
    QCOMPARE(h.history.isModified(), !loads);
    QCOMPARE(h.history.undoText(), what);
    QVERIFY(h.history.redoText().isEmpty());
    // Drops the gesture's own frames, so that the next comparison sees those of undo alone.
    h.takeWrites();

    QSignalSpy devices(&h.model, &WallModel::devicesChanged);
    QVERIFY(h.history.undo());
    QVERIFY(h.state() == before);
    QCOMPARE(hex(h.takeWrites()), hex(beforeRefresh));
    QCOMPARE(devices.count(), 1); // the views redraw from the model's signals
    QCOMPARE(h.history.isModified(), loads);
    QVERIFY(!h.history.canUndo());
    QCOMPARE(h.history.redoText(), what);
    QVERIFY(h.history.undoText().isEmpty());

    QVERIFY(h.history.redo());
    QVERIFY(h.state() == after);
    QCOMPARE(hex(h.takeWrites()), hex(afterRefresh));
    QCOMPARE(h.history.isModified(), !loads);
    QVERIFY(!h.history.canRedo());
    QCOMPARE(h.history.undoSteps(), 1);
}

void TestHistory::selectingAloneMakesNoStep()
{
    History h;
    // Pressed and released in place: selected, raised, made current, sent.
    h.pressMonitor(h.wall(0).output(1));
    h.editor.endDrag(DropTarget::Workspace);
    h.editor.openDevicePopup(h.wall(0));
    h.editor.selectAllOutputs();
    h.editor.deselectAll();
    // A rectangle too small to assign anything.
    h.editor.pressWorkspace(Qt::LeftButton, {300, 300});
    h.editor.releaseWorkspace();
    // Frames did go out, so the actions had an effect, but none of it counts as a step.
    QVERIFY(!h.takeWrites().isEmpty());
    QCOMPARE(h.history.undoSteps(), 0);
    QVERIFY(!h.history.isModified());
    QVERIFY(!h.history.canUndo());
}

void TestHistory::oneStepPerDrag()
{
    History h;
    const WorkspaceState before = h.state();
    Monitor &m = h.wall(1).output(0);
    h.pressMonitor(m);
    // Twenty moves, from x = 201 to x = 258. If each made a step, one undo would not bring the
    // screen back to 200.
    for (int x = 201; x < 260; x += 3)
        h.editor.moveDrag({x, 120});
    // Another button on the workspace during the drag does not end the step.
    h.editor.pressWorkspace(Qt::LeftButton | Qt::RightButton, {10, 10});
    h.editor.moveDrag({300, 150});
    h.editor.endDrag(DropTarget::Workspace);
    QCOMPARE(h.history.undoSteps(), 1);
    QVERIFY(h.history.undo());
    QVERIFY(h.state() == before);
    QCOMPARE(posOf(m), QPoint(200, 120));
}

void TestHistory::noUndoDuringAGesture()
{
    History h;
    // Gives the history a step that could be undone, so the refusal below is due to the open drag.
    h.editor.toggleProperty(DeviceProperty::Roll);
    Monitor &m = h.wall(0).output(0);
    h.pressMonitor(m);
    h.editor.moveDrag({20, 20});
    h.takeWrites();
    QVERIFY(!h.history.canUndo());
    QVERIFY(!h.history.undo());
    QVERIFY(h.takeWrites().isEmpty());
    QCOMPARE(posOf(m), QPoint(20, 20));
    h.editor.endDrag(DropTarget::Workspace);
    // The property click and the finished drag; undo takes back the drag first.
    QCOMPARE(h.history.undoSteps(), 2);
    QVERIFY(h.history.undo());
    QCOMPARE(posOf(m), QPoint(64, 48));
}

void TestHistory::aHundredSteps()
{
    History h;
    Monitor &m = h.wall(1).output(0);
    // Step i leaves the screen at x = i.
    for (int i = 1; i <= 105; ++i)
        h.dragMonitor(m, {i, 120});
    QCOMPARE(posOf(m), QPoint(105, 120));
    // Of 105 steps the five oldest are dropped, so a hundred undos end at x = 5 and not at the
    // starting 200.
    QCOMPARE(h.history.undoSteps(), 100);
    for (int i = 0; i < 100; ++i)
        QVERIFY(h.history.undo());
    QCOMPARE(posOf(m), QPoint(5, 120));
    QVERIFY(!h.history.undo());
    QCOMPARE(h.history.redoSteps(), 100);
    // The last redo is kept apart so that its frames can be compared alone.
    for (int i = 0; i < 99; ++i)
        QVERIFY(h.history.redo());
    h.takeWrites();
    QVERIFY(h.history.redo());
    QCOMPARE(posOf(m), QPoint(105, 120));
    QCOMPARE(hex(h.takeWrites()), hex(refreshOf(h.model)));
    QVERIFY(!h.history.redo());
}

void TestHistory::newStepDropsRedo()
{
    History h;
    h.editor.toggleProperty(DeviceProperty::Freeze);
    h.editor.toggleProperty(DeviceProperty::Roll);
    QVERIFY(h.history.undo());
    QVERIFY(h.history.canRedo());
    h.editor.toggleProperty(DeviceProperty::Video);
    QVERIFY(!h.history.canRedo());
    // Freeze and Video remain; Roll was undone and then lost with the redo list.
    QCOMPARE(h.history.undoSteps(), 2);
    QVERIFY(h.history.undo());
    QVERIFY(h.history.undo());
    QCOMPARE(h.current().properties, quint16(0));
}

void TestHistory::modifiedFollowsTheFile()
{
    History h;
    QSignalSpy marker(&h.history, &WorkspaceHistory::modifiedChanged);
    h.editor.toggleProperty(DeviceProperty::Freeze);
    QVERIFY(h.history.isModified());
    // Back by hand to what the file holds: clean again.
    h.editor.toggleProperty(DeviceProperty::Freeze);
    // The flag follows the content and not the number of changes: two clicks were made, yet the
    // workspace equals the file.
    QVERIFY(!h.history.isModified());
    QCOMPARE(marker.count(), 2);

    h.dragMonitor(h.wall(1).output(0), {300, 200});
    h.document.currentFileName = h.path("saved.mur");
    // Saving moves the clean state to this point, so undo leaves it and redo returns to it.
    QVERIFY(h.files.save());
    QVERIFY(!h.history.isModified());
    QVERIFY(h.history.undo());
    QVERIFY(h.history.isModified());
    QVERIFY(h.history.redo());
    QVERIFY(!h.history.isModified());
    // Selecting is not kept in the file.
    h.editor.deselectAll();
    h.editor.openDevicePopup(h.wall(0));
    QVERIFY(!h.history.isModified());
}

void TestHistory::loadIsCleanAndUndoable()
{
    History h;
    h.dragMonitor(h.wall(1).output(0), {300, 200});
    const WorkspaceState work = h.state();
    QFile file(h.path("two.mur"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(effectBytes());
    file.close();
    QVERIFY(h.files.load(h.path("two.mur")));
    QVERIFY(!h.history.isModified());
    // The drag and the load: loading a file keeps the earlier steps.
    QCOMPARE(h.history.undoSteps(), 2);
    // The work the load replaced comes back, and differs from the new file.
    QVERIFY(h.history.undo());
    QVERIFY(h.state() == work);
    QVERIFY(h.history.isModified());
    // Whatever a load that fails does to the workspace can be undone too.
    QVERIFY(h.history.redo());
    const WorkspaceState loaded = h.state();
    QVERIFY(!h.files.load(h.path("missing.mur")));
    // A failed load has to close its gesture too; left open, it would block undo as a drag does.
    QVERIFY(!h.history.inGesture());
    // Either outcome is accepted: an untouched workspace adds no step, a changed one adds a single
    // step that undoes to the loaded state.
    if (h.state().sameFileAs(loaded)) {
        QCOMPARE(h.history.undoSteps(), 2);
    } else {
        QCOMPARE(h.history.undoSteps(), 3);
        QVERIFY(h.history.undo());
        QVERIFY(h.state() == loaded);
    }
}

void TestHistory::clearWorkspaceAsksFirst_data()
{
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("Yes") << MessageBoxes::Answer::Yes << true;
    QTest::newRow("No") << MessageBoxes::Answer::No << false;
}

void TestHistory::clearWorkspaceAsksFirst()
{
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(bool, cleared);

    History h;
    // The answer is scripted through boxes, so the editor has to be given it before it clears.
    h.editor.setBoxes(&h.boxes);
    h.boxes.answers = {answer};
    h.editor.clearWorkspace();
    QCOMPARE(h.boxes.texts(), QStringList{QStringLiteral("Clear the workspace?")});
    QCOMPARE(h.boxes.asked.front().buttons, MessageBoxes::Buttons::YesNo);
    // A cleared workspace still has one device. After No both devices remain, and neither a step
    // nor a frame results.
    QCOMPARE(h.model.count(), cleared ? 1 : 2);
    QCOMPARE(h.wall(0).output(0).inUse, !cleared);
    QCOMPARE(h.history.undoSteps(), cleared ? 1 : 0);
    QCOMPARE(h.takeWrites().isEmpty(), !cleared);
}

// No windows are involved, so the QCoreApplication this macro creates is enough. The moc file is
// included because the Q_OBJECT class is defined in this source.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
