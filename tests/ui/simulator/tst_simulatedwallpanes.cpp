#include "core/line/frames.h"
#include "simulatedprogram.h"
#include "ui/main/mainwindow.h"
#include "ui/simulator/simulatedwallview.h"
#include "ui/simulator/simulatedwallwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

// What the "Simulated Wall" window tells a first-time user: where it
// opens, what its panes hold before anything arrives, its figures in plain
// words, its screens at a full wall, and every element named for a screen
// reader.
class TestSimulatedWallPanes : public QObject
{
    Q_OBJECT
private slots:
    void opensWhereTheWorkspaceStaysInSight_data();
    void opensWhereTheWorkspaceStaysInSight();
    void hintShowsUntilASplitterIsAddressed();
    void statusLineSaysWhatTheFiguresMean_data();
    void statusLineSaysWhatTheFiguresMean();
    void screensStayLegibleAtSixtyFourDevices();
    void cubesTableShowsEveryColumn();
    void everyElementIsNamed_data();
    void everyElementIsNamed();
};

namespace {

SimulatedWallWindow *Open(SimulatedProgram &p)
{
    p.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(p.window()))
        return nullptr;
    QTest::keyClick(p.window(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    SimulatedWallWindow *w = p.app.simulatedWallWindow();
    return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

QRect GlobalRect(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// Every splitter from 001 to `count` on the line, each with four columns.
QByteArray Splitters(int count)
{
    QByteArray bytes;
    for (int a = 0; a < count; ++a)
        bytes += Frames::SelectDevice(qint16(a)) + Frames::DeviceProperties(0x0003, 0, 0xFFFF);
    return bytes + Frames::SelectAllDevices() + Frames::Execute();
}

// Where a screen reader would meet an element without a name, or two
// shown side by side alike, as "path: what". Cells are told apart by their
// row and column. Qt's table has an interface of its own for its corner
// button, with no object behind it to name: that one is let pass.
void Check(QAccessibleInterface *item, const QString &path, QStringList &faults)
{
    const QString name = item->text(QAccessible::Name);
    const QString here = path + QLatin1Char('/') + QString::number(int(item->role()), 16)
                         + QLatin1Char(' ') + name;
    const bool corner = item->role() == QAccessible::Pane && !item->object() && item->parent()
                        && item->parent()->role() == QAccessible::Table;
    if (name.trimmed().isEmpty() && !corner) {
        const QObject *object = item->object();
        faults << here + QStringLiteral(": no name")
                      + (object ? QStringLiteral(" (%1 %2)")
                                      .arg(QLatin1StringView(object->metaObject()->className()),
                                           object->objectName())
                                : QString());
    }
    QSet<std::pair<int, QString>> seen;
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface *child = item->child(i);
        if (!child) {
            faults << here + QStringLiteral(": child %1 missing").arg(i);
            continue;
        }
        const std::pair key{int(child->role()), child->text(QAccessible::Name)};
        if (!child->state().invisible && key.first != QAccessible::Cell) {
            if (seen.contains(key))
                faults << here + QStringLiteral(": two alike: ") + key.second;
            seen.insert(key);
        }
        Check(child, here, faults);
    }
}

} // namespace

void TestSimulatedWallPanes::opensWhereTheWorkspaceStaysInSight_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::newRow("the first time") << QRect();
    // A place the operator chose wins, over the workspace or not.
    QTest::newRow("a saved place") << QRect(20, 30, 600, 400);
}

// The offscreen screen has no room beside the main window, which opens in
// its middle: the window goes where it covers the main window's tools, not
// its workspace.
void TestSimulatedWallPanes::opensWhereTheWorkspaceStaysInSight()
{
    QFETCH(QRect, saved);
    SimulatedProgram p;
    if (!saved.isNull()) {
        QSettings places(p.placesFile(), QSettings::IniFormat);
        places.setValue(QStringLiteral("SimulatedWall/geometry"), saved);
    }
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    if (!saved.isNull()) {
        QCOMPARE(w->geometry(), saved);
        return;
    }
    const QRect area = p.window()->screen()->availableGeometry();
    QVERIFY(area.contains(w->frameGeometry()));
    const QWidget *workspace = p.page()->workspace();
    const QRect seen = GlobalRect(workspace) & GlobalRect(workspace->parentWidget());
    QVERIFY(!seen.isEmpty());
    QVERIFY(!w->frameGeometry().intersects(seen));
}

// "Refresh" is the main window's own caption; the hint goes once it has
// brought a splitter on the line, and a cube alone does not take it away.
void TestSimulatedWallPanes::hintShowsUntilASplitterIsAddressed()
{
    SimulatedProgram p;
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    QLabel *hint = w->hintLabel();
    QVERIFY(hint->isVisible());
    auto *refresh = p.find<QPushButton>(QStringLiteral("Refresh"));
    QVERIFY(refresh);
    QVERIFY(hint->text().contains(QLatin1Char('"') + refresh->text() + QLatin1Char('"')));

    p.simulation.wall.receive(QByteArray("\x02"
                                         "00PON\x03"),
                              4800);
    QCOMPARE(w->cubeTable()->rowCount(), 1);
    QVERIFY(hint->isVisible());

    QTest::mouseClick(refresh, Qt::LeftButton);
    p.drain();
    QVERIFY(!hint->isVisible());
    QVERIFY(!w->view()->screens().empty());

    // The wall switched off and on: the pane is empty again.
    p.simulation.wall.reset();
    QVERIFY(hint->isVisible());
}

void TestSimulatedWallPanes::statusLineSaysWhatTheFiguresMean_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("line");
    const QString start = QStringLiteral("The simulated line is closed.");
    QTest::newRow("nothing yet") << QByteArray() << 9600
                                 << start
                                        + QStringLiteral(
                                            " Frames carried out by the splitters and cubes: 0.");
    QTest::newRow("splitter frames at the cubes' rate")
        << QByteArray(Frames::SelectAllDevices() + Frames::Execute()) << 4800
        << start
               + QStringLiteral(" Frames carried out by the splitters and cubes: 0. 4 bytes went"
                                " out at a rate their devices do not listen at (splitters 9600"
                                " baud, cubes 4800 baud): real splitters and cubes would ignore"
                                " them.");
    QTest::newRow("bytes no device reads")
        << QByteArray::fromHex("81 41 ff 3f") << 9600
        << start
               + QStringLiteral(" Frames carried out by the splitters and cubes: 1. 2 bytes made"
                                " no frame that a splitter or cube could read, so no device would"
                                " act on them (the last: unknown opcode 0xff with 0 data bytes).");
    QTest::newRow("a keypad code")
        << QByteArray("5") << 9600
        << start
               + QStringLiteral(" Frames carried out by the splitters and cubes: 0. 1 code for the"
                                " remote-control keypad went out: no monitor on this wall takes"
                                " it.");
}

void TestSimulatedWallPanes::statusLineSaysWhatTheFiguresMean()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, baud);
    QFETCH(QString, line);
    Simulation simulation;
    SimulatedWallWindow w(simulation);
    simulation.wall.receive(bytes, baud);
    QCOMPARE(w.lineLabel()->text(), line);
}

// 64 splitters of sixteen screens: each screen keeps its size and can be
// scrolled into sight, at the window's first size and at its least.
void TestSimulatedWallPanes::screensStayLegibleAtSixtyFourDevices()
{
    Simulation simulation;
    SimulatedWallWindow w(simulation);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    simulation.wall.receive(Splitters(64), 9600);
    SimulatedWallView *view = w.view();
    const std::vector<SimulatedWallView::Screen> screens = view->screens();
    QCOMPARE(int(screens.size()), 64 * 16);
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("SimulatedScreens"));
    QVERIFY(scroll);
    for (const QSize size : {w.size(), w.minimumSizeHint()}) {
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        for (const SimulatedWallView::Screen &s :
             {screens.front(), screens[16 * 33 + 3], screens.back()}) {
            const QRect r = view->screenRect(s);
            QVERIFY(r.width() >= 48 && r.height() >= 36);
            scroll->ensureVisible(r.center().x(), r.center().y(), r.width(), r.height());
            const QRect shown(view->mapTo(scroll->viewport(), r.topLeft()), r.size());
            QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(view->screenName(s)));
        }
    }
}

void TestSimulatedWallPanes::everyElementIsNamed_data()
{
    QTest::addColumn<int>("splitters");
    QTest::addColumn<bool>("cube");
    QTest::newRow("before anything arrives") << 0 << false;
    QTest::newRow("two splitters and a cube") << 2 << true;
    // Scroll bars shown.
    QTest::newRow("64 splitters") << 64 << false;
}

// At the window's first size every heading of the cubes table shows whole,
// and so do its columns, before and after a cube arrives.
void TestSimulatedWallPanes::cubesTableShowsEveryColumn()
{
    Simulation simulation;
    SimulatedWallWindow w(simulation);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget *table = w.cubeTable();
    QHeaderView *header = table->horizontalHeader();
    for (const QByteArray &command : {QByteArray(), QByteArray("\x02"
                                                               "00PON\x03")}) {
        simulation.wall.receive(command, 4800);
        QTRY_VERIFY(header->length() <= table->viewport()->width());
        for (int column = 0; column < header->count(); ++column) {
            const QString heading = table->horizontalHeaderItem(column)->text();
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(heading));
        }
    }
}

// Inside the window: every container, control and screen has a name, and
// no two siblings are alike.
void TestSimulatedWallPanes::everyElementIsNamed()
{
    QFETCH(int, splitters);
    QFETCH(bool, cube);
    SimulatedProgram p;
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    if (splitters > 0)
        p.simulation.wall.receive(Splitters(splitters), 9600);
    if (cube)
        p.simulation.wall.receive(QByteArray("\x02"
                                             "00PON\x03"),
                                  4800);
    if (splitters == 64) {
        auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("SimulatedScreens"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    }
    QStringList faults;
    Check(QAccessible::queryAccessibleInterface(w), QString(), faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSimulatedWallPanes)
#include "tst_simulatedwallpanes.moc"
