#include "core/display/cubeprotocol.h"
#include "core/line/frames.h"
#include "simulatedprogram.h"
#include "ui/display/cubecontroller.h"
#include "ui/main/mainwindow.h"
#include "ui/main/portsdialog.h"
#include "ui/main/setuppage.h"
#include "ui/simulator/simulatedwallview.h"
#include "ui/simulator/simulatedwallwindow.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

// The "Simulated Wall" window of the real program: its screens through the
// accessibility tree and in pixels, and its table of cubes.
class TestSimulatedWallWindow : public QObject
{
    Q_OBJECT
private slots:
    void shortcutOpensTheWindowOnTheStateSoFar();
    void screensAreNamedByTheirCrops();
    void aWrongByteShowsAsAWrongPicture();
    void descriptionsTellWhatWaitsAndWhatIsStored();
    void cubesFromTheCubeController();
    void portNamesGivesAPortToTheSimulatedWall();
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

QStringList ScreenNames(SimulatedWallView *view)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QStringList names;
    if (!list)
        return names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

// The colour a screen shows at its pixel (x, y), and the colour of the test
// picture where the splitter's crop puts that pixel.
struct Sample
{
    QRgb shown;
    QRgb picture;
};

Sample SampleAt(SimulatedWallView *view, const SplitterSettings &s, int lines, int address,
                int output, QPoint at)
{
    const QRect screen = view->screenRect({address, output});
    const QImage shown = view->grab(screen).toImage();
    const QImage picture = SimulatedWallView::testPicture(address);
    const QRectF crop = s.crop(output, lines);
    const QPointF into(crop.x() + (at.x() + 0.5) / screen.width() * crop.width(),
                       crop.y() + (at.y() + 0.5) / screen.height() * crop.height());
    return {shown.pixel(at),
            picture.pixel(int(into.x() * picture.width()), int(into.y() * picture.height()))};
}

} // namespace

void TestSimulatedWallWindow::shortcutOpensTheWindowOnTheStateSoFar()
{
    SimulatedProgram p;
    QVERIFY(!p.app.simulatedWallWindow());
    p.app.wallSizeDialog()->rowsBar()->setValue(1);
    p.app.wallSizeDialog()->colsBar()->setValue(2);
    p.drag(p.find<QPushButton>(QStringLiteral("GetWall")), {4, 4}, {4, 4});
    p.drain();
    // Made at the first opening, it shows what the wall took before.
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Simulated Wall"));
    QVERIFY(w->isVisible());
    QCOMPARE(ScreenNames(w->view()).size(), 8);
    QVERIFY(w->lineLabel()->text().startsWith(QStringLiteral("COM1 at 9600 baud.")));
    w->close();
    QCOMPARE(Open(p), w);
    // The SetUp page's button shows the same window again.
    w->close();
    MainWindow *window = p.window();
    window->notebook()->setCurrentWidget(window->setUpPage());
    auto *button = window->setUpPage()->findChild<QPushButton *>(QStringLiteral("SimulatedWall"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Simulated Wall..."));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(p.app.simulatedWallWindow(), w);
}

void TestSimulatedWallWindow::screensAreNamedByTheirCrops()
{
    SimulatedProgram p;
    p.app.wallSizeDialog()->rowsBar()->setValue(2);
    p.app.wallSizeDialog()->colsBar()->setValue(2);
    p.drag(p.find<QPushButton>(QStringLiteral("GetWall")), {4, 4}, {4, 4});
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    // Before the line has carried the refresh, no splitter has heard of it.
    QCOMPARE(ScreenNames(w->view()), QStringList());
    p.drain();
    const QStringList names = ScreenNames(w->view());
    // Two columns of four rows; the block has two rows, and the second
    // row's 279 lines go out as 278.
    QCOMPARE(names,
             (QStringList{
                 QStringLiteral("Splitter 001, output 1, crop x 0\u201350 %, y 0\u201350 %"),
                 QStringLiteral("Splitter 001, output 2, crop x 50\u2013100 %, y 0\u201350 %"),
                 QStringLiteral("Splitter 001, output 5, crop x 0\u201350 %, y 49.8\u201399.8 %"),
                 QStringLiteral("Splitter 001, output 6, crop x 50\u2013100 %, y 49.8\u201399.8 %"),
                 QStringLiteral("Splitter 001, output 9, crop x 0\u2013100 %, y 0\u2013100 %"),
                 QStringLiteral("Splitter 001, output 10, crop x 0\u2013100 %, y 0\u2013100 %"),
                 QStringLiteral("Splitter 001, output 13, crop x 0\u2013100 %, y 0\u2013100 %"),
                 QStringLiteral("Splitter 001, output 14, crop x 0\u2013100 %, y 0\u2013100 %"),
             }));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->view());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->child(3)->role(), QAccessible::ListItem);
    QCOMPARE(list->indexOfChild(list->child(3)), 3);
    const QRect r = list->child(3)->rect();
    QCOMPARE(list->childAt(r.center().x(), r.center().y()), list->child(3));

    // "Freeze" and the colour wash on output 2 are in the names.
    p.objects.model.wall(0).output(1).colorFlag = true;
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("DevColor")), Qt::LeftButton);
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("DevFrz")), Qt::LeftButton);
    p.drain();
    QCOMPARE(ScreenNames(w->view()).value(1),
             QStringLiteral("Splitter 001, output 2, colour wash #0000f8, frozen"));
}

void TestSimulatedWallWindow::aWrongByteShowsAsAWrongPicture()
{
    SimulatedProgram p;
    p.app.wallSizeDialog()->rowsBar()->setValue(2);
    p.app.wallSizeDialog()->colsBar()->setValue(2);
    p.drag(p.find<QPushButton>(QStringLiteral("GetWall")), {4, 4}, {4, 4});
    p.drain();
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    const int lines = p.wall().verticalLines();
    // Well inside a cell of the picture, clear of its number.
    const QPoint at(17, 14);
    Sample s = SampleAt(w->view(), p.wall().splitter(0)->shown, lines, 0, 0, at);
    QCOMPARE(QColor(s.shown).name(), QColor(s.picture).name());
    const QRgb right = s.shown;

    // One data byte wrong on the line: output 1 starts at 0x80 / 512 of
    // the width instead of 0.
    p.simulation.wall.receive(QByteArray::fromHex("8700 47 a0 80 10 60 8141"), 9600);
    QCOMPARE(ScreenNames(w->view()).value(0),
             QStringLiteral("Splitter 001, output 1, crop x 25\u201375 %, y 0\u201350 %"));
    s = SampleAt(w->view(), p.wall().splitter(0)->shown, lines, 0, 0, at);
    QCOMPARE(QColor(s.shown).name(), QColor(s.picture).name());
    QVERIFY(s.shown != right);
}

void TestSimulatedWallWindow::descriptionsTellWhatWaitsAndWhatIsStored()
{
    SimulatedProgram p;
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    SimulatedWall &wall = p.simulation.wall;
    wall.receive(Frames::SelectDevice(1) + Frames::DeviceProperties(0x0021, 0xF800, 0xFFFF)
                     + Frames::Execute() + Frames::StoreMemory(2) + Frames::OutputHPos(0, 0, 9),
                 9600);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->view());
    QCOMPARE(list->childCount(), 8);
    QCOMPARE(list->child(7)->text(QAccessible::Description),
             QStringLiteral("Splitter 002; RGB input; 2 columns; values wait for an execute;"
                            " memories 3 stored"));
    wall.receive(Frames::Recall(20) + Frames::Execute(), 9600);
    QCOMPARE(list->child(0)->text(QAccessible::Description),
             QStringLiteral("Splitter 002; RGB input; 2 columns; last recall 20; memories 3 stored;"
                            " memory 5 is empty"));
}

// The cube window puts the line at the cubes' 4800 baud (on its rate
// list here, as its activation does); its "Power On" reaches cube 00,
// which the table shows when the window is first opened.
void TestSimulatedWallWindow::cubesFromTheCubeController()
{
    SimulatedProgram p;
    CubeController *cubes = p.app.cubeController();
    cubes->show();
    QVERIFY(QTest::qWaitForWindowExposed(cubes));
    auto *rate = cubes->findChild<QComboBox *>(QStringLiteral("Baud_Rate"));
    QVERIFY(rate);
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Down);
    QTest::keyClick(rate, Qt::Key_Up);
    QCOMPARE(rate->currentText(), QStringLiteral("4800"));
    p.drain();
    QCOMPARE(p.simulation.line.baud(), 4800);
    cubes->findChild<QPushButton *>(QStringLiteral("powon"))->click();
    p.drain();
    cubes->close();
    SimulatedWallWindow *w = Open(p);
    QVERIFY(w);
    QCOMPARE(w->cubeTable()->rowCount(), 1);
    QCOMPARE(w->cubeTable()->item(0, 0)->text(), QStringLiteral("00"));
    QCOMPARE(w->cubeTable()->item(0, 1)->text(), QStringLiteral("On"));
    QCOMPARE(w->cubeTable()->item(0, 7)->text(), QStringLiteral("PON"));
    QVERIFY(w->lineLabel()->text().startsWith(QStringLiteral("COM1 at 4800 baud.")));
}

// "Simulated wall" chosen for COM2 in "Port Names...": the ports file
// keeps it, and COM2 chosen on the SetUp page opens the simulated line;
// COM3 still opens its device.
void TestSimulatedWallWindow::portNamesGivesAPortToTheSimulatedWall()
{
    SimulatedProgram p;
    p.window()->notebook()->setCurrentWidget(p.window()->setUpPage());
    QTest::mouseClick(p.window()->setUpPage()->portNamesButton(), Qt::LeftButton);
    auto *dialog = p.window()->setUpPage()->findChild<PortsDialog *>(QStringLiteral("PortsDialog"));
    QVERIFY(dialog);
    // The corner beside the tabs says where the bytes go, on every page.
    auto *status = p.find<QLabel>("LineStatus");
    QVERIFY(status && status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Simulated wall"));
    // COM1 goes to the simulated wall for this run, whatever it is mapped to.
    QVERIFY(dialog->inUseNote(1));
    QCOMPARE(dialog->inUseNote(1)->text(),
             QStringLiteral("In use: Simulated wall, simulated for this run (--simulate)"));
    QComboBox *com2 = dialog->field(2);
    const int item = com2->findText(QStringLiteral("Simulated wall"));
    QVERIFY(item > 0);
    com2->setCurrentIndex(item);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QFile ports(PortMap::Path());
    QVERIFY(ports.open(QIODevice::ReadOnly));
    QCOMPARE(ports.readAll(), QByteArray("COM2 simulated\n"));

    RadioGroup *serial = p.window()->setUpPage()->portChoice();
    QVERIFY2(serial->item(1)->toolTip().startsWith(QStringLiteral("COM2: Simulated wall")),
             qPrintable(serial->item(1)->toolTip()));
    QTest::mouseClick(serial->item(1), Qt::LeftButton, {}, {4, 4});
    p.drain();
    QCOMPARE(p.simulation.line.comNumber(), 2);
    QCOMPARE(p.objects.link.currentPort, quint8(2));
    QTest::mouseClick(serial->item(2), Qt::LeftButton, {}, {4, 4});
    p.drain();
    QVERIFY(!p.simulation.line.isOpen());
    QCOMPARE(p.device.openPort, 3);
    QVERIFY(p.boxes.asked.isEmpty());
}

QTEST_MAIN(TestSimulatedWallWindow)
#include "tst_simulatedwallwindow.moc"
