#pragma once

// The editor on a recording line, with the view around it as plain fields
// and a record of what it told the other windows: what the editor tests
// share.

#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/walleditor.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

using Shape = std::pair<XorShape, QRect>;

// The view of the workspace, as plain fields.
struct FakeHost : EditorHost
{
    QPoint origin;
    int snap = 0;
    int repaints = 0;
    bool sizing = false;
    QList<Shape> drawn;   // every xorDraw call
    QList<Shape> overlay; // what the exclusive-or overlay shows now

    QPoint viewOrigin() const override { return origin; }
    int snapDivisions() const override { return snap; }
    void xorDraw(XorShape shape, const QRect &rect) override
    {
        const Shape s{shape, rect};
        drawn.append(s);
        if (!overlay.removeOne(s))
            overlay.append(s);
    }
    void clearOverlay() override
    {
        ++repaints;
        overlay.clear();
    }
    void setSizingCursor(bool on) override { sizing = on; }
};

// What the editor and the model told the windows around them.
struct Told
{
    int wallSizeDialogs = 0;
    int groupsApplied = 0;
    int settingsOpened = 0;
    int propertiesHidden = 0;
    QList<bool> removeStates;
    QList<MonitorGroup> handOvers;
    Monitor *shownProperties = nullptr;
    QStringList destroyed; // labels of the removed walls, taken at the removal
    // Changes the Device Properties panel redraws on: the current device,
    // the device list, the current device's properties and outputs in use.
    int panelNotices = 0;
    // Changes of monitors that the workspace redraws.
    int monitorNotices = 0;
    // Walls created, removed or renumbered.
    int deviceListNotices = 0;

    void listen(WallEditor &editor, WallModel &model)
    {
        QObject::connect(&editor, &WallEditor::wallSizeDialogRequested, &editor,
                         [this] { ++wallSizeDialogs; });
        QObject::connect(&editor, &WallEditor::groupApplyRequested, &editor,
                         [this] { ++groupsApplied; });
        QObject::connect(&editor, &WallEditor::monitorSettingsRequested, &editor,
                         [this] { ++settingsOpened; });
        QObject::connect(&editor, &WallEditor::monitorPropertiesHideRequested, &editor,
                         [this] { ++propertiesHidden; });
        QObject::connect(&editor, &WallEditor::removeDeviceEnabledChanged, &editor,
                         [this](bool on) { removeStates.append(on); });
        QObject::connect(&editor, &WallEditor::groupHandedOver, &editor,
                         [this](const MonitorGroup &g) { handOvers.append(g); });
        QObject::connect(&editor, &WallEditor::monitorPropertiesRequested, &editor,
                         [this](Monitor *m) { shownProperties = m; });

        QObject::connect(&model, &WallModel::wallAboutToBeRemoved, &model,
                         [this](const Device &w) { destroyed.append(w.caption); });
        const auto panel = [this] { ++panelNotices; };
        QObject::connect(&model, &WallModel::currentWallChanged, &model, panel);
        QObject::connect(&model, &WallModel::devicesChanged, &model, panel);
        QObject::connect(&model, &WallModel::wallPropertiesChanged, &model,
                         [this, &model](Device *w) {
                             if (w == model.currentWall())
                                 ++panelNotices;
                         });
        QObject::connect(&model, &WallModel::monitorInUseChanged, &model,
                         [this, &model](Monitor *m) {
                             if (m->device == model.currentWall())
                                 ++panelNotices;
                         });
        const auto monitor = [this] { ++monitorNotices; };
        QObject::connect(&model, &WallModel::monitorMoved, &model, monitor);
        QObject::connect(&model, &WallModel::monitorInUseChanged, &model, monitor);
        QObject::connect(&model, &WallModel::monitorPictureChanged, &model, monitor);
        QObject::connect(&model, &WallModel::monitorRaised, &model, monitor);
        QObject::connect(&model, &WallModel::devicesChanged, &model,
                         [this] { ++deviceListNotices; });
    }
};

inline QString hex(const QByteArrayList &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.toHex(' '));
    return out.join(QStringLiteral(" | "));
}

inline QByteArrayList frames(std::initializer_list<const char *> hexes)
{
    QByteArrayList out;
    for (const char *h : hexes)
        out << QByteArray::fromHex(h);
    return out;
}

// What the "Refresh" button would send for this model, on a line of its own.
inline QByteArrayList refreshOf(const WallModel &model)
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    link.openSplitterPort(1);
    splitter.fullRefresh(model.devices());
    return backend.writes;
}

// Every crop value of the workspace, to show that nothing was assigned.
inline QList<int> geometryOf(const WallModel &model)
{
    QList<int> out;
    for (const auto &wall : model.devices()) {
        for (const MonitorRow &row : wall->rows)
            out << row.verticalPosition << row.verticalZoom;
        for (int n = 0; n < 16; ++n)
            out << wall->output(n).horizontalPosition << wall->output(n).horizontalZoom;
    }
    return out;
}

inline QList<int> selectedOutputs(const Device &wall)
{
    QList<int> out;
    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).selected)
            out << n;
    }
    return out;
}

inline QPoint posOf(const Monitor &m)
{
    return {m.left, m.top};
}

// A recording line, the first device created as at start-up, the editor.
struct Editor : RecordedLine
{
    WallModel model;
    FakeHost host;
    WallEditor editor{model, splitter, host};
    Told told;

    Editor()
    {
        link.openSplitterPort(1);
        model.setCurrentWall(*model.createWall());
        editor.setGlobalProperties(false);
        told.listen(editor, model);
    }

    Device &wall(int i) { return model.wall(i); }
    Device &current() { return *model.currentWall(); }

    // Devices as loading a file would leave them, the first one current.
    void addWalls(int total)
    {
        while (model.count() < total)
            model.createWall();
    }
    void makeCurrent(int i) { model.setCurrentWall(wall(i)); }
    Monitor &place(Device &w, int n, QPoint at)
    {
        model.showOutput(w, n);
        model.moveOutput(w, n, at);
        return w.output(n);
    }
    // Moves every monitor far off, so only the ones placed later matter.
    void park()
    {
        for (const auto &w : model.devices()) {
            for (int n = 0; n < 16; ++n)
                model.moveOutput(*w, n, {700, 550});
        }
    }
    QByteArrayList takeWrites()
    {
        const QByteArrayList w = backend.writes;
        backend.writes.clear();
        return w;
    }

    void pressGetWall(QPoint at = {})
    {
        editor.pressGetWall(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, at);
    }
    void pressMonitor(Monitor &m, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        editor.pressMonitor(m, Qt::LeftButton, mods, at);
    }
    void pressMarker(int k, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        editor.pressOutputMarker(k, Qt::LeftButton, mods, at);
    }
    void pressGetMonitor(QPoint at = {})
    {
        editor.pressGetMonitor(Qt::LeftButton, Qt::NoModifier, at);
    }
    // A geometry rectangle: on the empty workspace, or from a monitor in
    // "Geom." mode, released at `to`.
    void rectangle(bool fromMonitor, QPoint from, QPoint to)
    {
        if (fromMonitor) {
            editor.setCursorMode(CursorMode::Geom);
            Monitor &anchor = place(wall(0), 15, from);
            pressMonitor(anchor, {3, 3});
            editor.moveDrag(to);
            editor.endDrag(DropTarget::Elsewhere);
        } else {
            editor.pressWorkspace(Qt::LeftButton, from);
            editor.moveOnWorkspace(to);
            editor.releaseWorkspace();
        }
    }

    // The gesture in progress.
    template <typename State>
    const State *drag() const
    {
        return std::get_if<State>(&editor.drag());
    }
    bool drawingRectangle() const
    {
        return drag<Drag::WorkspaceRectangle>() || drag<Drag::MonitorRectangle>();
    }
    bool movingGroup() const { return drag<Drag::Group>() || drag<Drag::Block>(); }
};
