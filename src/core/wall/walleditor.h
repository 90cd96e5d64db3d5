#pragma once

#include "core/wall/monitorgroup.h"
#include "core/wall/wall.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <variant>
#include <vector>

class FrameSink;
class MessageBoxes;
class WallModel;
class WorkspaceHistory;

// A screen colour 0xAARRGGBB: the same type as QRgb, which lives in QtGui
// and so cannot be used by this QtCore-only layer.
using Rgb = quint32;

enum class CursorMode { Scene, Geom };

// The workspace every screen in use lies on, in workspace coordinates.
inline constexpr int WorkspaceWidth = 800;
inline constexpr int WorkspaceHeight = 600;

// Where a drag was released: over the workspace (or a monitor on it), or
// anywhere else.
enum class DropTarget { Workspace, Elsewhere };

// How the editor's overlay shapes look. Drawing a shape a second time
// erases it (exclusive-or); a repaint of the workspace clears them all.
enum class XorShape {
    Frame, // a rectangle outline, pen width 1: where a group started
    Block, // a filled rectangle: a group member's outline during the move
    // Pen width 4: the rectangle and the ellipse inscribed in it. The rect
    // runs from the rectangle's origin with size corner - origin; that size
    // may be zero or negative (a backwards drag): draw rect.normalized().
    Figure,
};

// What only the view of the workspace can answer or do for the editor. The
// Edit Wall page implements it; tests implement it with plain fields.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // Workspace coordinates of the visible part's top-left corner.
    virtual QPoint viewOrigin() const = 0;
    // The grid size: grid divisions per monitor, 0 = no grid.
    virtual int snapDivisions() const = 0;
    virtual void xorDraw(XorShape shape, const QRect &rect) = 0;
    // Takes every overlay shape away by repainting the workspace.
    virtual void clearOverlay() = 0;
    // The diagonal sizing cursor over the workspace while a rectangle grows.
    virtual void setSizingCursor(bool on) = 0;
};

// The editor's inputs that the page's controls and the preferences set.
struct EditorSettings
{
    CursorMode cursorMode = CursorMode::Scene;
    // "Move Wall": the next geometry rectangle goes to the group dialog.
    bool moveWall = false;
    // "Global Device Properties": a property change goes to every device.
    bool globalProperties = true;
    // The wall size dialog: rows and columns of the next block (1..4).
    int wallRows = 4;
    int wallCols = 4;
};

// One output of the current device that moves as an outline in a drag:
// where it started and where its outline stands now, in workspace
// coordinates. Kept in output order.
struct Outline
{
    int output = 0;
    QPoint start;
    QPoint now;

    friend bool operator==(const Outline &, const Outline &) = default;
};

// The gestures of the Edit Wall page. `origin` is the mouse position at the
// press on the pressed control (button, marker or monitor), except for the
// rectangles, whose origin and corner are workspace positions.
namespace Drag {
struct None
{};
// A new device's block from GetWall: outlines move, the monitors wait for
// the drop.
struct Block
{
    QPoint origin;
    std::vector<Outline> outlines;
    bool firstOutline = true; // nothing drawn yet, so nothing to erase
};
// A screen taken from GetMonitor or from an output marker: the selected
// outputs follow the mouse.
struct NewScreen
{
    QPoint origin;
    int output = 0;
    bool fromMarker = false;
};
// One screen moved on the workspace.
struct Monitor
{
    TMonitor *pressed = nullptr; // none once its wall went away
    QPoint origin;
};
// Several selected screens moved together as outlines.
struct Group
{
    TMonitor *pressed = nullptr;
    QPoint origin;
    std::vector<Outline> outlines;
    bool firstOutline = true;
};
// A geometry rectangle on the empty workspace.
struct WorkspaceRectangle
{
    QPoint origin;
    QPoint corner;
    bool firstOutline = true;
};
// A geometry rectangle grown from a monitor in "Geom." mode.
struct MonitorRectangle
{
    TMonitor *pressed = nullptr;
    QPoint origin;
    QPoint corner;
    bool firstOutline = true;
};
} // namespace Drag

using DragState = std::variant<Drag::None, Drag::Block, Drag::NewScreen, Drag::Monitor, Drag::Group,
                               Drag::WorkspaceRectangle, Drag::MonitorRectangle>;

// The settings of the Device Properties panel that a click changes.
enum class DeviceProperty { Video, Interpolation, Freeze, ColorWash, Columns, Mode, Roll };

// 5-6-5 wash colour, blue in the high bits, and the screen's colours.
Rgb WashToRgb(quint16 wash);
quint16 RgbToWash(Rgb rgb);

// Caption of the selected monitor parameters dialog for this monitor:
// "properties for monitor number 7 (Row 2,Column 3)" for output 6.
QString MonitorPropertiesCaption(const TMonitor &monitor);

// The gesture logic of the Edit Wall page on workspace coordinates: placing
// devices and screens by drag, geometry rectangles, popup commands and the
// device property clicks. The widgets turn their events into these calls;
// the model announces what changed, and the frames go to the line.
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
    void setBoxes(MessageBoxes *boxes) { m_boxes = boxes; }

    // Presses that start a drag; `pos` on the pressed control. A right
    // click alone on GetWall asks for the wall size dialog.
    void pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void pressOutputMarker(int output, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                           QPoint pos);
    // "Scene" mode moves the screen; "Geom." grows a rectangle from it.
    void pressMonitor(TMonitor &monitor, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      QPoint pos);
    // A move during one of those drags; `pos` in workspace coordinates.
    void moveDrag(QPoint pos);
    void endDrag(DropTarget target);

    // The empty workspace; positions in workspace coordinates.
    void pressWorkspace(Qt::MouseButtons buttons, QPoint pos);
    void moveOnWorkspace(QPoint pos);
    void releaseWorkspace();

    // The arrow keys on the workspace: the current device's selected screens
    // move `steps` grid steps across and down (one pixel each with no grid),
    // and the splitters get the full refresh a drop sends. A step that would
    // take a screen out of the workspace, or one during a drag, does nothing.
    // False when nothing moved.
    bool nudgeSelection(QPoint steps);
    // The keyboard's way to choose a screen: the next screen in use after
    // the current device's first selected one (`forward`), or the one
    // before it, in device and output order and round, becomes the only
    // one selected, and its device the current one (with its select frame,
    // as a click makes it). Nothing during a drag or with no screen in use.
    bool stepSelection(bool forward);
    // A screen chosen without the mouse (a screen reader's press): it
    // becomes the only one selected and its device the current one.
    bool chooseScreen(const TMonitor &monitor);

    // The workspace popup.
    void snapToGrid();
    void deselectAll();
    void clearWorkspace();

    // The device popup.
    void openDevicePopup(TWall &wall);
    // Whether "&Select Output" offers `output` (0..15): it is in use.
    bool canSelectOutput(int output) const;
    void selectOutput(int output);
    // Also the monitor popup's "Select &all in Device".
    void selectAllOutputs();
    void removeDevice();
    bool removeDeviceEnabled() const { return m_removeEnabled; }
    // Whether "&Remove Device" does anything for the current device: the
    // first device is never removed.
    bool canRemoveDevice() const;

    // The monitor popup.
    void openMonitorPopup(TMonitor &monitor);
    void showProperties();
    void openMonitorSettings();
    void deleteMonitor();
    void selectAllInRow();

    // The Device Properties panel.
    void switchCurrentWall(TWall &wall);
    void toggleProperty(DeviceProperty property);
    // The colour dialog returned `rgb`.
    void chooseColour(Rgb rgb);

    // The gesture in progress, for the views and for tests.
    const DragState &drag() const { return m_drag; }
    // A drag started on a button, a marker or a monitor, and not yet ended.
    bool dragging() const;
    bool drawingOnWorkspace() const
    {
        return std::holds_alternative<Drag::WorkspaceRectangle>(m_drag);
    }
    // The last geometry rectangle, kept after it ended.
    QPoint rectangleOrigin() const { return m_rectangleOrigin; }
    QPoint rectangleCorner() const { return m_rectangleCorner; }
    TMonitor *popupMonitor() const { return m_popupMonitor; }

signals:
    // A right click on GetWall.
    void wallSizeDialogRequested();
    // A "Move Wall" rectangle for the monitor group dialog.
    void groupHandedOver(const MonitorGroup &group);
    // The group dialog is to apply its values at once.
    void groupApplyRequested();
    void monitorPropertiesRequested(TMonitor *monitor);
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

    TWall &current() const;
    int snapSteps() const;
    // A gesture is in progress, a rectangle on the workspace included.
    bool busy() const;
    // What moves `bounds` onto the workspace, as little as it can.
    static QPoint intoWorkspace(QRect bounds);
    // False when the line holds as many devices as there can be.
    bool createDevice();
    void setRemoveDeviceEnabled(bool enabled);
    void forget(const TWall &wall);
    void fullRefresh();
    // A new screen at the view origin, selected, and its drag.
    void takeScreen(TWall &wall, int output, QPoint pos, bool fromMarker);
    void startMonitorDrag(TMonitor &monitor, Qt::KeyboardModifiers modifiers, QPoint pos);
    void startMonitorRectangle(TMonitor &monitor);

    QPoint snappedOffset(QPoint pos, QPoint origin) const;
    void moveOutlines(std::vector<Outline> &outlines, bool &firstOutline, QPoint delta);
    void moveSelected(QPoint by, bool absolute);
    void endSceneDrag(const std::vector<Outline> *outlines, DropTarget target);
    void endMonitorRectangle();

    // The rectangles: the figure drawn and erased, the corner followed.
    void drawFigure(QPoint origin, QPoint corner);
    void setCorner(QPoint &corner, bool &firstOutline, QPoint origin, QPoint to);
    void startRectangle(QPoint origin);
    bool groupFits(QPoint origin, QPoint corner) const;
    void handOver(QPoint origin, QPoint corner);
    void assignGeometry(QPoint origin, QPoint corner, int marginX, int marginY);

    WallModel &m_model;
    FrameSink &m_line;
    EditorHost &m_host;
    EditorSettings m_settings;
    DragState m_drag;
    QPoint m_rectangleOrigin;
    QPoint m_rectangleCorner;
    TMonitor *m_popupMonitor = nullptr;
    bool m_removeEnabled = false;
    WorkspaceHistory *m_history = nullptr;
    bool m_stepOpen = false;
    MessageBoxes *m_boxes = nullptr;
};
