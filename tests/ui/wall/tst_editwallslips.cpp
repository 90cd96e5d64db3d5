#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/line/frames.h"
#include "support/editwallfixture.h"
#include "ui/adjust/monitordialog.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"
#include "ui/wall/workspaceview.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// What an operator's slip does on the Edit Wall page: a second button in
// the middle of a gesture, a drop at the workspace's edge, the property
// and popup paths that must not reach the wrong devices. The real main
// window, driven by mouse events over a recording line.
// Made first, so that the program starts in it.
struct InTemporaryDirectory
{
    QTemporaryDir dir;
    bool inDir = QDir::setCurrent(dir.path());
};

struct Program : InTemporaryDirectory, EditWallFixture
{
    // One screen of device 001 placed from GetMonitor with its corner at `at`.
    Monitor &placeScreen(QPoint at)
    {
        const int output = FirstFreeOutput(objects.model.wall(0));
        drag(find<QPushButton>("GetMonitor"), {1, 1}, at + QPoint(1, 1));
        return objects.model.wall(0).output(output);
    }
    void placeDevices(int count)
    {
        auto *getWall = find<QPushButton>("GetWall");
        for (int i = 0; i < count; ++i)
            drag(getWall, {4, 4}, {4 + 150 * i, 4});
        QCOMPARE(objects.model.count(), count);
    }
    bool anyPopupUp() const
    {
        return page()->monpopup()->isVisible() || page()->paintpopup()->isVisible()
               || page()->devpopup()->isVisible();
    }
    void rightClickOnWorkspace(QPoint ws) const
    {
        QTest::mousePress(workspace(), Qt::RightButton, {}, ws);
        QTest::mouseRelease(workspace(), Qt::RightButton, {}, ws);
    }
    void rightClickOnDevice(int number) const
    {
        QTest::mouseClick(
            find<QLabel>(QStringLiteral("Device%1").arg(number, 3, 10, QLatin1Char('0'))),
            Qt::RightButton, {}, {10, 8});
    }
    MonitorDialog *monitorDialog() const
    {
        return window()->findChild<MonitorDialog *>(QStringLiteral("TMonDialog"));
    }
};

namespace {

// Every screen in use lies wholly on the 800x600 workspace.
bool allInside(const WallModel &model)
{
    for (const auto &wall : model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall->output(n);
            if (m.inUse && !QRect(0, 0, 800, 600).contains(QRect(m.left, m.top, m.width, m.height)))
                return false;
        }
    }
    return true;
}

} // namespace

class TestEditWallSlips : public QObject
{
    Q_OBJECT
private slots:
    void otherButtonDuringAGesture_data();
    void otherButtonDuringAGesture();
    void rightClickAloneStillOpensPopups();
    void dropsStayOnTheWorkspace_data();
    void dropsStayOnTheWorkspace();
    void washColourOfOneDeviceIsSelectedFirst();
    void removeDeviceOfferedOnlyBeyondTheFirst();
    void monitorDialogLetsGoOfAClearedMonitor();
    void monitorDialogShowsALoadedMonitor();
    void moveWallCaptionFits();
};

// A right press and release in the middle of a left gesture open nothing
// and change nothing; the left release ends the gesture as usual, and the
// next rectangle works.
void TestEditWallSlips::otherButtonDuringAGesture_data()
{
    QTest::addColumn<bool>("geom");
    QTest::addColumn<bool>("onMonitor");
    QTest::newRow("monitor drag") << false << true;
    QTest::newRow("rectangle on the workspace") << false << false;
    QTest::newRow("rectangle from a monitor") << true << true;
}

void TestEditWallSlips::otherButtonDuringAGesture()
{
    QFETCH(bool, geom);
    QFETCH(bool, onMonitor);
    Program p;
    Monitor &screen = p.placeScreen({64, 48});
    Monitor &other = p.placeScreen({160, 120});
    if (geom)
        p.find<RadioGroup>("modesel")->setItemIndex(1);
    p.recording.writes.clear();

    const QPoint start = onMonitor ? QPoint(70, 50) : QPoint(300, 200);
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, start);
    QTest::mouseMove(p.workspace(), start + QPoint(30, 20));
    // The right button over the other screen, pressed and released.
    QTest::mousePress(p.workspace(), Qt::RightButton, {}, {165, 125});
    QTest::mouseRelease(p.workspace(), Qt::RightButton, {}, {165, 125});
    QVERIFY(!p.anyPopupUp());
    QVERIFY(p.recording.writes.isEmpty());
    QCOMPARE(QPoint(other.left, other.top), QPoint(160, 120));

    const QPoint end = start + QPoint(100, 72);
    QTest::mouseMove(p.workspace(), end);
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, end);
    QVERIFY(!p.anyPopupUp());
    QCOMPARE(p.objects.model.count(), 1);
    // The gesture ended once, with the layout.
    QCOMPARE(p.recording.all().size(), 175);
    QVERIFY(!p.page()->editor().dragging());
    QVERIFY(!p.page()->editor().drawingOnWorkspace());
    if (onMonitor && !geom)
        QCOMPARE(QPoint(screen.left, screen.top), QPoint(160, 120));
    else
        QCOMPARE(QPoint(screen.left, screen.top), QPoint(64, 48));

    // A rectangle afterwards still assigns the geometry and sends.
    p.find<RadioGroup>("modesel")->setItemIndex(0);
    p.recording.writes.clear();
    QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {2, 2});
    QTest::mouseMove(p.workspace(), {300, 250});
    QTest::mouseMove(p.workspace(), {320, 264});
    QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {320, 264});
    QCOMPARE(p.recording.all().size(), 175);
    QVERIFY(!p.page()->editor().drawingOnWorkspace());
}

// Without a gesture the right button still opens the popups.
void TestEditWallSlips::rightClickAloneStillOpensPopups()
{
    Program p;
    p.placeScreen({64, 48});
    p.rightClickOnWorkspace({70, 50});
    QTRY_VERIFY(p.page()->monpopup()->isVisible());
    p.page()->monpopup()->hide();
    p.rightClickOnWorkspace({400, 300});
    QTRY_VERIFY(p.page()->paintpopup()->isVisible());
    p.page()->paintpopup()->hide();
}

// Dropped at or beyond the far edge, the screens stop at it.
void TestEditWallSlips::dropsStayOnTheWorkspace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("corner"); // where the first screen lands
    // Released at (799, 599) one pixel from where the button was pressed:
    // the grid puts the corner at (800, 600), beyond the last monitor place.
    QTest::newRow("GetMonitor at (799, 599)")
        << "GetMonitor" << QPoint(799, 599) << QPoint(768, 576);
    QTest::newRow("GetMonitor at (790, 400)")
        << "GetMonitor" << QPoint(790, 400) << QPoint(768, 408);
    QTest::newRow("GetWall 4x4 at (780, 590)") << "GetWall" << QPoint(780, 590) << QPoint(672, 504);
    QTest::newRow("GetWall 4x4 at (700, 400)") << "GetWall" << QPoint(700, 400) << QPoint(672, 408);
    QTest::newRow("monitor moved to (799, 599)")
        << "monitor" << QPoint(799, 599) << QPoint(768, 576);
}

void TestEditWallSlips::dropsStayOnTheWorkspace()
{
    QFETCH(QString, source);
    QFETCH(QPoint, to);
    QFETCH(QPoint, corner);
    Program p;
    // The scroll box shows the far corner, so the edge can be reached.
    QScrollArea *box = p.page()->scrollBox();
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const Device &wall = p.objects.model.wall(0);
    if (source == QLatin1String("monitor")) {
        p.placeScreen({544, 432});
        p.recording.writes.clear();
        QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {545, 433});
        QTest::mouseMove(p.workspace(), {700, 500});
        QTest::mouseMove(p.workspace(), to);
        QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, to);
    } else {
        auto *button = p.find<QPushButton>(source);
        p.drag(button, {1, 1}, to);
    }
    QCOMPARE(QPoint(wall.output(0).left, wall.output(0).top), corner);
    QVERIFY(allInside(p.objects.model));
    QCOMPARE(p.workspace()->monitorAt(corner + QPoint(2, 2)), &wall.output(0));
    // The layout sent is the one shown.
    QCOMPARE(p.recording.all().right(4).toHex(' '), QByteArray("86 46 81 41"));
}

// With "Global Device Properties" cleared, a wash colour goes to the
// current device alone: its select frame comes first.
void TestEditWallSlips::washColourOfOneDeviceIsSelectedFirst()
{
    Program p;
    p.placeDevices(2);
    p.find<QCheckBox>("CheckBox2")->setChecked(false);
    p.recording.writes.clear();
    p.colors.answers = {qRgb(255, 255, 255)};
    QTest::mousePress(p.find<QWidget>("Color"), Qt::LeftButton);
    QCOMPARE(p.objects.model.wall(1).washColor, quint16(0xFFFF));
    QCOMPARE(p.objects.model.wall(0).washColor, quint16(0xF800));
    // Select 002, its properties, execute.
    QCOMPARE(p.recording.writes.size(), 3);
    QCOMPARE(p.recording.writes.first(), QByteArray::fromHex("870147"));
    const Device &second = p.objects.model.wall(1);
    QCOMPARE(p.recording.writes[1],
             Frames::DeviceProperties(second.properties, 0xFFFF, Frames::OutputMask(second)));
    QCOMPARE(p.recording.writes.last(), QByteArray::fromHex("8141"));
}

// The first device stays for the life of the program: its popup does not
// offer the removal; the others' do.
void TestEditWallSlips::removeDeviceOfferedOnlyBeyondTheFirst()
{
    Program p;
    p.placeDevices(2);
    QAction *remove = p.page()->devpopup()->findChild<QAction *>(QStringLiteral("RemoveDevice1"));
    QVERIFY(remove);

    p.rightClickOnDevice(1);
    QTRY_VERIFY(p.page()->devpopup()->isVisible());
    QVERIFY(!remove->isEnabled());
    p.page()->devpopup()->hide();

    p.rightClickOnDevice(2);
    QTRY_VERIFY(p.page()->devpopup()->isVisible());
    QVERIFY(remove->isEnabled());
    p.page()->devpopup()->hide();

    p.rightClickOnDevice(1);
    QTRY_VERIFY(p.page()->devpopup()->isVisible());
    QVERIFY(!remove->isEnabled());
    p.page()->devpopup()->hide();
}

// "Clear Workspace" takes the monitor of device 001 out of use: its
// dialog goes with it.
void TestEditWallSlips::monitorDialogLetsGoOfAClearedMonitor()
{
    Program p;
    p.placeScreen({64, 48});
    p.rightClickOnWorkspace({70, 50});
    QTRY_VERIFY(p.page()->monpopup()->isVisible());
    p.page()->monpopup()->findChild<QAction *>(QStringLiteral("Properties2"))->trigger();
    p.page()->monpopup()->hide();
    QVERIFY(p.monitorDialog()->isVisible());

    p.rightClickOnWorkspace({400, 300});
    QTRY_VERIFY(p.page()->paintpopup()->isVisible());
    p.page()->paintpopup()->findChild<QAction *>(QStringLiteral("ClearWorkspace1"))->trigger();
    p.page()->paintpopup()->hide();
    QVERIFY(!p.monitorDialog()->isVisible());
}

// An effect loaded under an open dialog: it shows the loaded values of its
// monitor, or goes when that monitor is out of use in the file.
void TestEditWallSlips::monitorDialogShowsALoadedMonitor()
{
    Program p;
    Monitor &m = p.placeScreen({64, 48});
    QCOMPARE(m.outputNumber, 0);
    p.rightClickOnWorkspace({70, 50});
    QTRY_VERIFY(p.page()->monpopup()->isVisible());
    p.page()->monpopup()->findChild<QAction *>(QStringLiteral("Properties2"))->trigger();
    p.page()->monpopup()->hide();
    MonitorDialog *dialog = p.monitorDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->controls().horizontalPositionEdit->text(), QStringLiteral("0"));

    EffectRecord r;
    r.hzoom.fill(0x8000);
    r.vzoom.fill(0x8000);
    r.used[0] = true;
    r.hpos[0] = 123;
    r.left[0] = 64;
    r.top[0] = 48;
    QFile f(p.dir.filePath(QStringLiteral("A.MUR")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EncodeEffectRecord(r));
    f.close();
    QVERIFY(p.app.effectFiles()->load(QStringLiteral("A.MUR")));
    QCOMPARE(m.horizontalPosition, quint16(123));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->controls().horizontalPositionEdit->text(), QStringLiteral("123"));

    r.used[0] = false;
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EncodeEffectRecord(r));
    f.close();
    QVERIFY(p.app.effectFiles()->load(QStringLiteral("A.MUR")));
    QVERIFY(!m.inUse);
    QVERIFY(!dialog->isVisible());
}

// The box's caption is read whole, not "Move Wal".
void TestEditWallSlips::moveWallCaptionFits()
{
    Program p;
    auto *manual = p.find<QCheckBox>("manual");
    QCOMPARE(manual->text(), QStringLiteral("Move Wall"));
    QVERIFY2(manual->sizeHint().width() <= manual->width(),
             qPrintable(QStringLiteral("%1 of %2 pixels")
                            .arg(manual->sizeHint().width())
                            .arg(manual->width())));
    // Still inside the page, beside the workspace's scroll box.
    QVERIFY(p.page()->rect().contains(manual->geometry()));
    QVERIFY(!manual->geometry().intersects(p.page()->scrollBox()->geometry()));
}

QTEST_MAIN(TestEditWallSlips)
#include "tst_editwallslips.moc"
