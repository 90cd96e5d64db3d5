// How fast the workspace follows the mouse on a large wall: 64 devices with
// all 1,024 outputs in use, a group drag of the current device's 16 screens.
// Prints the time to handle one mouse move and repaint what it changed, and
// the time of one full paint of the 800x600 workspace.

#include "app/application.h"
#include "core/common/messageboxes.h"
#include "core/line/portbackend.h"
#include "core/wall/wallmodel.h"
#include "ui/main/mainwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NullBackend : public PortBackend
{
public:
    bool open(int, qint32, QString *) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override { written += bytes.size(); }
    // Takes everything at once: the figures are the program's own work.
    bool isPaced() const override { return false; }
    qint64 written = 0;

private:
    bool m_open = false;
};

class SilentBoxes : public MessageBoxes
{
public:
    Answer ask(Kind, const QString &, Buttons, const QString &) override { return Answer::Ok; }
};

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

struct Stats
{
    double median;
    double worst;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    NullBackend backend;
    SilentBoxes boxes;
    ProgramObjects objects(boxes, backend);
    Application app(objects);
    app.createWindows();
    objects.link.openSplitterPort(1);
    app.mainWindow()->notebook()->setCurrentIndex(0);
    EditWallPage *page = app.mainWindow()->editWallPage();
    WorkspaceView *workspace = page->workspace();
    WallModel &model = objects.model;

    // 64 devices, 16 screens each, tiled over the workspace.
    while (model.count() < 64)
        model.createWall();
    for (int d = 0; d < 64; ++d) {
        Device &wall = model.wall(d);
        for (int n = 0; n < 16; ++n) {
            model.showOutput(wall, n);
            const int slot = d * 16 + n;
            model.moveOutput(wall, n, {(slot % 25) * 32, ((slot / 25) % 25) * 24});
        }
    }
    Device &current = model.wall(0);
    model.setCurrentWall(current);
    model.selectAllOutputs(current);
    // Tiles repeat after 625 screens: keep the dragged group on top.
    for (int n = 0; n < 16; ++n)
        model.bringToFront(current.output(n));
    QCoreApplication::processEvents();

    // Full paint of the whole workspace.
    QImage image(workspace->size(), QImage::Format_RGB32);
    std::vector<double> full;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        workspace->render(&image);
        full.push_back(double(t.nsecsElapsed()) / 1000.0);
    }

    // Group drag: press on a selected screen, 2,000 moves, release.
    const Monitor &pressed = current.output(5);
    const QPoint start(pressed.left + 10, pressed.top + 10);
    std::vector<double> moves;
    bool groupDrag = true;
    for (int round = 0; round < 4; ++round) {
        // Ctrl keeps the selection, so the press takes the whole group.
        mouse(workspace, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier);
        QCoreApplication::processEvents();
        groupDrag = groupDrag && std::holds_alternative<Drag::Group>(page->editor().drag());
        for (int i = 1; i <= 500; ++i) {
            const QPoint at = start + QPoint((i * 7) % 300, (i * 3) % 200);
            QElapsedTimer t;
            t.start();
            mouse(workspace, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            // Paint what the move invalidated, as the event loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            moves.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
        // Dropped where it started, so every round drags the same group.
        mouse(workspace, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton);
        mouse(workspace, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    const Stats f = stats(full);
    const Stats m = stats(moves);
    std::printf("devices 64, outputs in use %d, group of 16 screens\n", [&] {
        int n = 0;
        for (int d = 0; d < 64; ++d)
            for (int o = 0; o < 16; ++o)
                n += model.wall(d).output(o).inUse;
        return n;
    }());
    std::printf("group drag, one mouse move + repaint: median %.1f us, worst %.1f us (%zu moves)\n",
                m.median, m.worst, moves.size());
    std::printf("full workspace paint (800x600): median %.1f us, worst %.1f us (%zu paints)\n",
                f.median, f.worst, full.size());
    std::printf("group drag: %s; bytes sent by the four drops: %lld\n", groupDrag ? "yes" : "no",
                static_cast<long long>(backend.written));
    return 0;
}
