// What an operator waits for on a real line: the whole program, offscreen,
// with 64 devices on COM1, a pseudo-terminal whose far end reads 960 bytes
// a second (9600 baud 8-N-1). For each action, the time from the action to
// the last byte on the line, against the line's own time for the bytes
// that went and for the bytes the wall needed. Each action runs twice: with
// the program's send queue, and with every write handed to the system at
// once (how the program sent before it paced the line), for reference.
// Usage: bench_line [devices]

#include "app/application.h"
#include "core/adjust/groupadjuster.h"
#include "core/common/messageboxes.h"
#include "core/presets/presettable.h"
#include "serial/qtserialbackend.h"
#include "support/pacedreader.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "ui/adjust/groupdialog.h"
#include "ui/effects/effectspage.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/arrowbutton.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int BytesPerSecond = 960;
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

    explicit Bench(int devices)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        app.createWindows();
        objects.link.openSplitterPort(1);
        while (objects.model.count() < devices)
            objects.model.createWall();
        for (int d = 0; d < objects.model.count(); ++d) {
            Device &wall = objects.model.wall(d);
            for (int n = 0; n < 4; ++n) {
                objects.model.showOutput(wall, n);
                objects.model.moveOutput(
                    wall, n, {(d % 12) * 64 + (n % 2) * 32, (d / 12) * 48 + (n / 2) * 24});
            }
        }
        settle();
        pty.readAvailable(50);
        reader = std::make_unique<PacedReader>(pty.masterFd(), BytesPerSecond);
        ok = pty.ok() && objects.link.isOpen();
    }

    void settle()
    {
        WaitFor([this] { return objects.link.isIdle() && serial.bytesPending() == 0; }, 300000);
        if (reader)
            reader->waitQuiet(1000, 300000);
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int devices = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    Bench bench(devices);
    if (!bench.ok) {
        std::fprintf(stderr, "no line\n");
        return 1;
    }
    MainWindow *window = bench.app.mainWindow();
    EditWallPage *editWall = window->editWallPage();
    const QByteArray refresh = RefreshBytes(bench.objects.model.devices());
    const PresetEntry &m1 = PresetTable[8];
    std::printf("%d devices, a full refresh is %lld bytes (%.2f s of line); far end %d bytes/s\n",
                devices, static_cast<long long>(refresh.size()), LineSeconds(refresh.size()),
                BytesPerSecond);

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

        auto *refreshButton = editWall->findChild<QPushButton *>(QStringLiteral("Refresh"));
        auto *preset = window->findChild<QPushButton *>(QString::fromLatin1(m1.control));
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
        bench.measure(
            "group arrow held for 6 s", refresh.size(),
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
