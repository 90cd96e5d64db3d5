/*
 * Makes changes to the workspace, steps back and forward through the history by key, popup item,
 * tool button or direct call, and checks what follows. Two things are compared: a snapshot of the
 * model, and the bytes recorded on the line, which must equal the refresh built from the model in
 * that state. Recorded bytes pile up from the drop onward, so a test that checks them empties the
 * recording just before the step it is about. Each test builds its own Program and so starts with
 * nothing to undo or redo.
 */
#include "core/wall/workspacehistory.h"
#include "core/wall/workspacestate.h"
#include "support/editwallfixture.h"
#include "support/recordedline.h"
#include "support/showntitle.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/undoactions.h"
#include "ui/wall/workspaceview.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// The real main window on the Edit Wall page with COM1 open, undo and redo
// reached through the keyboard and the workspace's popups.
struct Program : EditWallFixture
{
    // Qt matches shortcuts against the active window, so the key clicks in keys() depend on this
    // wait.
    Program()
    {
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    // A 4x4 block from GetWall dropped at workspace (68, 52).
    void dropBlock() { drag(find<QPushButton>("GetWall"), {4, 4}, {68, 52}); }
    WorkspaceState state() const { return WorkspaceState::of(objects.model); }
    // Reads and empties the recording in one go, so the next call returns only what was sent in
    // between.
    QByteArray takeHex()
    {
        const QByteArray out = hex();
        recording.writes.clear();
        return out;
    }
};

namespace {

// Reads the model as it is at the moment of the call. The space between bytes matches the form
// takeHex() returns, so the two compare directly.
QByteArray refreshHex(const WallModel &model)
{
    return RefreshBytes(model.devices()).toHex(' ');
}

} // namespace

class TestUndoRedo : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void popupItems();
    void buttonsNameTheirStep();
    void titleMarksUnsavedWork();
    void clearWorkspaceAsks_data();
    void clearWorkspaceAsks();
};

void TestUndoRedo::keys_data()
{
    QTest::addColumn<QKeyCombination>("redoKey");

    QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
                                                     Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

// Ctrl+Z puts the workspace back as before the drop and sends its full
// refresh; the redo key brings the drop back with its own.
void TestUndoRedo::keys()
{
    QFETCH(QKeyCombination, redoKey);

    Program p;
    const WorkspaceState before = p.state();
    // Built before the drop: taken after the undo, it would only compare the restored model with
    // itself.
    const QByteArray beforeRefresh = refreshHex(p.objects.model);
    p.dropBlock();
    const WorkspaceState after = p.state();
    const QByteArray afterRefresh = refreshHex(p.objects.model);
    // Output 15 is the last of the 16 in a 4x4 block, so it stands for the whole block.
    QVERIFY(p.objects.model.wall(0).output(15).inUse);
    // Discards what the drop sent, which would otherwise stand in front of the undo's refresh.
    p.takeHex();

    // The key goes to the window rather than to a chosen widget, so it must arrive as a shortcut.
    QTest::keyClick(p.window()->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(p.state() == before);
    QVERIFY(!p.objects.model.wall(0).output(15).inUse);
    QCOMPARE(p.takeHex(), beforeRefresh);
    // The workspace shows what the model holds again.
    QCOMPARE(p.workspace()->monitorAt({70, 55}), nullptr);

    QTest::keyClick(p.window()->windowHandle(), redoKey.key(), redoKey.keyboardModifiers());
    QVERIFY(p.state() == after);
    QCOMPARE(p.takeHex(), afterRefresh);
    // Grabbed at (4, 4) and dropped at (68, 52), the block has its corner at (64, 48), which puts
    // (70, 55) inside its first screen.
    QCOMPARE(p.workspace()->monitorAt({70, 55}), &p.objects.model.wall(0).output(0));
}

void TestUndoRedo::popupItems()
{
    Program p;
    for (QMenu *menu : {p.page()->paintpopup(), p.page()->monpopup()}) {
        const QList<QAction *> items = menu->actions();
        // Guards the indexing below and asks for at least one item after the separator.
        QVERIFY(items.size() > 3);
        QCOMPARE(items[0]->objectName(), QStringLiteral("Undo1"));
        QCOMPARE(items[1]->objectName(), QStringLiteral("Redo1"));
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(items[1]->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
        QVERIFY(items[0]->statusTip().contains(QStringLiteral("Ctrl+Z")));
        QVERIFY(items[1]->statusTip().contains(QStringLiteral("Ctrl+Y")));
        QVERIFY(!items[0]->isEnabled());
        QVERIFY(!items[1]->isEnabled());
    }
    QAction *undo = p.page()->paintpopup()->actions()[0];
    QAction *redo = p.page()->paintpopup()->actions()[1];
    const WorkspaceState before = p.state();
    p.dropBlock();
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    p.takeHex();
    undo->trigger();
    QVERIFY(p.state() == before);
    // The state was matched with the snapshot just above, so this is the refresh of the workspace
    // before the drop.
    QCOMPARE(p.takeHex(), refreshHex(p.objects.model));
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
}

void TestUndoRedo::buttonsNameTheirStep()
{
    Program p;
    auto *undo = p.find<QToolButton>("UndoButton");
    auto *redo = p.find<QToolButton>("RedoButton");
    QVERIFY(undo && redo);
    QVERIFY(undo->isVisible() && redo->isVisible());
    QVERIFY(!undo->icon().isNull());
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->toolTip(), QStringLiteral("Nothing to undo"));

    const WorkspaceState empty = p.state();
    p.dropBlock();
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo placement of 16 screens"));
    const WorkspaceState placed = p.state();
    // One screen of the block dragged elsewhere.
    p.drag(p.workspace(), {80, 60}, {300, 220});
    // The move is a step of its own, not merged into the placement, so the count goes from 16 to
    // 1.
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo move of 1 screen"));
    // The screen reader reads the same words.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(undo);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Undo"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Undo move of 1 screen"));

    p.takeHex();
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(p.state() == placed);
    QCOMPARE(p.takeHex(), refreshHex(p.objects.model));
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->toolTip(), QStringLiteral("Redo move of 1 screen"));
    // Each button names the step next in its own direction: the move lies ahead, the placement
    // behind.
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo placement of 16 screens"));
    QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(p.state() == empty);
    QVERIFY(!undo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    QVERIFY(p.state() == placed);
    // Redoing the placement keeps the later move available.
    QCOMPARE(redo->toolTip(), QStringLiteral("Redo move of 1 screen"));
}

void TestUndoRedo::titleMarksUnsavedWork()
{
    Program p;
    const QString title = QStringLiteral("Korvan Panomura - untitled.mur");
    QCOMPARE(ShownTitle(p.window()), title);
    p.dropBlock();
    QCOMPARE(ShownTitle(p.window()), title + QStringLiteral("*"));
    // Called on the history itself, without action or button, so the title has to follow the
    // history. The mark goes when the undo returns to the starting point.
    p.objects.history.undo();
    QCOMPARE(ShownTitle(p.window()), title);
    p.objects.history.redo();
    QCOMPARE(ShownTitle(p.window()), title + QStringLiteral("*"));
}

void TestUndoRedo::clearWorkspaceAsks_data()
{
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("Yes") << MessageBoxes::Answer::Yes << true;
    QTest::newRow("No") << MessageBoxes::Answer::No << false;
}

void TestUndoRedo::clearWorkspaceAsks()
{
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(bool, cleared);

    Program p;
    p.dropBlock();
    p.takeHex();
    p.boxes.asked.clear();
    // Queued before the trigger, because the question is asked and answered while the action runs.
    p.boxes.answers = {answer};
    p.page()->paintpopup()->findChild<QAction *>(QStringLiteral("ClearWorkspace1"))->trigger();
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Clear the workspace?")});
    QCOMPARE(p.objects.model.wall(0).output(0).inUse, !cleared);
    QCOMPARE(p.takeHex().isEmpty(), !cleared);
    // The drop is one step and a confirmed clearing adds a second, so it can be undone too; a
    // refusal adds no step and sends nothing.
    QCOMPARE(p.objects.history.undoSteps(), cleared ? 2 : 1);
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
