// "Send only changes" through the whole program: the operator's drops on
// the workspace, an effect run from the Effects page, from a sequence and
// from the remote control, each on a wall of 64 devices the line has sent
// once; and the SetUp page's box, the stored setting and the run option.

#include "app/runoptions.h"
#include "core/effects/effectfile.h"
#include "core/line/frames.h"
#include "remote/remotefixture.h"
#include "serial/qtserialbackend.h"
#include "support/editwallfixture.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "support/shownsplitters.h"
#include "ui/adjust/adjustlayout.h"
#include "ui/adjust/groupdialog.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/qtmessageboxes.h"
#include "ui/toolkit/radiogroup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

constexpr int Devices = 64;

QByteArray Ending()
{
    return Frames::SelectAllDevices() + Frames::Execute();
}

QSettings Ini()
{
    return QSettings(RemoteSettings::defaultIniFile(), QSettings::IniFormat);
}

// The line since COM1 opened, fed to splitters just switched on, shows
// what the full refresh of the workspace leaves.
bool ShowsTheWorkspace(const ProgramFixture &p)
{
    const DeviceList &devices = p.objects.model.devices();
    return ShownAfter(p.recording.all(), devices) == ShownAfter(RefreshBytes(devices), devices);
}

// The Edit Wall page over the wall, changes only for this run, device 041
// current with its screen 5 on the workspace at (64, 48), and device 042's
// screen 6 beside it at (96, 48); device 041's output 9 is out of use with
// its colour flag set.
struct EditedWall : EditWallFixture
{
    EditedWall()
    {
        arrange();
        sendFirstUpdate();
    }
    // Over the test's own line; the first update is the test's.
    EditedWall(PortBackend &backend, const std::function<void(Application &)> &prepare)
        : EditWallFixture(backend, prepare)
    {
        arrange();
    }
    void arrange()
    {
        objects.lineSettings.setRunChangesOnly();
        WallModel &model = objects.model;
        FillDistinct(model, Devices);
        Device &first = *model.devices()[40];
        Device &second = *model.devices()[41];
        model.setCurrentWall(first);
        model.showOutput(first, 5);
        model.moveOutput(first, 5, {64, 48});
        model.showOutput(second, 6);
        model.moveOutput(second, 6, {96, 48});
        first.output(9).colorFlag = true;
    }
    void sendFirstUpdate()
    {
        objects.commands.updateWall();
        firstUpdate = recording.writes.size();
    }
    // How many writes the line had once the first update went: the full
    // refresh, since nothing of the splitters is known at the start.
    qsizetype firstUpdate = 0;

    void dragOnWorkspace(QPoint from, QPoint to)
    {
        QTest::mousePress(workspace(), Qt::LeftButton, {}, from);
        QTest::mouseMove(workspace(), (from + to) / 2);
        QTest::mouseMove(workspace(), to);
        QTest::mouseRelease(workspace(), Qt::LeftButton, {}, to);
    }
};

using Gesture = std::function<void(EditedWall &)>;

// A program over the wall, changes only for this run, that lists and
// loads its effects from a temporary directory; the remote control can
// be switched on there.
struct EffectsProgram
{
    QString wasCurrent = QDir::currentPath();
    QTemporaryDir dir;
    bool inDir = QDir::setCurrent(dir.path());
    ProgramFixture p;

    explicit EffectsProgram(bool remote)
    {
        if (remote)
            p.app.setRemoteListeners(LinkedRemoteServer());
        p.objects.lineSettings.setRunChangesOnly();
        p.start(true);
        if (remote) {
            Ini().setValue(QStringLiteral("remote/effectsDirectory"), dir.path());
            p.objects.remoteSettings.setListen(QStringLiteral("127.0.0.1:0"));
            p.objects.remoteSettings.setEnabled(true);
        }
        FillDistinct(p.objects.model, Devices);
    }
    ~EffectsProgram() { QDir::setCurrent(wasCurrent); }
    QString path(const QString &name) const { return dir.filePath(name); }

    HttpReply post(const QByteArray &path, const QByteArray &body) const
    {
        QTcpSocket socket;
        const quint16 port = p.app.remoteServer() ? p.app.remoteServer()->port() : 0;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(3000))
            return {};
        socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                     + "\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        return ReadReply(socket);
    }
};

using EffectRun = std::function<void(EffectsProgram &, const QString &name)>;

bool Toggle(QCheckBox *box)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    if (!iface || !iface->actionInterface())
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(EffectRun)

class TestSendOnlyChanges : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dropSendsWhatItChanged_data();
    void dropSendsWhatItChanged();
    void pacedLineCarriesOnlyTheChange();
    void nextUpdateIsWholeAfter_data();
    void nextUpdateIsWholeAfter();
    void refreshStaysWhole_data();
    void refreshStaysWhole();
    void remoteRefreshStaysWhole();
    void effectSendsWhatDiffers_data();
    void effectSendsWhatDiffers();
    void setUpBoxStoresTheSetting();
    void storedSettingIsOnAtStart();
    void runOptionStoresNothing();
};

void TestSendOnlyChanges::init()
{
    QSettings ini = Ini();
    ini.remove(QStringLiteral("Line"));
    ini.remove(QStringLiteral("remote"));
}

void TestSendOnlyChanges::cleanup()
{
    init();
}

void TestSendOnlyChanges::dropSendsWhatItChanged_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("most");

    // Device 041's row 1 and screen 5, then device 042's row 1 and screen 6,
    // as the rectangles spread the picture over them.
    const QByteArray row1Whole = Frames::RowVPos(1, 0) + Frames::RowVZoom(1, 0x8000);

    QTest::newRow("a screen taken from its marker")
        << Gesture([](EditedWall &p) {
               p.drag(p.find<QLabel>("OutputMarker9"), {3, 3}, {200, 120});
           })
        // Its colour flag cleared: the properties, the other values as they were.
        << Frames::SelectDevice(40) + Frames::DeviceProperties(0, 0x0100 + 40, 0xFFFF) + Ending()
        << 48;
    QTest::newRow("a rectangle from a screen (Geom.)")
        << Gesture([](EditedWall &p) {
               p.find<RadioGroup>("modesel")->setItemIndex(1);
               p.dragOnWorkspace({70, 50}, {74, 54});
           })
        << Frames::SelectDevice(40) + row1Whole + Frames::OutputHPos(1, 1, 0)
               + Frames::OutputHZoom(1, 1, 0x8000) + Ending()
        << 48;
    QTest::newRow("a rectangle on the workspace")
        << Gesture([](EditedWall &p) {
               p.dragOnWorkspace({60, 44}, {96, 72});
           })
        << Frames::SelectDevice(40) + row1Whole + Frames::OutputHPos(1, 1, 0)
               + Frames::OutputHZoom(1, 1, 0x8000) + Ending()
        << 48;
    // Where a screen stands is nothing the splitters hold: the press makes
    // device 042 current, the drop sends the ending alone.
    QTest::newRow("a screen of another device moved") << Gesture([](EditedWall &p) {
        p.dragOnWorkspace({100, 52}, {200, 100});
        const Monitor &moved = p.objects.model.wall(41).output(6);
        QVERIFY(QPoint(moved.left, moved.top) != QPoint(96, 48));
    }) << Frames::SelectDevice(41) + Ending() << 48;
    // "Move Wall": the release sends the workspace as it was (the ending
    // alone), the group dialog's OK what it applied.
    QTest::newRow("a rectangle applied in the group dialog")
        << Gesture([](EditedWall &p) {
               p.find<QCheckBox>("manual")->setChecked(true);
               p.dragOnWorkspace({60, 44}, {96, 72});
               QVERIFY(p.app.groupDialog()->isVisible());
               QTest::mouseClick(p.app.groupDialog()->findChild<QPushButton *>(
                                     QString::fromLatin1(AdjustNames::Ok)),
                                 Qt::LeftButton);
           })
        << Ending() + Frames::SelectDevice(40) + row1Whole + Frames::OutputHPos(1, 1, 0)
               + Frames::OutputHZoom(1, 1, 0x8000) + Ending()
        << 48;
    // Undo sends what it puts back: the values the first update sent.
    QTest::newRow("the rectangle undone")
        << Gesture([](EditedWall &p) {
               p.dragOnWorkspace({60, 44}, {96, 72});
               p.firstUpdate = p.recording.writes.size();
               p.page()->paintpopup()->actions()[0]->trigger();
           })
        << Frames::SelectDevice(40) + Frames::RowVPos(1, 82) + Frames::RowVZoom(1, 0x4029)
               + Frames::OutputHPos(1, 1, 295) + Frames::OutputHZoom(1, 1, 0x2285) + Ending()
        << 48;
    QTest::newRow("a rectangle over screens of two devices")
        << Gesture([](EditedWall &p) {
               p.find<RadioGroup>("modesel")->setItemIndex(1);
               p.dragOnWorkspace({70, 50}, {106, 54});
           })
        << Frames::SelectDevice(40) + row1Whole + Frames::OutputHPos(1, 1, 0)
               + Frames::OutputHZoom(1, 1, 0x4000) + Frames::SelectDevice(41) + row1Whole
               + Frames::OutputHPos(1, 2, 256) + Frames::OutputHZoom(1, 2, 0x4000) + Ending()
        << 96;
}

void TestSendOnlyChanges::dropSendsWhatItChanged()
{
    QFETCH(Gesture, gesture);
    QFETCH(QByteArray, expected);
    QFETCH(int, most);
    EditedWall p;
    QVERIFY(p.objects.splitter.sendsOnlyChanges());
    QCOMPARE(p.recording.all(), RefreshBytes(p.objects.model.devices()));
    QVERIFY(p.objects.link.isIdle());

    gesture(p);
    if (QTest::currentTestFailed())
        return;
    const QByteArray sent = p.recording.writes.mid(p.firstUpdate).join();
    qInfo("%lld bytes", qlonglong(sent.size()));
    QVERIFY2(sent.size() <= most, qPrintable(QString::number(sent.size())));
    QCOMPARE(sent.toHex(' '), expected.toHex(' '));
    QVERIFY(ShowsTheWorkspace(p));
}

// The same on a terminal drained at the pace of 9600 baud: once the first
// update has gone, a rectangle's frames follow it alone, and splitters fed
// with what the far end read show the workspace.
void TestSendOnlyChanges::pacedLineCarriesOnlyTheChange()
{
    Pty pty;
    QVERIFY(pty.ok());
    QtSerialBackend backend;
    EditedWall p(backend, [&](Application &) {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    });
    QVERIFY(WaitFor([&] { return p.objects.link.isOpen() && p.objects.link.isIdle(); }, 5000));
    // Whatever start-up sent is not the test's.
    pty.readAvailable(50);
    PacedReader reader(pty.masterFd(), 960);
    const DeviceList &devices = p.objects.model.devices();
    const QByteArray refresh = RefreshBytes(devices);
    p.sendFirstUpdate();
    QVERIFY(reader.waitFor(refresh.size(), 60000));
    QVERIFY(WaitFor([&] { return p.objects.link.isIdle(); }, 5000));
    QVERIFY(reader.bytes() == refresh);

    p.dragOnWorkspace({60, 44}, {96, 72});
    const QByteArray change = Frames::SelectDevice(40) + Frames::RowVPos(1, 0)
                              + Frames::RowVZoom(1, 0x8000) + Frames::OutputHPos(1, 1, 0)
                              + Frames::OutputHZoom(1, 1, 0x8000) + Ending();
    QVERIFY(reader.waitFor(refresh.size() + change.size(), 10000));
    reader.waitQuiet(200, 3000);
    QCOMPARE(reader.bytes().mid(refresh.size()).toHex(' '), change.toHex(' '));
    QVERIFY(ShownAfter(reader.bytes(), devices) == ShownAfter(RefreshBytes(devices), devices));
    QVERIFY(p.boxes.asked.isEmpty());
}

void TestSendOnlyChanges::nextUpdateIsWholeAfter_data()
{
    QTest::addColumn<Gesture>("action");
    QTest::newRow("COM1 chosen again on the SetUp page") << Gesture([](EditedWall &p) {
        const int opens = p.recording.opens;
        p.window()->setUpPage()->portChoice()->setItemIndex(0);
        QCOMPARE(p.recording.opens, opens + 1);
    });
    QTest::newRow("a preset") << Gesture([](EditedWall &p) { p.click("BitBtn9"); });
    QTest::newRow("a memory") << Gesture([](EditedWall &p) { p.click("Button1"); });
    QTest::newRow("Send only changes off and on") << Gesture([](EditedWall &p) {
        auto *box = p.find<QCheckBox>("ChangesOnly");
        QVERIFY(Toggle(box));
        QVERIFY(!p.objects.splitter.sendsOnlyChanges());
        QVERIFY(Toggle(box));
    });
}

// Whatever leaves the splitters unknown makes the next drop send them all.
void TestSendOnlyChanges::nextUpdateIsWholeAfter()
{
    QFETCH(Gesture, action);
    EditedWall p;
    action(p);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(p.objects.splitter.sendsOnlyChanges());
    const qsizetype before = p.recording.writes.size();
    p.dragOnWorkspace({60, 44}, {96, 72});
    QCOMPARE(p.recording.writes.mid(before).join().toHex(' '),
             RefreshBytes(p.objects.model.devices()).toHex(' '));
    QVERIFY(ShowsTheWorkspace(p));
}

void TestSendOnlyChanges::refreshStaysWhole_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::newRow("Refresh") << Gesture([](EditedWall &p) { p.click("Refresh"); });
    QTest::newRow("F5") << Gesture([](EditedWall &p) { QTest::keyClick(p.window(), Qt::Key_F5); });
}

// The operator's way to force the wall: whole, changes only or not.
void TestSendOnlyChanges::refreshStaysWhole()
{
    QFETCH(Gesture, gesture);
    EditedWall p;
    gesture(p);
    const QByteArray sent = p.recording.writes.mid(p.firstUpdate).join();
    QCOMPARE(sent.size(), Devices * 171 + 4);
    QCOMPARE(sent, RefreshBytes(p.objects.model.devices()));
}

void TestSendOnlyChanges::remoteRefreshStaysWhole()
{
    EffectsProgram e(true);
    QVERIFY(e.p.app.remoteServer());
    e.p.objects.commands.updateWall();
    e.p.recording.writes.clear();
    QCOMPARE(e.post("/api/v1/refresh", "{}").status, 200);
    QCOMPARE(e.p.recording.all(), RefreshBytes(e.p.objects.model.devices()));
}

void TestSendOnlyChanges::effectSendsWhatDiffers_data()
{
    QTest::addColumn<EffectRun>("run");
    QTest::addColumn<bool>("remote");

    QTest::newRow("Run on the Effects page")
        << EffectRun([](EffectsProgram &e, const QString &name) {
               e.p.window()->notebook()->setCurrentWidget(e.p.window()->effectsPage());
               auto *files = e.p.find<FileListBox>("FileListBox1");
               files->reread();
               QVERIFY(files->selectFile(name));
               e.p.click("FRun");
           })
        << false;
    QTest::newRow("a step of a sequence") << EffectRun([](EffectsProgram &e, const QString &name) {
        e.p.window()->notebook()->setCurrentWidget(e.p.window()->sequencePage());
        e.p.find<DirectoryListBox>("DirectoryListBox2")->setDirectory(e.dir.path());
        auto *files = e.p.find<FileListBox>("FileListBox2");
        const auto found = files->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        files->setCurrentItem(found.first());
        e.p.click("adde");
        e.p.click("Button11");
    }) << false;
    QTest::newRow("the remote control") << EffectRun([](EffectsProgram &e, const QString &name) {
        const HttpReply reply = e.post("/api/v1/effect", "{\"name\": \"" + name.toUtf8() + "\"}");
        QCOMPARE(reply.status, 200);
    }) << true;
}

// An effect that differs from the wall in one screen: that screen and the
// ending (the load selects nothing of its own while changes alone are sent).
void TestSendOnlyChanges::effectSendsWhatDiffers()
{
    QFETCH(EffectRun, run);
    QFETCH(bool, remote);
    EffectsProgram e(remote);
    QVERIFY(!remote || e.p.app.remoteServer());
    WallModel &model = e.p.objects.model;
    // Saved with screen 12 of device 024 elsewhere in the picture.
    Monitor &screen = model.devices()[23]->output(12);
    const quint16 was = screen.horizontalPosition;
    screen.horizontalPosition = 400;
    {
        QFile file(e.path(QStringLiteral("show.mur")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(WriteEffect(file, model.devices()));
    }
    screen.horizontalPosition = was;
    e.p.objects.commands.updateWall();
    QCOMPARE(e.p.recording.all(), RefreshBytes(model.devices()));
    QVERIFY(e.p.objects.link.isIdle());
    const qsizetype before = e.p.recording.writes.size();

    run(e, QStringLiteral("show.mur"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(e.p.boxes.asked.isEmpty());
    QCOMPARE(model.count(), Devices);
    const QByteArray expected = Frames::SelectDevice(23) + Frames::OutputHPos(3, 0, 400) + Ending();
    const QByteArray sent = e.p.recording.writes.mid(before).join();
    qInfo("%lld bytes", qlonglong(sent.size()));
    QCOMPARE(sent.toHex(' '), expected.toHex(' '));
    QVERIFY(ShowsTheWorkspace(e.p));
}

// "Send only changes" on the SetUp page: the line follows it at once and
// the per-user file keeps it.
void TestSendOnlyChanges::setUpBoxStoresTheSetting()
{
    ProgramFixture p;
    p.start(true);
    auto *box = p.find<QCheckBox>("ChangesOnly");
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Send only changes"));
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    // Whole inside "Program preferences", beside the other boxes.
    p.window()->notebook()->setCurrentWidget(p.window()->setUpPage());
    QVERIFY(QTest::qWaitForWindowExposed(p.window()));
    auto *group = p.find<QWidget>("GroupBox6");
    QVERIFY(box->isVisible());
    QCOMPARE(box->parentWidget(), group);
    QVERIFY(group->contentsRect().contains(box->geometry()));
    QVERIFY(!p.objects.splitter.sendsOnlyChanges());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(p.objects.splitter.sendsOnlyChanges());
    QCOMPARE(Ini().value(QStringLiteral("Line/changesOnly")), QVariant(true));

    // Through the accessibility interface, as a screen reader would.
    QVERIFY(Toggle(box));
    QVERIFY(!box->isChecked());
    QVERIFY(!p.objects.splitter.sendsOnlyChanges());
    QCOMPARE(Ini().value(QStringLiteral("Line/changesOnly")).toBool(), false);
    // Off again: the workspace goes whole, however often.
    p.objects.model.createWall();
    p.objects.commands.updateWall();
    p.recording.writes.clear();
    p.objects.commands.updateWall();
    QCOMPARE(p.recording.all(), RefreshBytes(p.objects.model.devices()));
}

void TestSendOnlyChanges::storedSettingIsOnAtStart()
{
    Ini().setValue(QStringLiteral("Line/changesOnly"), true);
    ProgramFixture p;
    p.start(true);
    QVERIFY(p.objects.splitter.sendsOnlyChanges());
    QVERIFY(p.find<QCheckBox>("ChangesOnly")->isChecked());
    // The second update of an unchanged workspace is the ending alone.
    p.objects.model.createWall();
    p.objects.commands.updateWall();
    QCOMPARE(p.recording.all(), RefreshBytes(p.objects.model.devices()));
    p.recording.writes.clear();
    p.objects.commands.updateWall();
    QCOMPARE(p.recording.all().toHex(' '), Ending().toHex(' '));
}

// --changes-only: on for the run, the box ticked, nothing in the file.
void TestSendOnlyChanges::runOptionStoresNothing()
{
    QCommandLineParser parser;
    DescribeRunOptions(parser);
    QVERIFY(parser.parse({QStringLiteral("panomura"), QStringLiteral("--changes-only")}));
    RunOptions options;
    QCOMPARE(ReadRunOptions(parser, options), QString());
    ProgramFixture p;
    QtMessageBoxes shown;
    ApplyRunOptions(options, p.objects, p.app, shown);
    p.start(true);
    QVERIFY(p.objects.splitter.sendsOnlyChanges());
    QVERIFY(p.find<QCheckBox>("ChangesOnly")->isChecked());
    p.objects.model.createWall();
    p.objects.commands.updateWall();
    p.recording.writes.clear();
    p.objects.commands.updateWall();
    QCOMPARE(p.recording.all().toHex(' '), Ending().toHex(' '));
    p.window()->close();
    QVERIFY(!Ini().contains(QStringLiteral("Line/changesOnly")));

    // Set for the run once the page shows the box: shown, still not stored.
    ProgramFixture later;
    later.start(true);
    QVERIFY(!later.find<QCheckBox>("ChangesOnly")->isChecked());
    later.objects.lineSettings.setRunChangesOnly();
    QVERIFY(later.find<QCheckBox>("ChangesOnly")->isChecked());
    QVERIFY(later.objects.splitter.sendsOnlyChanges());
    later.window()->close();
    QVERIFY(!Ini().contains(QStringLiteral("Line/changesOnly")));
}

QTEST_MAIN(TestSendOnlyChanges)
#include "tst_sendonlychanges.moc"
