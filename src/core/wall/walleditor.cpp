#include "core/wall/walleditor.h"

#include "core/wall/framesink.h"
#include "core/wall/wallmodel.h"

#include <algorithm>

namespace {

// Rounds a drag offset to the nearest grid line: half a step is added, then
// the remainder is dropped. The remainder keeps the sign of d, so negative
// offsets move towards zero.
int snapped(int d, int unit, int s)
{
    const int step = unit / s;
    if (step <= 0)
        return d;
    d += unit / (2 * s);
    return d - d % step;
}

quint16 propertyMask(DeviceProp prop)
{
    switch (prop) {
    case DeviceProp::Video:
        return DeviceProperty::VideoRgb;
    case DeviceProp::Interp:
        return DeviceProperty::Interpolation;
    case DeviceProp::Freeze:
        return DeviceProperty::Freeze;
    case DeviceProp::ColorWash:
        return DeviceProperty::ColorWash;
    case DeviceProp::Columns:
        return DeviceProperty::ColumnsMask;
    case DeviceProp::Mode:
        return DeviceProperty::Vertical2x;
    case DeviceProp::Roll:
        return DeviceProperty::Roll;
    }
    return 0;
}

// Video, interpolation and freeze go to every device in one frame after
// "select all"; the others are sent device by device.
bool sentToAllAtOnce(DeviceProp prop)
{
    return prop == DeviceProp::Video || prop == DeviceProp::Interp || prop == DeviceProp::Freeze;
}

quint16 changedProperties(quint16 properties, DeviceProp prop)
{
    if (prop == DeviceProp::Columns) {
        // Columns 1, 2, 3, 4, 1, ...: bits 0-1 count up and wrap, nothing carries.
        return quint16((properties & ~DeviceProperty::ColumnsMask)
                       | ((properties + 1) & DeviceProperty::ColumnsMask));
    }
    return quint16(properties ^ propertyMask(prop));
}

} // namespace

Rgb WashToRgb(quint16 wash)
{
    const Rgb red = Rgb(wash & 0x001F) << 3;
    const Rgb green = Rgb((wash & 0x07E0) >> 5) << 2;
    const Rgb blue = Rgb((wash & 0xF800) >> 11) << 3;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

quint16 RgbToWash(Rgb rgb)
{
    const Rgb red = (rgb >> 16) & 0xFF;
    const Rgb green = (rgb >> 8) & 0xFF;
    const Rgb blue = rgb & 0xFF;
    return quint16((blue >> 3) << 11 | (green >> 2) << 5 | (red >> 3));
}

QString MonitorPropertiesCaption(const TMonitor &monitor)
{
    return QStringLiteral("properties for monitor number %1 (Row %2,Column %3)")
        .arg(monitor.Tag + 1)
        .arg(monitor.row() + 1)
        .arg(monitor.column() + 1);
}

WallEditor::WallEditor(WallModel &model, FrameSink &line, EditorHost &host, QObject *parent)
    : QObject(parent), m_model(model), m_line(line), m_host(host)
{
    connect(&m_model, &WallModel::wallAboutToBeRemoved, this, &WallEditor::forget);
    // "Remove Device" comes on with the second device, however it came; a
    // removal that leaves one device turns it off again.
    connect(&m_model, &WallModel::devicesChanged, this, [this] {
        if (m_model.count() > 1)
            setRemoveDeviceEnabled(true);
    });
}

void WallEditor::setMoveWall(bool on)
{
    if (m_settings.moveWall == on)
        return;
    m_settings.moveWall = on;
    emit moveWallChanged(on);
}

void WallEditor::setWallSize(int rows, int cols)
{
    m_settings.wallRows = std::clamp(rows, 1, 4);
    m_settings.wallCols = std::clamp(cols, 1, 4);
}

TWall &WallEditor::current() const
{
    return *m_model.currentWall();
}

int WallEditor::snapSteps() const
{
    return std::clamp(m_host.snapDivisions(), 0, 4);
}

void WallEditor::setRemoveDeviceEnabled(bool enabled)
{
    if (m_removeEnabled == enabled)
        return;
    m_removeEnabled = enabled;
    emit removeDeviceEnabledChanged(enabled);
}

void WallEditor::fullRefresh()
{
    m_line.FullRefresh(m_model.devices());
}

bool WallEditor::createDevice()
{
    TWall *wall = m_model.createWall();
    if (!wall)
        return false;
    m_model.setCurrentWall(*wall);
    m_line.SendSelectDevice(wall->Address);
    return true;
}

void WallEditor::forget(const TWall &wall)
{
    if (m_pressed && m_pressed->Wall == &wall)
        m_pressed = nullptr;
    if (m_popupMonitor && m_popupMonitor->Wall == &wall)
        m_popupMonitor = nullptr;
}

// --- Scene gestures ---------------------------------------------------------

void WallEditor::GetWallMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                  Qt::KeyboardModifiers modifiers, QPoint pos)
{
    MarkerDrag = false;
    // The shift state counts as a whole: any held key makes both cases void.
    if (modifiers != Qt::NoModifier)
        return;
    if (button == Qt::RightButton && buttons == Qt::RightButton) {
        emit wallSizeDialogRequested();
        return;
    }
    if (button != Qt::LeftButton || buttons != Qt::LeftButton)
        return;

    // A device with screens in use keeps them; the block goes to a new one,
    // unless the line holds as many devices as there can be.
    if (emptyRows(current()) != 15 && !createDevice())
        return;
    DragOrigin = pos;
    DragActive = true;
    m_source = DragSource::GetWall;
    m_pressed = nullptr;

    TWall &wall = current();
    for (DragRecord &record : DragStart)
        record.selected = false;
    m_model.deselectAllOutputs(wall);

    const int rows = m_settings.wallRows;
    const int cols = m_settings.wallCols;
    m_model.setProperties(wall, quint16(cols - 1));
    const QPoint origin = m_host.viewOrigin();
    for (int i = 0; i < rows; ++i) {
        TRow &row = wall.Rows[std::size_t(i)];
        row.VZoom = quint16(0x8000 / rows);
        row.VPos = quint16(m_model.VerticalLines * i / rows);
        for (int j = 0; j < cols; ++j) {
            const int n = 4 * i + j;
            TMonitor &monitor = wall.output(n);
            monitor.HZoom = quint16(0x8000 / cols);
            monitor.HPos = quint16(512 * j / cols);
            m_model.selectMonitor(monitor);
            m_model.refreshMonitorPicture(monitor);
            const QPoint at = origin + QPoint(m_model.MonitorWidth * j, m_model.MonitorHeight * i);
            m_model.moveOutput(wall, n, at);
            // The outputs stay hidden until the drop; only outlines move.
            DragStart[std::size_t(n)] = {true, at};
        }
    }
    DragNow = DragStart;
    GroupDrag = true;
    FirstOutline = true;
}

void WallEditor::GetMonitorMouseDown(DragSource source, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, QPoint pos, int marker,
                                     TMonitor *monitor)
{
    if (!(buttons & Qt::LeftButton))
        return;
    if (source == DragSource::Marker && (marker < 0 || marker > 15))
        return;
    if (source == DragSource::Monitor && !monitor)
        return;
    if (source != DragSource::GetMonitor && source != DragSource::Marker
        && source != DragSource::Monitor)
        return;

    if (source == DragSource::Monitor && m_settings.cursorMode == CursorMode::Geom) {
        // The geometry rectangle grows from the pressed monitor's corner.
        RubberBand = true;
        m_geomDrag = true;
        m_source = DragSource::Monitor;
        m_pressed = monitor;
        DragOrigin = QPoint(monitor->Left, monitor->Top);
        DragCorner = DragOrigin;
        FirstOutline = true;
        m_host.setSizingCursor(true);
        return;
    }

    MarkerDrag = false;
    GroupDrag = false;
    DragOrigin = pos;
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());

    const QPoint origin = m_host.viewOrigin();
    if (source == DragSource::Marker) {
        MarkerDrag = true;
        TWall &wall = current();
        m_model.selectOutput(wall, marker);
        TMonitor &taken = wall.output(marker);
        // An output already in use is only selected.
        if (!taken.Visible) {
            m_model.showOutput(wall, marker);
            m_model.moveOutput(wall, marker, origin);
            m_model.selectMonitor(taken);
            m_model.refreshMonitorPicture(taken);
            DragActive = true;
            DragOutput = marker;
            m_source = DragSource::Marker;
            m_pressed = nullptr;
        }
    } else if (source == DragSource::Monitor) {
        DragActive = true;
        DragOutput = monitor->Tag;
        m_source = DragSource::Monitor;
        m_pressed = monitor;
        SwitchCurrentWall(*monitor->Wall);
        m_model.selectMonitor(*monitor);
        TWall &wall = current();
        int count = 0;
        for (int n = 0; n < 16; ++n) {
            TMonitor &m = wall.output(n);
            DragRecord &record = DragStart[std::size_t(n)];
            if (m.Selected) {
                m_model.refreshMonitorPicture(m);
                m_model.bringToFront(m);
                record = {true, QPoint(m.Left, m.Top)};
                ++count;
            } else {
                record.selected = false;
            }
        }
        DragNow = DragStart;
        GroupDrag = count > 1;
        if (GroupDrag) {
            // Marks where the group started; they stay until the repaint.
            for (int n = 0; n < 16; ++n) {
                const TMonitor &m = wall.output(n);
                if (DragStart[std::size_t(n)].selected)
                    m_host.xorDraw(XorShape::Frame, QRect(m.Left, m.Top, m.Width, m.Height));
            }
        }
    } else {
        TWall *found = nullptr;
        int output = -1;
        for (const auto &wall : m_model.devices()) {
            output = firstFreeOutput(*wall);
            if (output >= 0) {
                found = wall.get();
                break;
            }
        }
        if (found) {
            // The old current device loses its selection even when it is the one found.
            m_model.setCurrentWall(*found);
            m_line.SendSelectDevice(found->Address);
        } else {
            // Every device is full and no other can be added: nothing to take.
            if (!createDevice())
                return;
            output = 0;
        }
        m_source = DragSource::GetMonitor;
        m_pressed = nullptr;
        TWall &wall = current();
        TMonitor &taken = wall.output(output);
        DragOutput = output;
        m_model.showOutput(wall, output);
        m_model.moveOutput(wall, output, origin);
        m_model.selectMonitor(taken);
        m_model.refreshMonitorPicture(taken);
        DragActive = true;
        GroupDrag = false;
    }
    FirstOutline = true;
}

void WallEditor::GetMonitorMouseMove(QPoint pos)
{
    if (!dragging())
        return;
    const int w = m_model.MonitorWidth;
    const int h = m_model.MonitorHeight;
    const int s = snapSteps();

    if (m_geomDrag) {
        if (!RubberBand || !m_pressed)
            return;
        int x = pos.x();
        int y = pos.y();
        if (s > 0 && w / s > 0 && h / s > 0) {
            // One monitor beyond the grid step under the mouse, so that the
            // monitor under the mouse is inside the rectangle.
            x += w - (pos.x() - m_pressed->Left) % (w / s);
            y += h - (pos.y() - m_pressed->Top) % (h / s);
        }
        setCorner(QPoint(x, y));
        return;
    }

    if (!DragActive)
        return;
    const bool monitorDrag = m_source == DragSource::Monitor && m_pressed;
    const QPoint pressedAt = monitorDrag ? QPoint(m_pressed->Left, m_pressed->Top) : QPoint();
    int dx = pos.x() - DragOrigin.x();
    int dy = pos.y() - DragOrigin.y();
    if (s > 0) {
        dx = snapped(dx, w, s);
        dy = snapped(dy, h, s);
    }
    TWall &wall = current();

    if (m_source == DragSource::GetMonitor || m_source == DragSource::Marker) {
        for (int n = 0; n < 16; ++n) {
            if (wall.output(n).Selected)
                m_model.moveOutput(wall, n, QPoint(dx, dy));
        }
        return;
    }

    if (GroupDrag) {
        const QPoint delta = QPoint(dx, dy) - (monitorDrag ? pressedAt : m_host.viewOrigin());
        for (std::size_t n = 0; n < 16; ++n) {
            if (!DragStart[n].selected)
                continue;
            if (!FirstOutline)
                m_host.xorDraw(XorShape::Block, QRect(DragNow[n].pos, QSize(w, h)));
            DragNow[n].pos = DragStart[n].pos + delta;
            m_host.xorDraw(XorShape::Block, QRect(DragNow[n].pos, QSize(w, h)));
        }
        FirstOutline = false;
        return;
    }

    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).Selected)
            m_model.offsetOutput(wall, n, QPoint(dx, dy) - pressedAt);
    }
}

void WallEditor::GetMonitorEndDrag(bool onWorkspace)
{
    if (!dragging())
        return;
    if (m_geomDrag)
        endGeometryDrag();
    else
        endSceneDrag(onWorkspace);
}

void WallEditor::endSceneDrag(bool onWorkspace)
{
    DragActive = false;
    m_source = DragSource::None;
    m_pressed = nullptr;
    TWall &wall = current();
    for (int n = 0; n < 16; ++n)
        m_model.refreshMonitorPicture(wall.output(n));
    if (GroupDrag) {
        for (int n = 0; n < 16; ++n) {
            const DragRecord &record = DragNow[std::size_t(n)];
            if (!DragStart[std::size_t(n)].selected)
                continue;
            // Showing clears the colour flag: a group lands as fresh screens.
            if (onWorkspace)
                m_model.showOutput(wall, n);
            m_model.moveOutput(wall, n, record.pos);
        }
    }
    // Screens dragged off the workspace go out of use.
    if (!onWorkspace) {
        for (int n = 0; n < 16; ++n) {
            if (wall.output(n).Selected)
                m_model.hideOutput(wall, n);
        }
    }
    m_host.clearOverlay();
    fullRefresh();
}

// --- Geometry rectangles ----------------------------------------------------

void WallEditor::drawFigure()
{
    m_host.xorDraw(XorShape::Figure, QRect(DragOrigin, QSize(DragCorner.x() - DragOrigin.x(),
                                                             DragCorner.y() - DragOrigin.y())));
}

void WallEditor::setCorner(QPoint corner)
{
    if (corner == DragCorner)
        return;
    if (!FirstOutline)
        drawFigure(); // erases the last one
    DragCorner = corner;
    FirstOutline = false;
    drawFigure();
}

bool WallEditor::groupFits() const
{
    return m_settings.moveWall
           && (DragCorner.x() - DragOrigin.x()) / std::max<int>(1, m_model.MonitorWidth) > 0
           && (DragCorner.y() - DragOrigin.y()) / std::max<int>(1, m_model.MonitorHeight) > 0;
}

void WallEditor::handOver()
{
    // Only called when groupFits(): both monitor counts are at least 1.
    MonitorGroup group;
    group.hpos = 0;
    group.vpos = 0;
    group.hzoom = quint16(0x8000 / ((DragCorner.x() - DragOrigin.x()) / m_model.MonitorWidth));
    group.vzoom = quint16(0x8000 / ((DragCorner.y() - DragOrigin.y()) / m_model.MonitorHeight));
    group.topLeft = DragOrigin;
    group.bottomRight = DragCorner;
    group.cellWidth = m_model.MonitorWidth;
    group.cellHeight = m_model.MonitorHeight;
    group.lines = m_model.VerticalLines;
    emit groupHandedOver(group);
}

// A monitor qualifies when its top-left corner lies in the rectangle, at
// least (marginX, marginY) from the right and bottom edges.
void WallEditor::assignGeometry(int marginX, int marginY)
{
    const int x1 = DragOrigin.x();
    const int y1 = DragOrigin.y();
    const int x2 = DragCorner.x();
    const int y2 = DragCorner.y();
    const int w = m_model.MonitorWidth;
    const int h = m_model.MonitorHeight;
    if (w <= 0 || h <= 0)
        return;
    const int across = (x2 - x1) / w;
    const int down = (y2 - y1) / h;
    // A rectangle less than one monitor wide or high (a few pixels dragged
    // from a monitor, or a backwards one) would spread the picture over no
    // monitors at all: it assigns nothing. The caller still sends the layout.
    if (across <= 0 || down <= 0)
        return;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            TMonitor &m = wall->output(n);
            if (m.Top < y1 || m.Top >= y2 - marginY || m.Left < x1 || m.Left >= x2 - marginX)
                continue;
            TRow &row = wall->Rows[std::size_t(m.row())];
            m.HZoom = quint16(0x8000 / across);
            m.HPos = quint16(512 * (m.Left - x1) / (x2 - x1));
            row.VZoom = quint16(0x8000 / down);
            row.VPos = quint16(m_model.VerticalLines * (m.Top - y1) / (y2 - y1));
        }
    }
}

void WallEditor::endGeometryDrag()
{
    RubberBand = false;
    m_geomDrag = false;
    m_source = DragSource::None;
    m_pressed = nullptr;
    m_host.setSizingCursor(false);
    if (groupFits()) {
        handOver();
        setMoveWall(false);
        emit groupApplyRequested();
        m_host.clearOverlay();
        fullRefresh();
        return;
    }
    assignGeometry(0, 0);
    m_host.clearOverlay();
    fullRefresh();
}

void WallEditor::PaintBox1MouseDown(Qt::MouseButtons buttons, QPoint pos)
{
    if (dragging())
        return;
    if (RubberBand) {
        // Another button during a rectangle: the figure goes, the rectangle
        // goes on and is drawn afresh at the next move.
        m_host.clearOverlay();
        FirstOutline = true;
        return;
    }
    if (!(buttons & Qt::LeftButton))
        return;
    const int w = std::max<int>(1, m_model.MonitorWidth);
    const int h = std::max<int>(1, m_model.MonitorHeight);
    // The nearest monitor corner of the grid, halves upwards.
    const int x = pos.x() + w / 2;
    const int y = pos.y() + h / 2;
    RubberBand = true;
    DragOrigin = QPoint(x - x % w, y - y % h);
    DragCorner = DragOrigin;
    FirstOutline = true;
    m_host.setSizingCursor(true);
}

void WallEditor::PaintBox1MouseMove(QPoint pos)
{
    if (!RubberBand || dragging())
        return;
    int x = pos.x();
    int y = pos.y();
    const int w = m_model.MonitorWidth;
    const int h = m_model.MonitorHeight;
    const int s = snapSteps();
    if (s > 0 && w / s > 0 && h / s > 0) {
        const int a = w / (s + 1);
        const int b = h / (s + 1);
        x = (x + a) - (x + a) % (w / s);
        y = (y + b) - (y + b) % (h / s);
    }
    setCorner(QPoint(x, y));
}

void WallEditor::PaintBox1MouseUp()
{
    if (dragging())
        return;
    m_host.setSizingCursor(false);
    m_host.clearOverlay();
    if (!RubberBand)
        return;
    RubberBand = false;
    if (groupFits()) {
        // The group dialog applies the values when the operator confirms it.
        handOver();
        setMoveWall(false);
        fullRefresh();
        return;
    }
    assignGeometry(m_model.MonitorWidth / 2, m_model.MonitorHeight / 2);
    fullRefresh();
}

// --- Workspace popup --------------------------------------------------------

void WallEditor::Snaptogrid1Click()
{
    const int s = snapSteps();
    if (s == 0)
        return;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const TMonitor &m = wall->output(n);
            m_model.moveOutput(*wall, n,
                               QPoint(snapped(m.Left, m_model.MonitorWidth, s),
                                      snapped(m.Top, m_model.MonitorHeight, s)));
        }
    }
}

void WallEditor::Deselectall1Click()
{
    for (const auto &wall : m_model.devices())
        m_model.deselectAllOutputs(*wall);
}

void WallEditor::ClearWorkspace1Click()
{
    m_model.clear();
    m_line.SendSelectDevice(m_model.wall(0).Address);
}

// --- Device popup -----------------------------------------------------------

void WallEditor::devpopupPopup(TWall &wall)
{
    SwitchCurrentWall(wall);
}

bool WallEditor::outputItemEnabled(int n) const
{
    return n >= 1 && n <= 16 && current().output(n - 1).Visible;
}

void WallEditor::SelectOutputItemClick(int n)
{
    if (n < 1 || n > 16)
        return;
    m_model.selectOutput(current(), n - 1);
}

void WallEditor::SelectAll1Click()
{
    m_model.selectAllOutputs(current());
}

void WallEditor::RemoveDevice1Click()
{
    if (m_model.count() <= 1)
        return;
    TWall &doomed = current();
    // The first device stays for the life of the program.
    if (&doomed == &m_model.wall(0))
        return;
    m_model.removeWall(doomed);
    TWall &first = m_model.wall(0);
    if (m_model.count() == 1)
        setRemoveDeviceEnabled(false);
    // The devices behind the removed one answer to their new addresses from
    // now on; nothing but this select frame is sent.
    m_line.SendSelectDevice(first.Address);
}

// --- Monitor popup ----------------------------------------------------------

void WallEditor::monpopupPopup(TMonitor &monitor)
{
    SwitchCurrentWall(*monitor.Wall);
    m_model.deselectAllOutputs(current());
    m_model.selectOutput(current(), monitor.Tag);
    m_popupMonitor = &monitor;
}

void WallEditor::Properties2Click()
{
    if (m_popupMonitor)
        emit monitorPropertiesRequested(m_popupMonitor);
}

void WallEditor::MonitorSettings1Click()
{
    emit monitorSettingsRequested();
}

void WallEditor::Delete1Click()
{
    if (!m_popupMonitor)
        return;
    // Whether an output is in use is not part of any frame: nothing is sent.
    m_model.hideOutput(*m_popupMonitor->Wall, m_popupMonitor->Tag);
    emit monitorPropertiesHideRequested();
}

void WallEditor::SelectAllinRow1Click()
{
    if (!m_popupMonitor)
        return;
    const int row = m_popupMonitor->row();
    for (int c = 0; c < 4; ++c)
        m_model.selectOutput(*m_popupMonitor->Wall, 4 * row + c);
}

// --- Device Properties panel ------------------------------------------------

void WallEditor::SwitchCurrentWall(TWall &wall)
{
    if (&wall == m_model.currentWall())
        return;
    m_model.setCurrentWall(wall);
    m_line.SendSelectDevice(wall.Address);
}

void WallEditor::PropertyClick(DeviceProp prop)
{
    TWall &wall = current();
    m_model.setProperties(wall, changedProperties(wall.Properties, prop));

    if (!m_settings.globalProperties) {
        m_line.SendSelectDevice(wall.Address);
        m_line.SendDeviceProperties(wall);
        m_line.SendExecute();
        return;
    }

    const quint16 mask = propertyMask(prop);
    const auto copyBits = [&](TWall &other) {
        m_model.setProperties(other,
                              quint16((other.Properties & ~mask) | (wall.Properties & mask)));
    };
    if (sentToAllAtOnce(prop)) {
        for (const auto &other : m_model.devices())
            copyBits(*other);
        // One frame for all devices: it carries the current device's colour
        // and output mask, whatever the others hold.
        m_line.SendSelectAllDevices();
        m_line.SendDeviceProperties(wall);
        m_line.SendExecuteAll();
        return;
    }
    for (const auto &other : m_model.devices()) {
        copyBits(*other);
        m_line.SendSelectDevice(other->Address);
        m_line.SendDeviceProperties(*other);
    }
    m_line.SendExecuteAll();
}

void WallEditor::ColorChosen(Rgb rgb)
{
    TWall &wall = current();
    m_model.setWashColor(wall, RgbToWash(rgb));
    if (!m_settings.globalProperties) {
        m_line.SendDeviceProperties(wall);
        m_line.SendExecute();
        return;
    }
    for (const auto &other : m_model.devices()) {
        m_model.setWashColor(*other, wall.WashColor);
        m_line.SendSelectDevice(other->Address);
        m_line.SendDeviceProperties(*other);
    }
    m_line.SendExecuteAll();
}
