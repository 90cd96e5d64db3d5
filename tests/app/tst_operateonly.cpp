/*
 * Runs the whole program with editing locked and checks that operation still works while editing
 * is refused with a message. Each test builds a `Station`, acts through widgets, keys, the mouse
 * or direct calls, and then reads the bytes recorded on the line, the wall model, the files in the
 * station's directory and the status label. Where a test also runs unlocked, that run proves the
 * same action does something, so silence in the locked run means a refusal. Recorded writes are
 * cleared after set-up, wherever later bytes must come from the action alone.
 */
#include "core/common/operateonly.h"
#include "core/common/shiftstate.h"
#include "core/effects/effectfiles.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "support/showntitle.h"
#include "ui/main/mainwindow.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The whole program on a recording line with COM1 open, in a directory and
// with settings of its own, every page made, its window active so that its
// keys reach it; operate-only when `locked`, as --operate-only makes it
// before the windows are created.
struct Station : SettingsDirectory, ProgramFixture
{
    // Members are initialised in the order declared: the old directory is noted and the temporary
    // one made before `inDir` switches to it. Reordering these three would lose the way back or
    // switch to a directory not yet made.
    QString wasCurrent = QDir::currentPath();
    QTemporaryDir workDir;
    bool inDir = QDir::setCurrent(workDir.path());

    explicit Station(bool locked)
    {
        if (locked)
            objects.operateOnly.lock();
        start(true);
        // These results are dropped on purpose: the calls are there so that the pages exist when
        // tests look up controls by name.
        window()->sequencePage();
        window()->effectsPage();
        window()->setUpPage();
        window()->notebook()->setCurrentIndex(0);
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    // The destructor body runs before the members are destroyed, so the process has left `workDir`
    // by the time QTemporaryDir removes it.
    ~Station() { QDir::setCurrent(wasCurrent); }

    WorkspaceView *workspace() const { return window()->editWallPage()->workspace(); }
    // Gives a null string when the window has no operate-only label, so a test can compare the
    // text without checking the pointer first.
    QString status() const
    {
        return window()->operateOnlyStatus() ? window()->operateOnlyStatus()->text() : QString();
    }
    QString path(const char *name) const { return workDir.filePath(QString::fromLatin1(name)); }

    // The page that holds `control`, in front, and the control clicked.
    void clickOnItsPage(const QString &name)
    {
        auto *button = window()->findChild<QPushButton *>(name);
        // On a missing control this returns from the helper before the null button is used, and
        // the failure counts against the running test.
        QVERIFY2(button, qPrintable(name));
        QWidget *page = button;
        // Climbs from the button until the notebook knows the widget as one of its pages,
        // `indexOf` being -1 for anything nested deeper. The page has to be in front before the
        // click, since the button would otherwise be hidden behind another tab.
        while (page->parentWidget() && window()->notebook()->indexOf(page) < 0)
            page = page->parentWidget();
        window()->notebook()->setCurrentWidget(page);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// True only if the file opened and took every byte. An existing file is replaced, "\r\n" is
// written as given because the mode is binary, and the file is closed on return, so the program
// can read it at once.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The object names of every widget the accessibility tree of `window` holds.
QStringList AccessibleNames(QWidget *window)
{
    QStringList names;
    // A std::function, so that the lambda can call itself through the captured reference. The
    // depth limit ends the walk on a tree that nests without end.
    std::function<void(QAccessibleInterface *, int)> walk
        = [&](QAccessibleInterface *iface, int depth) {
              if (!iface || depth > 40)
                  return;
              // Interfaces with no object, or with one that is not a widget, add no name, but
              // their children are still visited. Names can be empty or occur twice.
              if (QObject *object = iface->object(); object && object->isWidgetType())
                  names << object->objectName();
              for (int i = 0; i < iface->childCount(); ++i)
                  walk(iface->child(i), depth + 1);
          };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return names;
}

// The object names along the tab chain of `window`, once round.
QStringList TabChainNames(QWidget *window)
{
    QStringList names;
    // The focus chain is a ring, so coming back to `window` ends the walk; the window itself is
    // not listed.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // A bit test, so StrongFocus and WheelFocus count as well, while ClickFocus does not.
        // Visibility plays no part: a hidden widget still in the chain is listed.
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    }
    return names;
}

// Every control that edits the wall, saves or deletes a file, or changes a
// setting or a port, by page.
const QStringList EditControls{
    // Edit Wall
    QStringLiteral("GetMonitor"), QStringLiteral("GetWall"), QStringLiteral("BitBtn1"),
    QStringLiteral("imgbtn12"), QStringLiteral("ScrollBar1"), QStringLiteral("modesel"),
    QStringLiteral("manual"), QStringLiteral("GroupBox1"), QStringLiteral("OutputMarker5"),
    QStringLiteral("Color"), QStringLiteral("DeviceListGroup"), QStringLiteral("ScrollBox2"),
    // Effects
    QStringLiteral("saveas"), QStringLiteral("deleteefx"), QStringLiteral("BitBtn10"),
    // Sequence
    QStringLiteral("adde"), QStringLiteral("add"), QStringLiteral("remove"),
    QStringLiteral("Clear"), QStringLiteral("min"), QStringLiteral("sec"),
    QStringLiteral("Button2"), QStringLiteral("deleteseq"), QStringLiteral("FileListBox2"),
    // SetUp
    QStringLiteral("serial"), QStringLiteral("PortNames"), QStringLiteral("CheckBox1"),
    QStringLiteral("Update"), QStringLiteral("CheckBox2"), QStringLiteral("ChangesOnly"),
    QStringLiteral("sel_proiettore"), QStringLiteral("RadioGroup1"),
    QStringLiteral("DirectoryListBox4"), QStringLiteral("FileListBox4"), QStringLiteral("Edit1"),
    QStringLiteral("RemoteEnabled"), QStringLiteral("RemoteAddress"),
    QStringLiteral("RemoteNewToken"), QStringLiteral("OscListen"), QStringLiteral("Schedule")};

// What an operator runs: presets, memories, layouts, "Refresh", the cube
// window, loading and running effects and sequences, "Stop".
const QStringList OperationControls{
    QStringLiteral("Refresh"),      QStringLiteral("BitBtn11"),   QStringLiteral("BitBtn2"),
    QStringLiteral("BitBtn9"),      QStringLiteral("Button1"),    QStringLiteral("Button9"),
    QStringLiteral("Button13"),     QStringLiteral("Load"),       QStringLiteral("FRun"),
    QStringLiteral("FileListBox1"), QStringLiteral("Button11"),   QStringLiteral("Button10"),
    QStringLiteral("Button12"),     QStringLiteral("ListBox1"),   QStringLiteral("seqload"),
    QStringLiteral("FileListBox3"), QStringLiteral("LineTraffic")};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in `_data` adds; a
// test without such a slot runs once.
class TestOperateOnly : public QObject
{
    Q_OBJECT
private slots:
    void editControlsLeaveTheWindow_data();
    void editControlsLeaveTheWindow();
    void titleAndStatusSayIt();
    void operationSendsTheButtonsBytes_data();
    void operationSendsTheButtonsBytes();
    void editShortcutsAreRefused_data();
    void editShortcutsAreRefused();
    void workspaceGesturesAreRefused_data();
    void workspaceGesturesAreRefused();
    void pathsTheWindowsCloseRefuseToo();
    void lineTrafficIsShownNotSaved_data();
    void lineTrafficIsShownNotSaved();
};

void TestOperateOnly::editControlsLeaveTheWindow_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("operate only") << true;
    // The same walk finds every one of them in an ordinary run.
    QTest::newRow("ordinary run") << false;
}

void TestOperateOnly::editControlsLeaveTheWindow()
{
    QFETCH(bool, locked);
    Station s(locked);
    const QStringList tree = AccessibleNames(s.window());
    const QStringList chain = TabChainNames(s.window());
    for (const QString &name : EditControls) {
        // Still there for the code that holds it, but in no window shown.
        const QWidget *control = s.window()->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        // One expression serves both rows: with `locked` true the two windows must differ, with
        // false they must be the same. `findChild` goes by object parentage, while `window()`
        // stops at the nearest ancestor that is a window, so a control can be found here and still
        // belong to another window.
        QVERIFY2((control->window() == s.window()) != locked, qPrintable(name));
        // Not asked of the ordinary run, where a control on a page behind the front tab is
        // invisible too.
        if (locked)
            QVERIFY2(!control->isVisible(), qPrintable(name));
        QVERIFY2(tree.contains(name) != locked, qPrintable(name));
        // Checked one way only: a control that takes no Tab focus is missing from the chain in an
        // ordinary run as well.
        if (locked)
            QVERIFY2(!chain.contains(name), qPrintable(name));
    }
    for (const QString &name : OperationControls)
        QVERIFY2(tree.contains(name), qPrintable(name));
    // The wall is still shown, but the keyboard has nothing to edit there.
    QVERIFY(tree.contains(QStringLiteral("PaintBox1")));
    QCOMPARE(chain.contains(QStringLiteral("PaintBox1")), !locked);
    // Keeps the negative checks honest, since an empty chain would pass them all.
    QVERIFY(chain.contains(QStringLiteral("Refresh")));
}

void TestOperateOnly::titleAndStatusSayIt()
{
    Station s(true);
    QCOMPARE(ShownTitle(s.window()),
             QStringLiteral("Korvan Panomura - untitled.mur - Operate only"));
    QCOMPARE(s.status(), QStringLiteral("Operate only"));
    // A screen reader reads what the status says.
    QAccessibleInterface *status
        = QAccessible::queryAccessibleInterface(s.window()->operateOnlyStatus());
    QVERIFY(status);
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Operate only"));

    // A running sequence's countdown in the title keeps it too.
    QVERIFY(WriteFile(s.path("LOOP.SEQ"), "00:05 -  PRc- M3\r\n"));
    QVERIFY(WriteFile(s.path("LOOP.SE1"), "x\\ PRc- M3\r\n"));
    QCOMPARE(s.objects.commands.runSequence(s.path("LOOP.SEQ")),
             WallCommands::SequenceStart::Running);
    // Polled with the event loop running, because the countdown need not be in the title as soon
    // as `runSequence` returns.
    QTRY_VERIFY2(ShownTitle(s.window()).contains(QStringLiteral("M3")),
                 qPrintable(ShownTitle(s.window())));
    QVERIFY2(ShownTitle(s.window()).endsWith(QStringLiteral(" - Operate only")),
             qPrintable(ShownTitle(s.window())));
}

void TestOperateOnly::operationSendsTheButtonsBytes_data()
{
    QTest::addColumn<QString>("control");
    // Literal where the frames are short; otherwise those of the same
    // click in an ordinary run.
    QTest::addColumn<QByteArray>("literal");
    // The literals differ only in the fourth byte, the recall number in hex: M1 sends 10, which is
    // recall 16, and M8 sends 17, which is 23. An empty literal leaves just the comparison with
    // the ordinary run.
    QTest::newRow("preset 1") << "BitBtn2" << QByteArray("86 46 83 00 43 81 41");
    QTest::newRow("preset 8") << "BitBtn9" << QByteArray("86 46 83 04 43 81 41");
    QTest::newRow("M1") << "Button1" << QByteArray("86 46 83 10 43 81 41");
    QTest::newRow("M8") << "Button9" << QByteArray("86 46 83 17 43 81 41");
    QTest::newRow("3x3 HiRes") << "Button13" << QByteArray();
    QTest::newRow("Refresh") << "Refresh" << QByteArray();
}

void TestOperateOnly::operationSendsTheButtonsBytes()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, literal);
    QByteArray ordinary;
    {
        // The inner block destroys the first station before the second is built, so the two
        // programs never run side by side and the second starts from the original directory.
        Station s(false);
        s.clickOnItsPage(control);
        ordinary = s.hex();
    }
    Station s(true);
    s.clickOnItsPage(control);
    // Without this, two runs that both sent nothing would compare equal.
    QVERIFY(!ordinary.isEmpty());
    QCOMPARE(s.hex(), ordinary);
    if (!literal.isEmpty())
        QCOMPARE(s.hex(), literal);
    // An exact match: a refusal would have put more text after "Operate only".
    QCOMPARE(s.status(), QStringLiteral("Operate only"));
}

void TestOperateOnly::editShortcutsAreRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier)
                            << "Operate only: Saving the effect (Ctrl+S) is locked.";
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier)
                            << "Operate only: Undo (Ctrl+Z) is locked.";
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier)
                            << "Operate only: Redo (Ctrl+Y) is locked.";
    // Redo has two shortcuts, and the refusal names the one that was pressed.
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << "Operate only: Redo (Ctrl+Shift+Z) is locked.";
}

void TestOperateOnly::editShortcutsAreRefused()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, refusal);
    for (const bool locked : {false, true}) {
        Station s(locked);
        // Running an effect is operation, and a step undo could take back.
        QVERIFY(WriteFreshEffect(s.path("show.mur"), 3));
        QVERIFY(s.objects.commands.runEffect(s.path("show.mur")));
        QCOMPARE(s.objects.model.count(), 3);
        // `&` binds tighter than `||`, so this is true for Ctrl+Y and Ctrl+Shift+Z and false for
        // Ctrl+S and Ctrl+Z.
        const bool redo = key == Qt::Key_Y || modifiers & Qt::ShiftModifier;
        // The ordinary run must take a step back first, or there would be nothing to redo.
        if (redo && !locked)
            QVERIFY(s.objects.history.undo());
        // Clearing the line and removing the file come last in the set-up, so a byte or a file
        // found afterwards is the key's doing: saving shows as the file coming back, undo and redo
        // as bytes sent.
        s.recording.writes.clear();
        QFile::remove(s.path("show.mur"));

        QTest::keyClick(s.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        if (!locked) {
            // The keys reach the window: each one edits or saves.
            QVERIFY2(QFile::exists(s.path("show.mur")) || !s.recording.writes.isEmpty(),
                     qPrintable(refusal));
            continue;
        }
        // Only the beginning is compared, as the message goes on to say how to get editing back.
        QVERIFY2(s.status().startsWith(refusal), qPrintable(s.status()));
        QVERIFY(s.status().contains(QStringLiteral("without --operate-only")));
        QVERIFY(!QFile::exists(s.path("show.mur")));
        QCOMPARE(s.hex(), QByteArray());
        // The effect run is still the workspace.
        QCOMPARE(s.objects.model.count(), 3);
    }
}

void TestOperateOnly::workspaceGesturesAreRefused_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("operate only") << true;
    QTest::newRow("ordinary run") << false;
}

void TestOperateOnly::workspaceGesturesAreRefused()
{
    QFETCH(bool, locked);
    Station s(locked);
    // Screen 5 is put at (64, 48) straight through the model, so the press at (70, 52) lands on
    // it, 6 right and 4 down of its corner. The drag to (150, 100) then covers 80 by 48 pixels.
    Device &wall = s.objects.model.wall(0);
    s.objects.model.showOutput(wall, 5);
    s.objects.model.moveOutput(wall, 5, {64, 48});
    s.recording.writes.clear();
    QVERIFY(QTest::qWaitForWindowExposed(s.window()));

    QTest::mousePress(s.workspace(), Qt::LeftButton, {}, {70, 52});
    QTest::mouseMove(s.workspace(), {110, 80});
    QTest::mouseMove(s.workspace(), {150, 100});
    QTest::mouseRelease(s.workspace(), Qt::LeftButton, {}, {150, 100});
    const Monitor &screen = wall.output(5);
    if (!locked) {
        // Asks only that the screen moved; where exactly it lands is left open.
        QVERIFY(screen.left != 64 || screen.top != 48);
        QVERIFY(!s.recording.writes.isEmpty());
        return;
    }
    QCOMPARE(QPoint(screen.left, screen.top), QPoint(64, 48));
    // The press alone must already be refused: no selection, and further down no undo step.
    QVERIFY(!screen.selected);
    QCOMPARE(s.hex(), QByteArray());
    QVERIFY(!s.objects.history.canUndo());
    QVERIFY2(s.status().startsWith(QStringLiteral("Operate only: Editing the wall is locked.")),
             qPrintable(s.status()));
    // The right button opens no popup either.
    QTest::mouseClick(s.workspace(), Qt::RightButton, {}, {70, 52});
    QVERIFY(!s.window()->editWallPage()->monpopup()->isVisible());
    QVERIFY(!s.window()->editWallPage()->paintpopup()->isVisible());
}

void TestOperateOnly::pathsTheWindowsCloseRefuseToo()
{
    // Called as a forgotten control, a remote or a schedule might: each
    // refuses, says so, and changes nothing.
    Station s(true);
    Device &wall = s.objects.model.wall(0);
    s.objects.model.showOutput(wall, 5);
    s.objects.model.moveOutput(wall, 5, {64, 48});
    // Selected by hand, so that the commands below have a screen to act on and cannot do nothing
    // merely for want of a selection.
    wall.output(5).selected = true;
    s.recording.writes.clear();
    // The plain text here shows that no refusal has been reported yet, so the messages checked
    // later come from the calls below.
    const QString before = s.status();
    QCOMPARE(before, QStringLiteral("Operate only"));

    WallEditor &editor = s.window()->editWallPage()->editor();
    QVERIFY(!editor.nudgeSelection({1, 0}));
    editor.deleteMonitor();
    editor.clearWorkspace();
    editor.snapToGrid();
    editor.toggleProperty(DeviceProperty::Freeze);
    // The editor calls after the nudge have no result checked, so they are judged by the screen
    // still being in use and in its place.
    QVERIFY(wall.output(5).inUse);
    QCOMPARE(QPoint(wall.output(5).left, wall.output(5).top), QPoint(64, 48));

    QVERIFY(!s.objects.commands.storeMemory(1));
    QVERIFY(!s.objects.commands.storeMemory(2, 0));
    // Covers everything since the writes were cleared: the editor calls as well as both stores.
    QCOMPARE(s.hex(), QByteArray());

    // Gives the save a file name to write to, so that a missing name cannot be the reason it
    // fails.
    s.objects.document.currentFileName = s.path("KEPT.MUR");
    QVERIFY(!s.app.effectFiles()->save());
    QVERIFY(!QFile::exists(s.path("KEPT.MUR")));

    QVERIFY(!s.objects.sequence.appendEntry(QStringLiteral(" PRa- M1"), s.workDir.path()));
    QCOMPARE(s.objects.sequence.count(), 0);
    // Has no result checked, so the value is read back: it must still be "10", not the "30" asked
    // for.
    s.objects.sequence.setSeconds(QStringLiteral("30"));
    QCOMPARE(s.objects.sequence.seconds(), QStringLiteral("10"));
    QCOMPARE(s.objects.sequence.save(s.path("LOOP.SEQ")), Sequence::SaveOutcome::Locked);
    QVERIFY(!QFile::exists(s.path("LOOP.SEQ")));
    // Made only after the check that `save` wrote nothing, so that the deletion has files to
    // remove. Their contents do not matter, only that the .SEQ is still there afterwards.
    QVERIFY(WriteFreshEffect(s.path("LOOP.SEQ"), 1));
    QVERIFY(WriteFreshEffect(s.path("LOOP.SE1"), 1));
    QVERIFY(!s.objects.sequence.deleteFiles(s.path("LOOP.SEQ")));
    QVERIFY(QFile::exists(s.path("LOOP.SEQ")));

    MonitorAdjuster &adjuster = s.objects.monitorAdjuster;
    adjuster.setMonitor(&wall.output(5));
    // Read before the arrow press, the tick and the typed entry, since each of them could alter
    // the zoom.
    const quint16 zoom = adjuster.value(MonitorValue::HZoom);
    adjuster.press(Arrow::HZUP, ShiftState::Left);
    adjuster.tick();
    adjuster.release();
    adjuster.enter(MonitorValue::HZoom, QStringLiteral("2"));
    // Asks for the opposite of the present flag, so a call that got through would have to change
    // it.
    adjuster.setColorFlag(!adjuster.colorFlag());
    QCOMPARE(adjuster.value(MonitorValue::HZoom), zoom);
    QVERIFY(!wall.output(5).colorFlag);
    s.objects.groupAdjuster.apply();
    QCOMPARE(s.hex(), QByteArray());
    QVERIFY2(
        s.status().startsWith(QStringLiteral("Operate only: Adjusting the screens is locked.")),
        qPrintable(s.status()));

    s.window()->showPatchSave();
    // Either outcome will do: the dialog was never made, or it exists and is not shown.
    QVERIFY(!s.app.patchDialog() || !s.app.patchDialog()->isVisible());
    QVERIFY2(s.status().startsWith(QStringLiteral("Operate only: Storing into the memory banks")),
             qPrintable(s.status()));
    QCOMPARE(s.hex(), QByteArray());
}

void TestOperateOnly::lineTrafficIsShownNotSaved_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("operate only") << true;
    QTest::newRow("ordinary run") << false;
}

void TestOperateOnly::lineTrafficIsShownNotSaved()
{
    QFETCH(bool, locked);
    Station s(locked);
    s.app.showLineTraffic();
    QWidget *traffic = s.app.lineTrafficWindow();
    QVERIFY(traffic);
    // The walk starts from the traffic window itself, as its controls are looked for there and not
    // under the main window.
    const QStringList tree = AccessibleNames(traffic);
    QVERIFY(tree.contains(QStringLiteral("Frames")));
    QVERIFY(tree.contains(QStringLiteral("Pause")));
    // The two names checked above must be there in both rows; this one must be there exactly when
    // the station is not locked.
    QCOMPARE(tree.contains(QStringLiteral("SaveText")), !locked);
}

// The Q_OBJECT class is defined in a .cpp, so its .moc file has to be included after it for the
// slots to be found.
QTEST_MAIN(TestOperateOnly)
#include "tst_operateonly.moc"
