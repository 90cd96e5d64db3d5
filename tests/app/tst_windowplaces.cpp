/*
 * Starts the program inside the test and checks that the Edit Wall page follows the main window's
 * size and that windows reopen where they were left. For the layout, a table of control names and
 * edges is turned into distances before a resize, and the same distances are expected after it.
 * For the places, state passes from one program to the next only through an ini file, written
 * either by an earlier program or by the test itself. That file has to be named and filled before
 * start(), since the main window's place is checked straight after it.
 */
#include "app/application.h"
#include "support/programfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"
#include "ui/wall/workspaceview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// Which edges of the Edit Wall page a control keeps its distance from.
enum class Edge { TopLeft, TopRight, BottomLeft, BottomRight };

const std::map<QString, Edge> &EditWallControls()
{
    static const std::map<QString, Edge> controls{
        {QStringLiteral("GetMonitor"), Edge::TopRight},
        {QStringLiteral("GetWall"), Edge::TopRight},
        {QStringLiteral("Refresh"), Edge::TopRight},
        {QStringLiteral("imgbtn12"), Edge::TopRight},
        {QStringLiteral("BitBtn1"), Edge::TopRight},
        {QStringLiteral("BitBtn11"), Edge::TopRight},
        {QStringLiteral("Label1"), Edge::TopRight},
        {QStringLiteral("ScrollBar1"), Edge::TopRight},
        {QStringLiteral("DeviceListGroup"), Edge::BottomLeft},
        {QStringLiteral("GroupBox1"), Edge::BottomLeft},
        {QStringLiteral("modesel"), Edge::BottomRight},
        {QStringLiteral("manual"), Edge::BottomRight},
    };
    return controls;
}

// Looks at direct children only, so a control of the same name nested inside a group box is not
// taken for the page's own. The result is null when there is none; the tests verify it once before
// they use the geometry.
QWidget *Child(const QWidget *parent, const QString &name)
{
    return parent->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// A control's distance from the page's edges it follows.
QPoint Distance(const QWidget *page, const QWidget *control, Edge edge)
{
    const QRect r = control->geometry();
    const bool right = edge == Edge::TopRight || edge == Edge::BottomRight;
    const bool bottom = edge == Edge::BottomLeft || edge == Edge::BottomRight;
    // The followed edge decides which side is measured, always to the control's left or top. With
    // TopRight on a page 630 wide, a control at x 540 gives 90; widen the page by 62 and it must
    // stand at 602 to give 90 again.
    return {right ? page->width() - r.left() : r.left(),
            bottom ? page->height() - r.top() : r.top()};
}

// Where the main window's frame opens without a saved place.
QPoint CentredOnPrimary()
{
    // The centre of a 638 by 430 rectangle at the origin is (318, 214) in whole pixels, and that
    // is subtracted from the centre of the available area. Halving the size instead would give 319
    // and 215, one pixel off.
    return QGuiApplication::primaryScreen()->availableGeometry().center()
           - QRect(QPoint(), QSize(638, 430)).center();
}

} // namespace

class TestWindowPlaces : public QObject
{
    Q_OBJECT
private slots:
    void workspaceTakesTheGrowth_data();
    void workspaceTakesTheGrowth();
    void noSmallerThanItsDefault();
    void placesComeBackAtTheNextStart();
    void placesOffEveryScreenAreIgnored();
};

void TestWindowPlaces::workspaceTakesTheGrowth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default") << QSize(638, 430);
    QTest::newRow("a little larger") << QSize(700, 500);
    QTest::newRow("large") << QSize(1200, 900);
    // Growth on one axis alone: the height must stay put while the width gains 262.
    QTest::newRow("only wider") << QSize(900, 430);
}

void TestWindowPlaces::workspaceTakesTheGrowth()
{
    QFETCH(QSize, size);
    ProgramFixture p;
    p.start(true);
    MainWindow *w = p.window();
    EditWallPage *page = w->editWallPage();
    // The page has to be the current one while it is measured, as a hidden page has an empty
    // visibleRegion().
    w->notebook()->setCurrentWidget(page);
    QCOMPARE(w->size(), QSize(638, 430));
    QVERIFY(QTest::qWaitForWindowExposed(w));

    QScrollArea *scroll = page->scrollBox();
    QCOMPARE(scroll->geometry(), QRect(8, 8, 521, 297));
    const QSize viewport = scroll->viewport()->size();
    std::map<QString, QRect> placed;
    std::map<QString, QPoint> distances;
    // Sizes and distances are recorded by name before the resize, so that the loop after it
    // compares the same control with itself.
    for (const auto &[name, edge] : EditWallControls()) {
        QWidget *control = Child(page, name);
        QVERIFY2(control, qPrintable(name));
        placed[name] = control->geometry();
        distances[name] = Distance(page, control, edge);
    }
    QWidget *status = w->findChild<QWidget *>(QStringLiteral("LineStatus"));
    QVERIFY(status);
    // Mapped to the window because the status line need not be the window's direct child; its own
    // x would be relative to its parent.
    const int statusFromRight = w->width() - status->mapTo(w, QPoint()).x();
    QWidget *setUp = w->setUpPage();
    QWidget *portNames = Child(setUp, QStringLiteral("PortNames"));
    QVERIFY(portNames);
    const QRect portNamesPlace = portNames->geometry();

    w->resize(size);
    QCOMPARE(w->size(), size);
    // For 700 by 500 this is 62 by 70, so the scroll box is expected at 583 by 367 with its corner
    // still at (8, 8).
    const QSize extra = size - QSize(638, 430);
    QCOMPARE(w->notebook()->geometry(), w->rect());
    QCOMPARE(page->size(), w->notebook()->currentWidget()->size());
    QCOMPARE(scroll->geometry(), QRect(8, 8, 521 + extra.width(), 297 + extra.height()));
    for (const auto &[name, edge] : EditWallControls()) {
        QWidget *control = Child(page, name);
        QCOMPARE(control->size(), placed[name].size());
        QCOMPARE(Distance(page, control, edge), distances[name]);
    }
    QCOMPARE(w->width() - status->mapTo(w, QPoint()).x(), statusFromRight);

    // While the workspace does not fit, its view grows by what the window
    // grew; once it fits, all of it is in sight. (The scroll area shows or
    // hides its bars in a posted call.)
    QCoreApplication::sendPostedEvents();
    const QSize workspace = page->workspace()->size();
    // Both axes must still be too small. As soon as one fits, its scroll bar may go and the
    // viewport gains the bar's thickness on top of the window's growth.
    if (viewport.width() + extra.width() < workspace.width()
        && viewport.height() + extra.height() < workspace.height()) {
        QCOMPARE(scroll->viewport()->size(), viewport + extra);
    }
    if (size == QSize(1200, 900)) {
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(page->workspace()->visibleRegion().boundingRect(), QRect(QPoint(), workspace));
    }

    // The other pages keep their controls where they are.
    w->notebook()->setCurrentWidget(setUp);
    QCOMPARE(portNames->geometry(), portNamesPlace);

    // Back at its default size everything is where it was.
    w->resize(638, 430);
    // Checked while the set-up page is current, so the hidden Edit Wall page has to follow the
    // resize as well.
    QCOMPARE(scroll->geometry(), QRect(8, 8, 521, 297));
    for (const auto &[name, edge] : EditWallControls())
        QCOMPARE(Child(page, name)->geometry(), placed[name]);
}

void TestWindowPlaces::noSmallerThanItsDefault()
{
    ProgramFixture p;
    p.start();
    // Smaller on both axes, so that each minimum is put to the test.
    p.window()->resize(500, 300);
    QCOMPARE(p.window()->size(), QSize(638, 430));
    QCOMPARE(p.window()->editWallPage()->scrollBox()->geometry(), QRect(8, 8, 521, 297));
}

// Each window is found where it was last: the wall size dialog, kept when
// it closed, and the window and the patch save dialog, open when the
// program ended by a signal, which closes no window.
void TestWindowPlaces::placesComeBackAtTheNextStart()
{
    // Declared before both programs and therefore destroyed after them: the directory outlives
    // every use of the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("places.ini"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect window(screen.topLeft() + QPoint(20, 30), QSize(700, 500));

    ProgramFixture first;
    first.app.setWindowPlacesFile(file);
    first.start();
    first.window()->setGeometry(window);
    QCOMPARE(first.window()->geometry(), window);

    WallSizeDialog *dialog = first.app.wallSizeDialog();
    dialog->show();
    dialog->move(screen.topLeft() + QPoint(300, 200));
    // Taken while the dialog is still open, as this is the place that closing must keep.
    const QRect wallSize = dialog->geometry();
    dialog->close();
    // Moved while hidden: not where the operator left it.
    dialog->move(screen.topLeft() + QPoint(10, 10));

    first.window()->showPatchSave();
    QDialog *patch = first.window()->findChild<QDialog *>(QStringLiteral("Tpdialog"));
    QVERIFY(patch && patch->isVisible());
    patch->move(screen.topLeft() + QPoint(150, 120));
    const QRect patchSave = patch->geometry();
    // The first program object still exists when the second starts, so the places have to be in
    // the file by then and cannot wait for its destructor.
    first.window()->closeProgram(MainWindow::Closing::Unattended);

    ProgramFixture second;
    second.app.setWindowPlacesFile(file);
    second.start();
    QCOMPARE(second.window()->geometry(), window);
    QCOMPARE(second.window()->editWallPage()->scrollBox()->size(),
             QSize(521 + 700 - 638, 297 + 500 - 430));
    WallSizeDialog *again = second.app.wallSizeDialog();
    // Compared before and after show(), because showing the dialog must not move it from the
    // restored place.
    QCOMPARE(again->geometry(), wallSize);
    again->show();
    QCOMPARE(again->geometry(), wallSize);
    second.window()->showPatchSave();
    QCOMPARE(second.window()->findChild<QDialog *>(QStringLiteral("Tpdialog"))->geometry(),
             patchSave);
}

void TestWindowPlaces::placesOffEveryScreenAreIgnored()
{
    // Where the dialog opens without a saved place.
    QRect dialogDefault;
    {
        // The block ends this program before the next one is built; only the measured rectangle
        // leaves it.
        ProgramFixture fresh;
        fresh.start();
        QCOMPARE(fresh.window()->pos(), CentredOnPrimary());
        WallSizeDialog *dialog = fresh.app.wallSizeDialog();
        dialog->show();
        dialogDefault = dialog->geometry();
    }

    QRect beyond;
    for (const QScreen *screen : QGuiApplication::screens())
        beyond |= screen->geometry();
    // Past the right and bottom of all screens together. With a single 800 by 600 screen at the
    // origin, bottomRight() is (799, 599) and this point is (899, 699).
    const QPoint off = beyond.bottomRight() + QPoint(100, 100);

    ProgramFixture p;
    {
        // The inner block matters: QSettings writes its pending values at the latest when it is
        // destroyed, which must happen before start().
        QSettings places(p.placesFile(), QSettings::IniFormat);
        places.setValue(QStringLiteral("TForm2/geometry"), QRect(off, QSize(700, 500)));
        places.setValue(QStringLiteral("TWDialog/geometry"), QRect(off, QSize(217, 241)));
    }
    p.start();
    QCOMPARE(p.window()->pos(), CentredOnPrimary());
    // The saved 700 by 500 is dropped along with the position, so an unusable place is ignored as
    // a whole.
    QCOMPARE(p.window()->size(), QSize(638, 430));
    WallSizeDialog *dialog = p.app.wallSizeDialog();
    dialog->show();
    QCOMPARE(dialog->geometry(), dialogDefault);
}

QTEST_MAIN(TestWindowPlaces)
#include "tst_windowplaces.moc"
