// What an operator waits for on a real line: the whole program, offscreen,
// with 64 devices on COM1, a pseudo-terminal whose far end reads 960 bytes
// a second (9600 baud 8-N-1). For each action, the time from the action to
// the last byte on the line, against the line's own time for the bytes
// that went and for the bytes the wall needed. Each action runs twice: with
// the program's send queue, and with every write handed to the system at
// once (how the program sent before it paced the line), for reference.
// With --changes-only the program sends the splitters only what differs
// (as its own --changes-only does); "Refresh" is clicked and the line
// drained first, so that the actions are judged against a known wall.
//
// --table measures what four actions put on the line, each in both modes
// (full refresh and changes only), at 1, 16, 64 and 256 devices (or the
// counts given), a fresh program for each count and mode: a geometry
// rectangle over the four screens of the first device ("Geom." mode), a
// drag and drop of one of them 40 pixels to the right, an effect that
// differs from the wall in one screen's horizontal position loaded and
// run with the Effects page's "Run", and "OK" of the monitor group dialog
// over the same four screens with a horizontal position of 16. They run in
// that order, each against the wall the one before left. Each device has
// four screens in a block of 2 x 2, twelve blocks a row from (32, 24): the
// outputs not in use stay at (0, 0), and a rectangle or a group over that
// corner gives them values too, on every device. Beyond 144 devices the
// rows lie below the 600-pixel workspace (256 devices, the most a
// workspace holds, need 22 rows).
//
// Usage: bench_line [devices] [--changes-only]
//        bench_line --table [devices ...]

#include "app/application.h"
#include "core/adjust/groupadjuster.h"
#include "core/common/messageboxes.h"
#include "core/effects/effectfile.h"
#include "core/presets/presettable.h"
#include "core/wall/monitorgroup.h"
#include "core/wall/wallmodel.h"
#include "serial/qtserialbackend.h"
#include "support/pacedreader.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "ui/adjust/adjustlayout.h"
#include "ui/adjust/groupdialog.h"
#include "ui/effects/effectspage.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int BytesPerSecond = 960;
// Where the first device's block of four screens begins.
constexpr QPoint FirstBlock(32, 24);
using Clock = PacedReader::Clock;

// The real backend, optionally claiming to need no pacing: then the link
// hands it every write at once and QSerialPort's buffer holds the rest.
class SwitchableBackend : public PortBackend
{
public:
    explicit SwitchableBackend(QtSerialBackend &inner) : m_inner(inner)
    {
        m_inner.setLostHandler([this](const QString &detail) { reportLost(detail); });
    }
    bool paced = true;

    bool open(int n, qint32 baud, QString *detail) override
    {
        return m_inner.open(n, baud, detail);
    }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void write(const QByteArray &bytes) override { m_inner.write(bytes); }
    bool isPaced() const override { return paced; }
    qint64 bytesPending() const override { return m_inner.bytesPending(); }

private:
    QtSerialBackend &m_inner;
};

class SilentBoxes : public MessageBoxes
{
public:
    int shown = 0;
    Answer ask(Kind, const QString &text, Buttons, const QString &detail) override
    {
        ++shown;
        std::fprintf(stderr, "box: %s (%s)\n", qPrintable(text), qPrintable(detail));
        return Answer::Ok;
    }
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double LineSeconds(qsizetype bytes)
{
    return double(bytes) / BytesPerSecond;
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// The settings of a first start: no port chosen, no default file.
struct SettingsOfItsOwn
{
    QTemporaryDir dir;
    SettingsOfItsOwn()
    {
        QFile setup(dir.filePath(QStringLiteral("setup")));
        if (setup.open(QIODevice::WriteOnly))
            setup.write("14\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
        qputenv("PANOMURA_SETUP_DIR", QFile::encodeName(dir.path()));
    }
};

struct Bench
{
    SettingsOfItsOwn settings;
    Pty pty;
    QtSerialBackend serial;
    SwitchableBackend backend{serial};
    SilentBoxes boxes;
    ProgramObjects objects{boxes, backend};
    Application app{objects};
    std::unique_ptr<PacedReader> reader;
    bool ok = false;

    Bench(int devices, bool changesOnly)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        if (changesOnly)
            objects.lineSettings.setRunChangesOnly();
        app.createWindows();
        objects.link.openSplitterPort(1);
        while (objects.model.count() < devices)
            objects.model.createWall();
        // One cell in from the workspace's corner, where the twelve outputs
        // of each device not in use lie: a rectangle over screens in use
        // catches none of them.
        for (int d = 0; d < objects.model.count(); ++d) {
            Device &wall = objects.model.wall(d);
            for (int n = 0; n < 4; ++n) {
                objects.model.showOutput(wall, n);
                objects.model.moveOutput(
                    wall, n,
                    FirstBlock
                        + QPoint((d % 12) * 64 + (n % 2) * 32, (d / 12) * 48 + (n / 2) * 24));
            }
        }
        settle();
        pty.readAvailable(50);
        reader = std::make_unique<PacedReader>(pty.masterFd(), BytesPerSecond);
        ok = pty.ok() && objects.link.isOpen()
             && objects.splitter.sendsOnlyChanges() == changesOnly;
        if (ok && changesOnly) {
            // Nothing is known of the splitters yet: the first update is
            // whole, and only then does a change send less.
            refreshButton()->click();
            settle();
        }
    }

    QPushButton *refreshButton() const
    {
        return app.mainWindow()->editWallPage()->findChild<QPushButton *>(
            QStringLiteral("Refresh"));
    }

    void settle()
    {
        WaitFor([this] { return objects.link.isIdle() && serial.bytesPending() == 0; }, 300000);
        if (reader)
            reader->waitQuiet(1000, 300000);
    }

    struct Sent
    {
        qsizetype bytes = 0;
        double lastByte = 0; // seconds from the action
        QByteArray first;    // the first bytes, to show what went
    };

    // Runs `action` and waits for the line to fall quiet.
    Sent run(const std::function<void()> &action)
    {
        settle();
        const qsizetype before = reader->size();
        const auto start = Clock::now();
        action();
        settle();
        Sent sent;
        sent.bytes = reader->size() - before;
        if (sent.bytes > 0)
            sent.lastByte = Seconds(reader->arrival(reader->size() - 1) - start);
        sent.first = reader->bytes().mid(before, 24);
        return sent;
    }

    // Runs `action`, waits for the line to fall quiet, and prints the figures.
    void measure(const char *what, qsizetype needed, const std::function<void()> &action,
                 const std::function<Clock::time_point()> &releasedAt = {})
    {
        settle();
        const qsizetype before = reader->size();
        const auto start = Clock::now();
        action();
        settle();
        const qsizetype sent = reader->size() - before;
        if (needed < 0)
            needed = sent;
        const auto last = reader->arrival(reader->size() - 1);
        const double elapsed = sent > 0 ? Seconds(last - start) : 0;
        std::printf("  %-34s %s  %7lld bytes went (%6.2f s of line), %6lld needed (%6.2f s);"
                    " last byte after %6.2f s (%+5.1f %% of the line time of what went)",
                    what, backend.paced ? "queue  " : "at once", static_cast<long long>(sent),
                    LineSeconds(sent), static_cast<long long>(needed), LineSeconds(needed), elapsed,
                    sent > 0 ? (elapsed / LineSeconds(sent) - 1) * 100 : 0.0);
        if (releasedAt)
            std::printf("; %.2f s after the release", Seconds(last - releasedAt()));
        std::printf("\n");
        std::fflush(stdout);
    }
};

// The four actions of the table, in the order they run.
struct Action
{
    const char *name;
    // False when the program did not do what the action is meant to do.
    std::function<bool(Bench &)> run;
};

std::vector<Action> TableActions(const QTemporaryDir &effects)
{
    // Device 0's four screens: (32, 24), (64, 24), (32, 48), (64, 48).
    const auto workspaceOf = [](Bench &b) {
        MainWindow *window = b.app.mainWindow();
        window->notebook()->setCurrentWidget(window->editWallPage());
        return window->editWallPage()->workspace();
    };
    return {
        {"geometry rectangle, 4 screens",
         [workspaceOf](Bench &b) {
             WorkspaceView *workspace = workspaceOf(b);
             auto *mode = b.app.mainWindow()->editWallPage()->findChild<RadioGroup *>(
                 QStringLiteral("modesel"));
             mode->setItemIndex(1);
             // From the first screen's corner to (96, 72): two across, two down.
             const QPoint at = FirstBlock;
             mouse(workspace, QEvent::MouseButtonPress, at + QPoint(8, 8), Qt::LeftButton,
                   Qt::LeftButton);
             mouse(workspace, QEvent::MouseMove, at + QPoint(24, 20), Qt::NoButton, Qt::LeftButton);
             mouse(workspace, QEvent::MouseMove, at + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
             mouse(workspace, QEvent::MouseButtonRelease, at + QPoint(40, 30), Qt::LeftButton,
                   Qt::NoButton);
             mode->setItemIndex(0);
             const Device &wall = b.objects.model.wall(0);
             for (int n = 0; n < 4; ++n) {
                 if (wall.output(n).horizontalZoom != 0x4000)
                     return false;
             }
             return wall.rows[0].verticalZoom == 0x4000;
         }},
        {"drag and drop of one screen",
         [workspaceOf](Bench &b) {
             WorkspaceView *workspace = workspaceOf(b);
             const QPoint from = FirstBlock + QPoint(8, 8);
             mouse(workspace, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
             for (int i = 1; i <= 10; ++i)
                 mouse(workspace, QEvent::MouseMove, from + QPoint(4 * i, 0), Qt::NoButton,
                       Qt::LeftButton);
             mouse(workspace, QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::LeftButton,
                   Qt::NoButton);
             return b.objects.model.wall(0).output(0).left != FirstBlock.x();
         }},
        {"effect run, 1 screen differs",
         [&effects](Bench &b) {
             // The workspace as the wall holds it, but for one screen.
             Monitor &screen = b.objects.model.wall(0).output(0);
             const quint16 held = screen.horizontalPosition;
             screen.horizontalPosition = quint16((held + 100) % 512);
             QFile file(effects.filePath(QStringLiteral("onescreen.mur")));
             const bool written
                 = file.open(QIODevice::WriteOnly) && WriteEffect(file, b.objects.model.devices());
             file.close();
             screen.horizontalPosition = held;
             if (!written)
                 return false;
             MainWindow *window = b.app.mainWindow();
             EffectsPage *page = window->effectsPage();
             window->notebook()->setCurrentWidget(page);
             page->findChild<DirectoryListBox *>(QStringLiteral("DirectoryListBox1"))
                 ->setDirectory(effects.path());
             auto *files = page->findChild<FileListBox *>(QStringLiteral("FileListBox1"));
             files->reread();
             if (!files->selectFile(QStringLiteral("onescreen.mur")))
                 return false;
             page->findChild<QPushButton *>(QStringLiteral("FRun"))->click();
             return b.objects.model.wall(0).output(0).horizontalPosition == (held + 100) % 512;
         }},
        {"group dialog OK, 4 screens",
         [](Bench &b) {
             MonitorGroup group;
             group.hpos = 16;
             group.hzoom = 0x4000;
             group.vzoom = 0x4000;
             group.topLeft = FirstBlock;
             group.bottomRight = FirstBlock + QPoint(64, 48);
             GroupDialog *dialog = b.app.groupDialog();
             dialog->takeGroup(group);
             dialog->findChild<QPushButton *>(QString::fromLatin1(AdjustNames::Ok))->click();
             return !dialog->isVisible()
                    && b.objects.model.wall(0).output(2).horizontalPosition == 16;
         }},
    };
}

struct TableRow
{
    int devices;
    const char *action;
    Bench::Sent full;
    Bench::Sent changes;
};

// Runs the four actions on a fresh program of `devices` devices; false
// when the program could not be started or an action went astray.
bool RunActions(int devices, bool changesOnly, std::vector<TableRow> &rows)
{
    QTemporaryDir effects;
    Bench bench(devices, changesOnly);
    if (!bench.ok || !effects.isValid()) {
        std::fprintf(stderr, "no line\n");
        return false;
    }
    bool done = true;
    for (const Action &action : TableActions(effects)) {
        bool did = false;
        const Bench::Sent sent = bench.run([&] { did = action.run(bench); });
        if (!did) {
            std::fprintf(stderr, "%d devices: %s did not do what it should\n", devices,
                         action.name);
            done = false;
        }
        auto row = std::find_if(rows.begin(), rows.end(), [&](const TableRow &r) {
            return r.devices == devices && std::strcmp(r.action, action.name) == 0;
        });
        if (row == rows.end())
            row = rows.insert(rows.end(), TableRow{devices, action.name, {}, {}});
        (changesOnly ? row->changes : row->full) = sent;
        std::printf("  %3d devices, %-30s %-12s %6lld bytes (%6.2f s of line), last byte"
                    " after %6.2f s\n",
                    devices, action.name, changesOnly ? "changes only" : "full",
                    static_cast<long long>(sent.bytes), LineSeconds(sent.bytes), sent.lastByte);
        std::fflush(stdout);
    }
    if (bench.boxes.shown != 0)
        done = false;
    return done;
}

int RunTable(const std::vector<int> &counts)
{
    std::printf("far end %d bytes/s; a full refresh is 171 bytes a device and 4\n", BytesPerSecond);
    std::vector<TableRow> rows;
    bool done = true;
    for (const int devices : counts) {
        for (const bool changesOnly : {false, true})
            done = RunActions(devices, changesOnly, rows) && done;
    }
    std::printf("\n| devices | action | full refresh | changes only | changes only sent |\n"
                "|---|---|---|---|---|\n");
    for (const TableRow &r : rows) {
        std::printf("| %d | %s | %lld bytes, %.2f s (last byte %.2f s) | %lld bytes, %.2f s"
                    " (last byte %.2f s) | %s%s |\n",
                    r.devices, r.action, static_cast<long long>(r.full.bytes),
                    LineSeconds(r.full.bytes), r.full.lastByte,
                    static_cast<long long>(r.changes.bytes), LineSeconds(r.changes.bytes),
                    r.changes.lastByte, r.changes.first.toHex(' ').constData(),
                    r.changes.bytes > r.changes.first.size() ? " ..." : "");
    }
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments().mid(1);
    // More devices than the workspace holds would never be made.
    const auto deviceCount
        = [](const QString &arg) { return std::clamp(arg.toInt(), 1, int(WallModel::MaxDevices)); };
    if (args.value(0) == QLatin1String("--table")) {
        std::vector<int> counts;
        for (const QString &arg : args.mid(1))
            counts.push_back(deviceCount(arg));
        if (counts.empty())
            counts = {1, 16, 64, 256};
        return RunTable(counts);
    }
    const bool changesOnly = args.contains(QLatin1String("--changes-only"));
    int devices = 64;
    for (const QString &arg : args) {
        if (!arg.startsWith(QLatin1Char('-')))
            devices = deviceCount(arg);
    }
    Bench bench(devices, changesOnly);
    if (!bench.ok) {
        std::fprintf(stderr, "no line\n");
        return 1;
    }
    MainWindow *window = bench.app.mainWindow();
    EditWallPage *editWall = window->editWallPage();
    const QByteArray refresh = RefreshBytes(bench.objects.model.devices());
    const PresetEntry &m1 = PresetTable[8];
    std::printf("%d devices, a full refresh is %lld bytes (%.2f s of line); far end %d bytes/s%s\n",
                devices, static_cast<long long>(refresh.size()), LineSeconds(refresh.size()),
                BytesPerSecond, changesOnly ? "; changes only" : "");

    for (const bool paced : {true, false}) {
        bench.backend.paced = paced;

        // A screen of the first device dragged 40 pixels to the right.
        window->notebook()->setCurrentWidget(editWall);
        WorkspaceView *workspace = editWall->workspace();
        const Monitor &screen = bench.objects.model.wall(0).output(0);
        const QPoint from(screen.left + 8, screen.top + 8);
        // Every frame of a drop is needed: none replaces another.
        bench.measure("drag and drop of one screen", -1, [&] {
            mouse(workspace, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            for (int i = 1; i <= 10; ++i)
                mouse(workspace, QEvent::MouseMove, from + QPoint(4 * i, 0), Qt::NoButton,
                      Qt::LeftButton);
            mouse(workspace, QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::LeftButton,
                  Qt::NoButton);
        });
        // And back, unmeasured, so both runs start alike.
        mouse(workspace, QEvent::MouseButtonPress, from + QPoint(40, 0), Qt::LeftButton,
              Qt::LeftButton);
        mouse(workspace, QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
        mouse(workspace, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);

        QPushButton *refreshButton = bench.refreshButton();
        // The Effects page, which holds the preset, is made when first wanted.
        auto *preset
            = window->effectsPage()->findChild<QPushButton *>(QString::fromLatin1(m1.control));
        bench.measure("five refreshes, then \"M1\"", refresh.size() + 7, [&] {
            for (int i = 0; i < 5; ++i)
                refreshButton->click();
            window->notebook()->setCurrentWidget(window->effectsPage());
            preset->click();
            window->notebook()->setCurrentWidget(editWall);
        });

        // A group arrow held for six seconds.
        MonitorGroup group;
        group.topLeft = {0, 0};
        group.bottomRight = {800, 600};
        GroupDialog *dialog = bench.app.groupDialog();
        dialog->takeGroup(group);
        ArrowButton *arrow = dialog->findChildren<ArrowButton *>().value(0);
        Clock::time_point released;
        // Changes alone: what went is what the wall needed.
        bench.measure(
            "group arrow held for 6 s", changesOnly ? -1 : refresh.size(),
            [&] {
                QTest::mousePress(arrow, Qt::LeftButton);
                QTest::qWait(6000);
                QTest::mouseRelease(arrow, Qt::LeftButton);
                released = Clock::now();
            },
            [&] { return released; });
        dialog->hide();
    }
    std::printf("message boxes shown: %d\n", bench.boxes.shown);
    return bench.boxes.shown == 0 ? 0 : 1;
}
