#include "core/line/link.h"
#include "core/line/splitter.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The whole program on a recording line with COM1 open, in a directory and
// with settings of its own, its window active so that its keys reach it.
struct Program : SettingsDirectory, ProgramFixture
{
    QTemporaryDir workDir;
    bool inDir = QDir::setCurrent(workDir.path());

    Program()
    {
        start(true);
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    EditWallPage *editWall() const { return window()->editWallPage(); }
    WorkspaceView *workspace() const { return editWall()->workspace(); }
    QAccessibleInterface *workspaceInterface() const
    {
        return QAccessible::queryAccessibleInterface(workspace());
    }
    void showPage(QWidget *page) const { window()->notebook()->setCurrentWidget(page); }

    // Output `n` of device `index` in use at `at`.
    Monitor &place(int index, int n, QPoint at)
    {
        Device &wall = objects.model.wall(index);
        objects.model.showOutput(wall, n);
        objects.model.moveOutput(wall, n, at);
        return wall.output(n);
    }

    // What a full refresh of the workspace as it is now puts on the line,
    // by the splitter routines on a line of its own.
    QByteArray fullRefresh() const
    {
        RecordingBackend backend;
        ScriptedBoxes quiet;
        Link link(backend, quiet);
        Splitter splitter(link);
        link.openSplitterPort(1);
        splitter.fullRefresh(objects.model.devices());
        return backend.all().toHex(' ');
    }
};

QStringList ChildNames(QAccessibleInterface *iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names << iface->child(i)->text(QAccessible::Name);
    return names;
}

} // namespace

// The program without a mouse, and as a screen reader sees it.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowIsAWindow();
    void sequenceListsAreNamed_data();
    void sequenceListsAreNamed();
    void workspaceScreensAreItems();
    void arrowKeysMoveTheSelectedScreens_data();
    void arrowKeysMoveTheSelectedScreens();
    void arrowKeysStopAtTheWorkspaceEdge();
    void screensAreChosenWithoutAMouse();
    void f5Refreshes();
    void ctrlSSaves();
    void ctrlQCloses();
};

void TestKeyboard::mainWindowIsAWindow()
{
    Program p;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p.window());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Korvan Panomura - untitled.mur"));
    // The pages are inside it.
    QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(p.window()->notebook())), 0);
}

void TestKeyboard::sequenceListsAreNamed_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::newRow("source directories") << "DirectoryListBox2"
                                        << "Source Effects directory";
    QTest::newRow("source effects") << "FileListBox2"
                                    << "Source Effects";
    QTest::newRow("the sequence") << "ListBox1"
                                  << "Sequence";
    QTest::newRow("sequence directories") << "DirectoryListBox3"
                                          << "Sequences directory";
    QTest::newRow("sequence files") << "FileListBox3"
                                    << "Sequence files";
}

void TestKeyboard::sequenceListsAreNamed()
{
    QFETCH(QString, list);
    QFETCH(QString, name);
    Program p;
    auto *widget = p.find<QWidget>(list);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestKeyboard::workspaceScreensAreItems()
{
    Program p;
    p.showPage(p.editWall());
    QAccessibleInterface *view = p.workspaceInterface();
    QVERIFY(view);
    QCOMPARE(view->childCount(), 0);

    p.objects.model.createWall();
    p.place(0, 4, {128, 96});
    p.place(1, 0, {64, 48});
    p.place(0, 15, {300, 200});
    // In device and output order.
    QCOMPARE(ChildNames(view),
             QStringList({"Device 001, output 5, at 128,96", "Device 001, output 16, at 300,200",
                          "Device 002, output 1, at 64,48"}));
    QAccessibleInterface *screen = view->child(2);
    QCOMPARE(screen->role(), QAccessible::ListItem);
    QCOMPARE(screen->parent(), view);
    QCOMPARE(view->indexOfChild(screen), 2);
    QCOMPARE(screen->rect(), QRect(p.workspace()->mapToGlobal(QPoint(64, 48)), QSize(32, 24)));
    QCOMPARE(view->childAt(screen->rect().center().x(), screen->rect().center().y()), screen);
    QVERIFY(!screen->state().selected);
    p.objects.model.selectMonitor(p.objects.model.wall(1).output(0));
    QVERIFY(screen->state().selected);

    // Moved and taken out of use, the tree follows.
    p.objects.model.moveOutput(p.objects.model.wall(1), 0, {96, 72});
    QCOMPARE(screen->text(QAccessible::Name), QStringLiteral("Device 002, output 1, at 96,72"));
    p.objects.model.hideOutput(p.objects.model.wall(0), 4);
    QCOMPARE(ChildNames(view),
             QStringList({"Device 001, output 16, at 300,200", "Device 002, output 1, at 96,72"}));
    p.objects.model.removeWall(p.objects.model.wall(1));
    QVERIFY(!screen->isValid());
    QCOMPARE(ChildNames(view), QStringList{"Device 001, output 16, at 300,200"});

    // The view belongs to the main window. (Asked of the view itself: a
    // walk up the parents can meet an interface Qt's cache kept for a tab
    // widget of an earlier test's window at the same address.)
    QCOMPARE(view->window(), p.window()->windowHandle());
    QCOMPARE(view->child(0)->window(), p.window()->windowHandle());
}

void TestKeyboard::arrowKeysMoveTheSelectedScreens_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("no grid: one pixel right") << 0 << int(Qt::Key_Right) << QPoint(1, 0);
    QTest::newRow("grid 1: a screen right") << 1 << int(Qt::Key_Right) << QPoint(32, 0);
    QTest::newRow("grid 1: a screen left") << 1 << int(Qt::Key_Left) << QPoint(-32, 0);
    QTest::newRow("grid 2: half a screen up") << 2 << int(Qt::Key_Up) << QPoint(0, -12);
    QTest::newRow("grid 4: a quarter down") << 4 << int(Qt::Key_Down) << QPoint(0, 6);
}

void TestKeyboard::arrowKeysMoveTheSelectedScreens()
{
    QFETCH(int, grid);
    QFETCH(int, key);
    QFETCH(QPoint, by);
    Program p;
    p.showPage(p.editWall());
    p.find<QScrollBar>("ScrollBar1")->setValue(grid);
    Monitor &first = p.place(0, 0, {128, 96});
    Monitor &second = p.place(0, 1, {160, 96});
    Monitor &left = p.place(0, 2, {200, 200});
    p.objects.model.selectMonitor(first);
    p.objects.model.selectMonitor(second);
    p.recording.writes.clear();

    p.workspace()->setFocus();
    QVERIFY(p.workspace()->hasFocus());
    QTest::keyClick(p.workspace(), Qt::Key(key));
    QCOMPARE(QPoint(first.left, first.top), QPoint(128, 96) + by);
    QCOMPARE(QPoint(second.left, second.top), QPoint(160, 96) + by);
    QCOMPARE(QPoint(left.left, left.top), QPoint(200, 200));
    // What a drop sends: the whole workspace.
    QCOMPARE(p.hex(), p.fullRefresh());
    QAccessibleInterface *item = p.workspaceInterface()->child(0);
    QCOMPARE(item->text(QAccessible::Name),
             QStringLiteral("Device 001, output 1, at %1,%2").arg(128 + by.x()).arg(96 + by.y()));

    // Twice, twice as far.
    p.recording.writes.clear();
    QTest::keyClick(p.workspace(), Qt::Key(key));
    QCOMPARE(QPoint(first.left, first.top), QPoint(128, 96) + 2 * by);
    QCOMPARE(p.hex(), p.fullRefresh());

    // Nothing selected: nothing moves, nothing is sent.
    p.objects.model.deselectAllOutputs(p.objects.model.wall(0));
    p.recording.writes.clear();
    QTest::keyClick(p.workspace(), Qt::Key(key));
    QCOMPARE(QPoint(first.left, first.top), QPoint(128, 96) + 2 * by);
    QVERIFY(p.recording.writes.isEmpty());
}

void TestKeyboard::arrowKeysStopAtTheWorkspaceEdge()
{
    Program p;
    p.showPage(p.editWall());
    Monitor &corner = p.place(0, 0, {768, 0});
    Monitor &other = p.place(0, 1, {400, 300});
    p.objects.model.selectMonitor(corner);
    p.objects.model.selectMonitor(other);
    p.recording.writes.clear();
    p.workspace()->setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up}) {
        QTest::keyClick(p.workspace(), key);
        QCOMPARE(QPoint(corner.left, corner.top), QPoint(768, 0));
        QCOMPARE(QPoint(other.left, other.top), QPoint(400, 300));
    }
    QVERIFY(p.recording.writes.isEmpty());
    QTest::keyClick(p.workspace(), Qt::Key_Down);
    QCOMPARE(QPoint(corner.left, corner.top), QPoint(768, 24));
    QCOMPARE(p.hex(), p.fullRefresh());
}

void TestKeyboard::screensAreChosenWithoutAMouse()
{
    Program p;
    p.showPage(p.editWall());
    p.objects.model.createWall();
    Monitor &a = p.place(0, 3, {0, 0});
    Monitor &b = p.place(0, 7, {64, 0});
    Monitor &c = p.place(1, 2, {128, 0});
    p.objects.model.setCurrentWall(p.objects.model.wall(0));
    p.recording.writes.clear();
    p.workspace()->setFocus();

    // Page Down: the first screen in use, then the next, across devices.
    QTest::keyClick(p.workspace(), Qt::Key_PageDown);
    QVERIFY(a.selected && !b.selected && !c.selected);
    QTest::keyClick(p.workspace(), Qt::Key_PageDown);
    QVERIFY(!a.selected && b.selected);
    QVERIFY(p.recording.writes.isEmpty());
    QTest::keyClick(p.workspace(), Qt::Key_PageDown);
    QVERIFY(c.selected && !b.selected);
    QCOMPARE(p.objects.model.currentWall(), &p.objects.model.wall(1));
    // The new current device is selected on the line, as a click selects it.
    QCOMPARE(p.hex(), QByteArray("87 01 47"));
    // Round again; Page Up goes back.
    QTest::keyClick(p.workspace(), Qt::Key_PageDown);
    QVERIFY(a.selected && !c.selected);
    QTest::keyClick(p.workspace(), Qt::Key_PageUp);
    QVERIFY(c.selected && !a.selected);

    // A layout without the mouse: chosen, then moved by the arrows.
    p.recording.writes.clear();
    QTest::keyClick(p.workspace(), Qt::Key_Right);
    // One grid step: a screen width at the page's first grid.
    QCOMPARE(QPoint(c.left, c.top), QPoint(160, 0));
    QCOMPARE(p.hex(), p.fullRefresh());

    // A screen reader's press on an item chooses that screen.
    QAccessibleInterface *item = p.workspaceInterface()->child(1);
    QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Device 001, output 8, at 64,0"));
    QVERIFY(item->actionInterface());
    QVERIFY(
        item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(b.selected && !c.selected);
    QCOMPARE(p.objects.model.currentWall(), &p.objects.model.wall(0));
}

void TestKeyboard::f5Refreshes()
{
    Program p;
    auto *refresh = p.find<QPushButton>("Refresh");
    QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh configuration (F5)"));
    p.place(0, 3, {64, 48});
    p.recording.writes.clear();
    // From any page.
    p.showPage(p.window()->setUpPage());
    QTest::keyClick(p.window(), Qt::Key_F5);
    QCOMPARE(p.recording.all().size(), 175);
    QCOMPARE(p.hex(), p.fullRefresh());
}

void TestKeyboard::ctrlSSaves()
{
    Program p;
    p.place(0, 3, {64, 48});
    const QString file = p.workDir.filePath(QStringLiteral("untitled.mur"));
    QVERIFY(!QFile::exists(file));
    QTest::keyClick(p.window(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.size(), 168);
}

void TestKeyboard::ctrlQCloses()
{
    Program p;
    QSignalSpy closed(p.window(), &MainWindow::closed);
    QTest::keyClick(p.window(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!p.window()->isVisible());
    // As the close button: the settings are written.
    QCOMPARE(p.setupLines().size(), 6);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
