#include "app/application.h"
#include "core/line/frames.h"
#include "core/presets/presettable.h"
#include "serial/qtserialbackend.h"
#include "support/frameboundaries.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "ui/display/cubecontroller.h"
#include "ui/effects/effectspage.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <termios.h>
#include <unistd.h>

namespace {

// What 9600 baud 8-N-1 carries.
constexpr int LineBytesPerSecond = 960;

QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

speed_t Speed(const Pty &pty)
{
    const termios t = pty.slaveAttributes();
    return ::cfgetospeed(&t);
}

struct Terminal
{
    Pty pty;
    QtSerialBackend backend;
};

// The real program, offscreen, with `devices` splitters on COM1, a
// pseudo-terminal read at the line's pace from the moment start-up's bytes
// are through.
struct WallOnALine : Terminal, ProgramFixture
{
    std::unique_ptr<PacedReader> reader;

    explicit WallOnALine(int devices, const QString &com1 = {}) : ProgramFixture(backend)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(com1.isEmpty() ? pty.slavePath() : com1));
        start();
        window()->setUpPage()->portChoice()->setItemIndex(0);
        while (objects.model.count() < devices)
            objects.model.createWall();
        WaitFor([this] { return objects.link.isOpen() && objects.link.isIdle(); }, 5000);
        pty.readAvailable(50);
        reader = std::make_unique<PacedReader>(pty.masterFd(), LineBytesPerSecond);
    }
    ~WallOnALine() { reader.reset(); }

    void showPage(QWidget *page) const { window()->notebook()->setCurrentWidget(page); }
    bool ready() const { return pty.ok() && objects.link.isOpen() && boxes.asked.isEmpty(); }
};

const PresetEntry *Preset(const char *caption)
{
    for (const PresetEntry &entry : PresetTable) {
        if (qstrcmp(entry.caption, caption) == 0)
            return &entry;
    }
    return nullptr;
}

QString LineStatusText(const ProgramFixture &p)
{
    auto *status = p.find<QLabel>("LineStatus");
    return status && status->isVisible() ? status->text() : QString();
}

} // namespace

// The line engine in the whole program, on a pseudo-terminal drained at the
// pace of a real 9600-baud line.
class TestLineEngine : public QObject
{
    Q_OBJECT
private slots:
    void presetAfterFiveRefreshesDoesNotWait();
    void cubeWindowWaitsForAStoppedLine();
    void lostPortBehindALinkComesBack();
    void quietWallIsHealedUntilAPreset();
};

void TestLineEngine::presetAfterFiveRefreshesDoesNotWait()
{
    WallOnALine p(32);
    QVERIFY(p.ready());
    const QByteArray refresh = RefreshBytes(p.objects.model.devices());
    const PresetEntry *m1 = Preset("M1");
    QVERIFY(m1);
    const QByteArray preset
        = Frames::SelectAllDevices() + Frames::Recall(m1->recall) + Frames::Execute();

    p.showPage(p.window()->editWallPage());
    for (int i = 0; i < 5; ++i)
        p.click("Refresh");
    // Seen on every page while it lasts.
    QVERIFY(
        WaitFor([&] { return LineStatusText(p).startsWith(QStringLiteral("Sending ")); }, 1000));
    p.showPage(p.window()->effectsPage());
    p.click(m1->control);

    // 5.7 s of line for the one refresh that has to go.
    QVERIFY(p.reader->waitFor(refresh.size() + preset.size(), 20000));
    QVERIFY(WaitFor([&] { return p.objects.link.isIdle(); }, 5000));
    p.reader->waitQuiet(300, 2000);
    const QByteArray out = p.reader->bytes();
    QVERIFY(out.endsWith(refresh + preset));
    // Before the last refresh only what was on its way when the clicks
    // came: far less than a second of line, ended between two frames.
    const qsizetype cut = out.size() - refresh.size() - preset.size();
    QVERIFY2(cut <= LineBytesPerSecond, qPrintable(QString::number(cut)));
    QVERIFY(out.left(cut) == refresh.left(cut));
    QVERIFY(WholeFramesUpTo(refresh, cut));
    QVERIFY(LineStatusText(p).isEmpty());
}

void TestLineEngine::cubeWindowWaitsForAStoppedLine()
{
    WallOnALine p(128);
    QVERIFY(p.ready());
    const QByteArray refresh = RefreshBytes(p.objects.model.devices());
    QCOMPARE(refresh.size(), 21892);

    // Nobody reads for longer than the terminal holds what the program
    // hands it: the rest waits in the program and in QSerialPort.
    p.reader->stop();
    p.showPage(p.window()->editWallPage());
    p.click("Refresh");
    // Until the terminal takes no more.
    QVERIFY2(WaitFor([&] { return p.backend.bytesPending() > 0; }, 60000),
             "the terminal never pushed back");

    p.click("BitBtn11");
    CubeController *cubes = p.app.cubeController();
    QVERIFY(cubes->isVisible());
    QVERIFY(WaitFor([&] { return p.objects.link.isReopening(Link::Use::Cubes); }, 3000));
    // The splitters' bytes still wait: the port is not reopened under them.
    QTest::qWait(500);
    QCOMPARE(Speed(p.pty), speed_t(B9600));
    QVERIFY2(LineStatusText(p).endsWith(QStringLiteral(", then COM1 at 4800 baud")),
             qPrintable(LineStatusText(p)));
    QVERIFY(cubes->isVisible());
    cubes->findChild<QPushButton *>(QStringLiteral("powon"))->click();

    p.reader->resume();
    QVERIFY(p.reader->waitFor(refresh.size() + 7, 60000));
    p.reader->waitQuiet(300, 2000);
    QCOMPARE(p.reader->bytes().toHex(' '), (refresh + Stx("00PON")).toHex(' '));
    QCOMPARE(Speed(p.pty), speed_t(B4800));
    QVERIFY(p.boxes.asked.isEmpty());
}

void TestLineEngine::lostPortBehindALinkComesBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ttyWALL"));
    auto first = std::make_unique<Pty>();
    QVERIFY(first->ok());
    QVERIFY(::symlink(QFile::encodeName(first->slavePath()).constData(),
                      QFile::encodeName(path).constData())
            == 0);
    WallOnALine p(2, path);
    QVERIFY(p.ready());
    QCOMPARE(p.backend.devicePath(), path);

    // The adapter is pulled: its terminal goes away.
    p.reader.reset();
    first.reset();
    QVERIFY(WaitFor([&] { return p.objects.link.state() == Link::State::Offline; }, 3000));
    QVERIFY(p.boxes.asked.isEmpty());
    QCOMPARE(LineStatusText(p), QStringLiteral("COM1 offline, trying again every second"));
    // A click meanwhile goes nowhere, and nothing waits for another port.
    p.showPage(p.window()->editWallPage());
    p.click("Refresh");
    QCOMPARE(p.objects.link.backlogBytes(), qint64(0));

    // Plugged in again: the same name leads to a new terminal.
    Pty second;
    QVERIFY(second.ok());
    QVERIFY(::unlink(QFile::encodeName(path).constData()) == 0);
    QVERIFY(::symlink(QFile::encodeName(second.slavePath()).constData(),
                      QFile::encodeName(path).constData())
            == 0);
    QVERIFY(WaitFor([&] { return p.objects.link.state() == Link::State::Open; }, 3000));
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QCOMPARE(Speed(second), speed_t(B9600));

    // One full refresh: the splitters may have lost power with it.
    const QByteArray refresh = RefreshBytes(p.objects.model.devices());
    PacedReader reader(second.masterFd(), LineBytesPerSecond);
    QVERIFY(reader.waitFor(refresh.size(), 5000));
    reader.waitQuiet(500, 2000);
    QCOMPARE(reader.bytes().toHex(' '), refresh.toHex(' '));
    QVERIFY(LineStatusText(p).isEmpty());
    QVERIFY(p.boxes.asked.isEmpty());
}

// Changes alone: after a quiet second the whole wall goes again in the
// background, and the operator's preset ends it at a frame's end.
void TestLineEngine::quietWallIsHealedUntilAPreset()
{
    // 5.7 s of healing: the click comes long before it could end.
    WallOnALine p(32);
    QVERIFY(p.ready());
    p.objects.lineSettings.setRunChangesOnly();
    p.objects.healer.setQuietMs(1000);
    const QByteArray refresh = RefreshBytes(p.objects.model.devices());
    const PresetEntry *m1 = Preset("M1");
    QVERIFY(m1);
    const QByteArray preset
        = Frames::SelectAllDevices() + Frames::Recall(m1->recall) + Frames::Execute();

    p.showPage(p.window()->editWallPage());
    p.click("Refresh");
    QVERIFY(p.reader->waitFor(refresh.size(), 20000));
    // Told while it lasts, then half a second of it on the line.
    QVERIFY(WaitFor(
        [&] { return LineStatusText(p).startsWith(QStringLiteral("Healing the wall")); }, 20000));
    QVERIFY(p.reader->waitFor(refresh.size() + 480, 20000));
    p.showPage(p.window()->effectsPage());
    p.click(m1->control);
    QVERIFY(p.reader->waitFor(refresh.size() + 480 + preset.size(), 20000));
    QVERIFY(WaitFor([&] { return p.reader->bytes().indexOf(preset, refresh.size()) > 0; }, 20000));

    const QByteArray out = p.reader->bytes();
    QVERIFY(out.startsWith(refresh));
    const qsizetype at = out.indexOf(preset, refresh.size());
    const QByteArray healing = out.mid(refresh.size(), at - refresh.size());
    QVERIFY2(healing.size() >= 480 && healing.size() < refresh.size(),
             qPrintable(QString::number(healing.size())));
    QVERIFY(refresh.startsWith(healing));
    QVERIFY(WholeFramesUpTo(refresh, healing.size()));
    QVERIFY(p.boxes.asked.isEmpty());
}

QTEST_MAIN(TestLineEngine)
#include "tst_lineengine.moc"
