#pragma once

#include "core/wall/monitorgroup.h"
#include "core/wall/wall.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

class FrameSink;
class WallModel;

// A screen colour 0xAARRGGBB: the same type as QRgb, which lives in QtGui
// and so cannot be used by this QtCore-only layer.
using Rgb = quint32;

enum class CursorMode { Scene, Geom };

// What a drag started on.
enum class DragSource { None, GetWall, GetMonitor, Marker, Monitor };

// How the editor's overlay shapes look. Drawing a shape a second time
// erases it (exclusive-or); a repaint of the workspace clears them all.
enum class XorShape {
    Frame, // a rectangle outline, pen width 1: where a group started
    Block, // a filled rectangle: a group member's outline during the move
    // Pen width 4: the rectangle and the ellipse inscribed in it. The rect
    // runs from DragOrigin with size DragCorner - DragOrigin; that size may
    // be zero or negative (a backwards drag): draw rect.normalized().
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

struct DragRecord
{
    bool selected = false;
    QPoint pos;
};

// Device property buttons of the Device Properties panel.
enum class DeviceProp { Video, Interp, Freeze, ColorWash, Columns, Mode, Roll };

// 5-6-5 wash colour, blue in the high bits, and the screen's colours.
Rgb WashToRgb(quint16 wash);
quint16 RgbToWash(Rgb rgb);

// Caption of the selected monitor parameters dialog for this monitor:
// "properties for monitor number 7 (Row 2,Column 3)" for output 6.
QString MonitorPropertiesCaption(const TMonitor &monitor);

// The gesture logic of the Edit Wall page on workspace coordinates: placing
// devices and screens by drag, geometry rectangles, popup commands and the
// device property clicks. The widgets turn their events into these calls.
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

    // Mouse down on GetWall. pos: on the button.
    void GetWallMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers, QPoint pos);
    // Mouse down on GetMonitor, output marker `marker` or `monitor`.
    // pos: on the pressed control.
    void GetMonitorMouseDown(DragSource source, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, QPoint pos, int marker = -1,
                             TMonitor *monitor = nullptr);
    // A move during a drag; pos in workspace coordinates.
    void GetMonitorMouseMove(QPoint pos);
    // The release of a drag: on the workspace or a monitor, or elsewhere.
    void GetMonitorEndDrag(bool onWorkspace);

    // The empty workspace; positions in workspace coordinates.
    void PaintBox1MouseDown(Qt::MouseButtons buttons, QPoint pos);
    void PaintBox1MouseMove(QPoint pos);
    void PaintBox1MouseUp();

    // paintpopup
    void Snaptogrid1Click();
    void Deselectall1Click();
    void ClearWorkspace1Click();

    // devpopup
    void devpopupPopup(TWall &wall);
    bool outputItemEnabled(int n) const; // n = 1..16
    void SelectOutputItemClick(int n);   // N11Click .. N161Click
    void SelectAll1Click();              // also monpopup's "Select &all in Device"
    void RemoveDevice1Click();
    bool removeDeviceEnabled() const { return m_removeEnabled; }

    // monpopup
    void monpopupPopup(TMonitor &monitor);
    void Properties2Click();
    void MonitorSettings1Click();
    void Delete1Click();
    void SelectAllinRow1Click();

    // Device Properties panel
    void SwitchCurrentWall(TWall &wall);
    void PropertyClick(DeviceProp prop);
    // The colour dialog returned `rgb` (ColorMouseDown after OK); the caller
    // fills the Color shape with `rgb` itself.
    void ColorChosen(Rgb rgb);

    // State, for the views and for tests.
    bool DragActive = false;
    QPoint DragOrigin;
    int DragOutput = 0;
    bool MarkerDrag = false;
    bool GroupDrag = false;
    bool FirstOutline = true;
    std::array<DragRecord, 16> DragStart{};
    std::array<DragRecord, 16> DragNow{};
    bool RubberBand = false;
    QPoint DragCorner;

    // A drag begun at mouse-down and not yet ended.
    bool dragging() const { return m_source != DragSource::None; }
    DragSource dragSource() const { return m_source; }
    TMonitor *pressedMonitor() const { return m_pressed; }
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
    WallModel &m_model;
    FrameSink &m_line;
    EditorHost &m_host;
    EditorSettings m_settings;
    DragSource m_source = DragSource::None;
    TMonitor *m_pressed = nullptr;
    TMonitor *m_popupMonitor = nullptr;
    bool m_removeEnabled = false;
    bool m_geomDrag = false; // the drag draws a rectangle from a monitor

    TWall &current() const;
    int snapSteps() const;
    // False when the line holds as many devices as there can be.
    bool createDevice();
    void setRemoveDeviceEnabled(bool enabled);
    void fullRefresh();
    void drawFigure();
    void setCorner(QPoint corner);
    bool groupFits() const;
    void handOver();
    void assignGeometry(int marginX, int marginY);
    void endSceneDrag(bool onWorkspace);
    void endGeometryDrag();
    void forget(const TWall &wall);
};
