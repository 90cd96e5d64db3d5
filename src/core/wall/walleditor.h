#pragma once

#include "core/wall/dragstate.h"
#include "core/wall/editorhost.h"
#include "core/wall/editorsettings.h"
#include "core/wall/gesturearbiter.h"
#include "core/wall/gesturemachine.h"
#include "core/wall/linerequests.h"
#include "core/wall/monitorgroup.h"
#include "core/wall/wall.h"
#include "core/wall/workspacecommands.h"
#include "core/wall/workspacegrid.h"

#include <QObject>
#include <QPoint>

class FrameSink;
class MessageBoxes;
class OperateOnly;
class WallModel;
class WorkspaceHistory;

// The editor of the Edit Wall page on workspace coordinates: the windows'
// one way in. It hands the mouse, the keyboard and the popups' inputs to
// the GestureArbiter, and what may act to its parts: the GestureMachine
// (drags and rectangles), the WorkspaceCommands (popups, selection, the
// keyboard), the WorkspaceGrid (grid arithmetic) and the LineRequests (the
// frames and the property clicks). Each gesture that may change the
// workspace is one step of the history. The model announces what changed.
class WallEditor : public QObject
{
    Q_OBJECT
public:
    WallEditor(WallModel &model, FrameSink &line, EditorHost &host, QObject *parent = nullptr);

    const EditorSettings &settings() const { return m_settings; }
    void setCursorMode(CursorMode mode) { m_settings.cursorMode = mode; }
    void setMoveWall(bool on);
    void setGlobalProperties(bool on) { m_settings.globalProperties = on; }
    void setWallSize(int rows, int cols);
    // Each gesture becomes one step of `history`, from its press to its end.
    void setHistory(WorkspaceHistory *history) { m_history = history; }
    // "&Clear Workspace" asks through these first; without them it does not ask.
    void setBoxes(MessageBoxes *boxes) { m_commands.setBoxes(boxes); }
    // Under the operate-only lock the workspace only shows the wall: every
    // press, key, screen reader's choice, popup command and property click
    // is refused (a press and a key say so through the lock), and nothing
    // is selected, moved, sent or made a step.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    // The mouse as the controls forward it. Each call acts as the verdict
    // it returns says; a release's verdict names the popup the window is
    // to open, which the editor has prepared.
    Verdict press(const PointerInput &input);
    Verdict move(const PointerInput &input);
    Verdict release(const PointerInput &input);
    // What the input would do now, without doing it.
    Verdict verdict(InputKind kind, const PointerInput &input = {}) const;
    // The gesture in progress and the press whose release is awaited.
    GestureKind gesture() const { return m_gestures.gesture(); }
    const std::optional<HeldPress> &heldPress() const { return m_arbiter.held(); }

    // The calls a press, a move and a release come to. `pos` on the pressed
    // control for presses; in workspace coordinates otherwise.
    void pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressOutputMarker(int output, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                           QPoint pos);
    // "Scene" mode moves the screen; "Geom." grows a rectangle from it.
    void pressMonitor(Monitor &monitor, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      QPoint pos);
    void moveDrag(QPoint pos) { m_gestures.moveDrag(pos); }
    void endDrag(DropTarget target);
    void pressWorkspace(Qt::MouseButtons buttons, QPoint pos);
    void moveOnWorkspace(QPoint pos) { m_gestures.moveOnWorkspace(pos); }
    void releaseWorkspace();

    // The arrow keys on the workspace: the current device's selected screens
    // move `steps` grid steps across and down (one pixel each with no grid),
    // and the splitters get the full refresh a drop sends. A step that would
    // take a screen out of the workspace, or one during a gesture, does
    // nothing. False when nothing moved.
    bool nudgeSelection(QPoint steps);
    // The keyboard's way to choose a screen: the next screen in use after
    // the current device's first selected one (`forward`), or the one
    // before it, in device and output order and round, becomes the only
    // one selected, and its device the current one (with its select frame,
    // as a click makes it). Nothing during a gesture or with no screen in use.
    bool stepSelection(bool forward);
    // A screen chosen without the mouse (a screen reader's press): it
    // becomes the only one selected and its device the current one.
    bool chooseScreen(const Monitor &monitor);

    // The workspace popup.
    void snapToGrid();
    void deselectAll()
    {
        if (!refuses())
            m_commands.deselectAll();
    }
    void clearWorkspace();

    // The device popup.
    void openDevicePopup(Device &wall) { m_commands.openDevicePopup(wall); }
    // Whether "&Select Output" offers `output` (0..15): it is in use.
    bool canSelectOutput(int output) const { return m_commands.canSelectOutput(output); }
    void selectOutput(int output)
    {
        if (!refuses())
            m_commands.selectOutput(output);
    }
    // Also the monitor popup's "Select &all in Device".
    void selectAllOutputs()
    {
        if (!refuses())
            m_commands.selectAllOutputs();
    }
    void removeDevice();
    bool removeDeviceEnabled() const { return m_commands.removeDeviceEnabled(); }
    // Whether "&Remove Device" does anything for the current device: the
    // first device is never removed.
    bool canRemoveDevice() const { return m_commands.canRemoveDevice(); }

    // The monitor popup.
    void openMonitorPopup(Monitor &monitor) { m_commands.openMonitorPopup(monitor); }
    void showProperties()
    {
        if (!refuses())
            m_commands.showProperties();
    }
    void openMonitorSettings() { m_commands.openMonitorSettings(); }
    void deleteMonitor();
    void selectAllInRow()
    {
        if (!refuses())
            m_commands.selectAllInRow();
    }

    // The Device Properties panel.
    void switchCurrentWall(Device &wall)
    {
        if (!refuses())
            m_line.switchCurrentWall(wall);
    }
    void toggleProperty(DeviceProperty property);
    // The colour dialog returned `rgb`.
    void chooseColour(Rgb rgb);

    // The gesture in progress, for the views and for tests.
    const DragState &drag() const { return m_gestures.drag(); }
    // A drag started on a button, a marker or a monitor, and not yet ended.
    bool dragging() const { return m_gestures.dragging(); }
    bool drawingOnWorkspace() const { return m_gestures.drawingOnWorkspace(); }
    // The last geometry rectangle, kept after it ended.
    QPoint rectangleOrigin() const { return m_gestures.rectangleOrigin(); }
    QPoint rectangleCorner() const { return m_gestures.rectangleCorner(); }
    Monitor *popupMonitor() const { return m_commands.popupMonitor(); }

signals:
    // A right click on GetWall.
    void wallSizeDialogRequested();
    // A "Move Wall" rectangle for the monitor group dialog.
    void groupHandedOver(const MonitorGroup &group);
    // The group dialog is to apply its values at once.
    void groupApplyRequested();
    void monitorPropertiesRequested(Monitor *monitor);
    void monitorPropertiesHideRequested();
    void monitorSettingsRequested();
    void removeDeviceEnabledChanged(bool enabled);
    // "Move Wall" was set or cleared.
    void moveWallChanged(bool on);

private:
    // The history step of a gesture: opened by the first call of it, closed
    // by the call after which no drag is left.
    class GestureStep
    {
    public:
        explicit GestureStep(WallEditor &editor);
        ~GestureStep();
        GestureStep(const GestureStep &) = delete;
        GestureStep &operator=(const GestureStep &) = delete;

    private:
        WallEditor &m_editor;
    };

    void forget(const Device &wall);
    // The lock is on: `refuses` tells it, `locked` only answers.
    bool refuses();
    bool locked() const;
    // The press on a control that the arbiter let through.
    void pressControl(const PointerInput &input, Monitor *under);
    // The release of `held`: the gesture in progress ends with it.
    void endPress(const HeldPress &held, DropTarget target);

    WallModel &m_model;
    EditorSettings m_settings;
    WorkspaceGrid m_grid;
    LineRequests m_line;
    GestureMachine m_gestures;
    WorkspaceCommands m_commands;
    GestureArbiter m_arbiter;
    WorkspaceHistory *m_history = nullptr;
    OperateOnly *m_lock = nullptr;
    bool m_stepOpen = false;
};
