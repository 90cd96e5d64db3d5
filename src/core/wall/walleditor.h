#pragma once

#include "core/wall/wall.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

class Splitter;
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

// The rectangle handed to the monitor group dialog for "Move Wall".
struct GroupHandOver
{
    quint16 hpos = 0;
    quint16 vpos = 0;
    quint16 hzoom = 0x8000;
    quint16 vzoom = 0x8000;
    QPoint topLeft;     // (x1, y1), workspace coordinates
    QPoint bottomRight; // (x2, y2)
    qint16 cellWidth = 32;
    qint16 cellHeight = 24;
    qint16 lines = 558;
};

// Everything the editor needs from the windows around it. The Edit Wall
// page implements it; tests implement it with plain fields.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // Workspace coordinates of the visible part's top-left corner.
    virtual QPoint viewOrigin() const = 0;
    // ScrollBar1's position: grid divisions per monitor, 0 = no grid.
    virtual int snapDivisions() const = 0;
    virtual CursorMode cursorMode() const = 0;
    // The "Move Wall" box and "Global Device Properties" box.
    virtual bool moveWall() const = 0;
    virtual void clearMoveWall() = 0;
    virtual bool globalProperties() const = 0;
    // The wall size dialog: rows and columns of the next new block (1..4).
    virtual int wallRows() const = 0;
    virtual int wallCols() const = 0;
    virtual void showWallSizeDialog() = 0;

    // Redraws the Device Properties panel from CurrentWall.
    virtual void getwallmonitors() = 0;
    // Redraws the workspace (clearing every overlay shape) and the device list.
    virtual void repaintWorkspace() = 0;
    // Monitors moved, were shown or hidden or changed picture: redraw them.
    virtual void monitorsChanged() = 0;
    virtual void xorDraw(XorShape shape, const QRect &rect) = 0;
    virtual void setSizingCursor(bool on) = 0;
    virtual void setRemoveDeviceEnabled(bool enabled) = 0;
    // A device was created or destroyed, or another device became current:
    // redraw the device list.
    virtual void devicesChanged() {}

    // Seams for the monitor dialogs and the display controllers.
    virtual void handOverGroup(const GroupHandOver &group) = 0;
    // Applies the group dialog's values at once (its updatewall).
    virtual void applyGroup() = 0;
    virtual void showMonitorProperties(TMonitor &monitor) = 0;
    virtual void hideMonitorProperties() = 0;
    virtual void openMonitorSettings() = 0;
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
    WallEditor(WallModel &model, Splitter &splitter, EditorHost &host, QObject *parent = nullptr);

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

private:
    WallModel &m_model;
    Splitter &m_splitter;
    EditorHost &m_host;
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
