#pragma once

// The editor on a recording line, with the widgets around it as plain
// fields: what the editor tests share.

#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/walleditor.h"
#include "core/wall/wallmodel.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

using Shape = std::pair<XorShape, QRect>;

// The widgets around the editor, as plain fields.
struct FakeHost : EditorHost
{
    QPoint origin;
    int snap = 0;
    CursorMode mode = CursorMode::Scene;
    bool moveWallBox = false;
    bool global = false;
    int rows = 4;
    int cols = 4;

    int wallSizeDialogs = 0;
    int panelRefreshes = 0;
    int repaints = 0;
    int monitorRedraws = 0;
    int deviceListRedraws = 0;
    int groupsApplied = 0;
    int settingsOpened = 0;
    int propertiesHidden = 0;
    bool sizing = false;
    QList<bool> removeStates;
    QList<GroupHandOver> handOvers;
    QList<Shape> drawn;   // every xorDraw call
    QList<Shape> overlay; // what the exclusive-or overlay shows now
    TMonitor *shownProperties = nullptr;

    QPoint viewOrigin() const override { return origin; }
    int snapDivisions() const override { return snap; }
    CursorMode cursorMode() const override { return mode; }
    bool moveWall() const override { return moveWallBox; }
    void clearMoveWall() override { moveWallBox = false; }
    bool globalProperties() const override { return global; }
    int wallRows() const override { return rows; }
    int wallCols() const override { return cols; }
    void showWallSizeDialog() override { ++wallSizeDialogs; }
    void getwallmonitors() override { ++panelRefreshes; }
    void repaintWorkspace() override
    {
        ++repaints;
        overlay.clear();
    }
    void monitorsChanged() override { ++monitorRedraws; }
    void devicesChanged() override { ++deviceListRedraws; }
    void xorDraw(XorShape shape, const QRect &rect) override
    {
        const Shape s{shape, rect};
        drawn.append(s);
        if (!overlay.removeOne(s))
            overlay.append(s);
    }
    void setSizingCursor(bool on) override { sizing = on; }
    void setRemoveDeviceEnabled(bool enabled) override { removeStates.append(enabled); }
    void handOverGroup(const GroupHandOver &group) override { handOvers.append(group); }
    void applyGroup() override { ++groupsApplied; }
    void showMonitorProperties(TMonitor &monitor) override { shownProperties = &monitor; }
    void hideMonitorProperties() override { ++propertiesHidden; }
    void openMonitorSettings() override { ++settingsOpened; }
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
    link.OpenSplitterPort(1);
    splitter.FullRefresh(model.devices());
    return backend.writes;
}

// Every crop value of the workspace, to show that nothing was assigned.
inline QList<int> geometryOf(const WallModel &model)
{
    QList<int> out;
    for (const auto &wall : model.devices()) {
        for (const TRow &row : wall->Rows)
            out << row.VPos << row.VZoom;
        for (int n = 0; n < 16; ++n)
            out << wall->output(n).HPos << wall->output(n).HZoom;
    }
    return out;
}

inline QList<int> selectedOutputs(const TWall &wall)
{
    QList<int> out;
    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).Selected)
            out << n;
    }
    return out;
}

inline QPoint posOf(const TMonitor &m)
{
    return {m.Left, m.Top};
}

// A recording line, the first device created as at start-up, the editor.
struct Editor
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    Splitter splitter{link};
    WallModel model;
    FakeHost host;
    WallEditor editor{model, splitter, host};
    QStringList destroyed; // labels of the removed walls, taken at the removal

    Editor()
    {
        link.OpenSplitterPort(1);
        model.setCurrentWall(*model.createWall());
        QObject::connect(&model, &WallModel::wallAboutToBeRemoved, &model,
                         [this](const TWall &w) { destroyed.append(w.CaptionText); });
    }

    TWall &wall(int i) { return model.wall(i); }
    TWall &current() { return *model.currentWall(); }

    // Devices as loading a file would leave them, the first one current.
    void addWalls(int total)
    {
        while (model.count() < total)
            model.createWall();
    }
    void makeCurrent(int i) { model.setCurrentWall(wall(i)); }
    TMonitor &place(TWall &w, int n, QPoint at)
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
        editor.GetWallMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, at);
    }
    void pressMonitor(TMonitor &m, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        editor.GetMonitorMouseDown(DragSource::Monitor, Qt::LeftButton, mods, at, -1, &m);
    }
    void pressMarker(int k, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        editor.GetMonitorMouseDown(DragSource::Marker, Qt::LeftButton, mods, at, k);
    }
    void pressGetMonitor(QPoint at = {})
    {
        editor.GetMonitorMouseDown(DragSource::GetMonitor, Qt::LeftButton, Qt::NoModifier, at);
    }
    // A geometry rectangle: on the empty workspace, or from a monitor in
    // "Geom." mode, released at `to`.
    void rectangle(bool fromMonitor, QPoint from, QPoint to)
    {
        if (fromMonitor) {
            host.mode = CursorMode::Geom;
            TMonitor &anchor = place(wall(0), 15, from);
            pressMonitor(anchor, {3, 3});
            editor.GetMonitorMouseMove(to);
            editor.GetMonitorEndDrag(false);
        } else {
            editor.PaintBox1MouseDown(Qt::LeftButton, from);
            editor.PaintBox1MouseMove(to);
            editor.PaintBox1MouseUp();
        }
    }
};
