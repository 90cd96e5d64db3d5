#include "core/wall/walleditor.h"

#include "core/common/messageboxes.h"
#include "core/wall/framesink.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

#include <algorithm>
#include <utility>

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

quint16 propertyMask(DeviceProperty property)
{
    switch (property) {
    case DeviceProperty::Video:
        return PropertyBit::VideoRgb;
    case DeviceProperty::Interpolation:
        return PropertyBit::Interpolation;
    case DeviceProperty::Freeze:
        return PropertyBit::Freeze;
    case DeviceProperty::ColorWash:
        return PropertyBit::ColorWash;
    case DeviceProperty::Columns:
        return PropertyBit::ColumnsMask;
    case DeviceProperty::Mode:
        return PropertyBit::Vertical2x;
    case DeviceProperty::Roll:
        return PropertyBit::Roll;
    }
    return 0;
}

// Video, interpolation and freeze go to every device in one frame after
// "select all"; the others are sent device by device.
bool sentToAllAtOnce(DeviceProperty property)
{
    return property == DeviceProperty::Video || property == DeviceProperty::Interpolation
           || property == DeviceProperty::Freeze;
}

quint16 changedProperties(quint16 properties, DeviceProperty property)
{
    if (property == DeviceProperty::Columns) {
        // Columns 1, 2, 3, 4, 1, ...: bits 0-1 count up and wrap, nothing carries.
        return quint16((properties & ~PropertyBit::ColumnsMask)
                       | ((properties + 1) & PropertyBit::ColumnsMask));
    }
    return quint16(properties ^ propertyMask(property));
}

template <typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

QPoint positionOf(const TMonitor &monitor)
{
    return {monitor.Left, monitor.Top};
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

WallEditor::GestureStep::GestureStep(WallEditor &editor) : m_editor(editor)
{
    if (m_editor.m_history && !m_editor.m_stepOpen) {
        m_editor.m_stepOpen = true;
        m_editor.m_history->begin();
    }
}

WallEditor::GestureStep::~GestureStep()
{
    if (m_editor.m_stepOpen && std::holds_alternative<Drag::None>(m_editor.m_drag)) {
        m_editor.m_stepOpen = false;
        m_editor.m_history->end();
    }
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

// Another button pressed in the middle of a gesture starts nothing: a
// second start would leave the first one without its end.
bool WallEditor::busy() const
{
    return !std::holds_alternative<Drag::None>(m_drag);
}

bool WallEditor::dragging() const
{
    return !std::holds_alternative<Drag::None>(m_drag)
           && !std::holds_alternative<Drag::WorkspaceRectangle>(m_drag);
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

// A drag goes on without the monitors of a wall that went away.
void WallEditor::forget(const TWall &wall)
{
    const auto drop = [&wall](TMonitor *&monitor) {
        if (monitor && monitor->Wall == &wall)
            monitor = nullptr;
    };
    std::visit(
        [&drop](auto &state) {
            if constexpr (requires { state.pressed; })
                drop(state.pressed);
        },
        m_drag);
    drop(m_popupMonitor);
}

// --- Scene gestures ---------------------------------------------------------

void WallEditor::pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, QPoint pos)
{
    const GestureStep step(*this);
    // The shift state counts as a whole: any held key makes both cases void.
    if (modifiers != Qt::NoModifier || busy())
        return;
    if (button == Qt::RightButton && buttons == Qt::RightButton) {
        emit wallSizeDialogRequested();
        return;
    }
    if (button != Qt::LeftButton || buttons != Qt::LeftButton)
        return;
    // A device with screens in use keeps them; the block goes to a new one,
    // unless the line holds as many devices as there can be.
    if (EmptyRows(current()) != 15 && !createDevice())
        return;

    TWall &wall = current();
    m_model.deselectAllOutputs(wall);
    const int rows = m_settings.wallRows;
    const int cols = m_settings.wallCols;
    m_model.setProperties(wall, quint16(cols - 1));
    const QPoint origin = m_host.viewOrigin();
    Drag::Block block{pos, {}, true};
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
            block.outlines.push_back({n, at, at});
        }
    }
    m_drag = std::move(block);
}

void WallEditor::takeScreen(TWall &wall, int output, QPoint pos, bool fromMarker)
{
    TMonitor &taken = wall.output(output);
    m_model.showOutput(wall, output);
    m_model.moveOutput(wall, output, m_host.viewOrigin());
    m_model.selectMonitor(taken);
    m_model.refreshMonitorPicture(taken);
    m_drag = Drag::NewScreen{pos, output, fromMarker};
}

void WallEditor::pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                 QPoint pos)
{
    const GestureStep step(*this);
    if (!(buttons & Qt::LeftButton) || busy())
        return;
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    TWall *found = nullptr;
    int output = -1;
    for (const auto &wall : m_model.devices()) {
        output = FirstFreeOutput(*wall);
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
    takeScreen(current(), output, pos, false);
}

void WallEditor::pressOutputMarker(int output, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers, QPoint pos)
{
    const GestureStep step(*this);
    if (!(buttons & Qt::LeftButton) || output < 0 || output > 15 || busy())
        return;
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    TWall &wall = current();
    m_model.selectOutput(wall, output);
    // An output already in use is only selected.
    if (!wall.output(output).Visible)
        takeScreen(wall, output, pos, true);
}

void WallEditor::pressMonitor(TMonitor &monitor, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, QPoint pos)
{
    const GestureStep step(*this);
    if (!(buttons & Qt::LeftButton) || busy())
        return;
    if (m_settings.cursorMode == CursorMode::Geom)
        startMonitorRectangle(monitor);
    else
        startMonitorDrag(monitor, modifiers, pos);
}

void WallEditor::startMonitorDrag(TMonitor &monitor, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    switchCurrentWall(*monitor.Wall);
    m_model.selectMonitor(monitor);
    TWall &wall = current();
    std::vector<Outline> outlines;
    for (int n = 0; n < 16; ++n) {
        TMonitor &m = wall.output(n);
        if (!m.Selected)
            continue;
        m_model.refreshMonitorPicture(m);
        m_model.bringToFront(m);
        outlines.push_back({n, positionOf(m), positionOf(m)});
    }
    if (outlines.size() < 2) {
        m_drag = Drag::Monitor{&monitor, pos};
        return;
    }
    // Marks where the group started; they stay until the repaint.
    for (const Outline &outline : outlines) {
        const TMonitor &m = wall.output(outline.output);
        m_host.xorDraw(XorShape::Frame, QRect(m.Left, m.Top, m.Width, m.Height));
    }
    m_drag = Drag::Group{&monitor, pos, std::move(outlines), true};
}

QPoint WallEditor::snappedOffset(QPoint pos, QPoint origin) const
{
    QPoint d = pos - origin;
    if (const int s = snapSteps(); s > 0)
        d = QPoint(snapped(d.x(), m_model.MonitorWidth, s),
                   snapped(d.y(), m_model.MonitorHeight, s));
    return d;
}

void WallEditor::moveOutlines(std::vector<Outline> &outlines, bool &firstOutline, QPoint delta)
{
    const QSize size(m_model.MonitorWidth, m_model.MonitorHeight);
    for (Outline &outline : outlines) {
        if (!firstOutline)
            m_host.xorDraw(XorShape::Block, QRect(outline.now, size));
        outline.now = outline.start + delta;
        m_host.xorDraw(XorShape::Block, QRect(outline.now, size));
    }
    firstOutline = false;
}

// Every selected output of the current device: placed at `by`, or moved by it.
void WallEditor::moveSelected(QPoint by, bool absolute)
{
    TWall &wall = current();
    for (int n = 0; n < 16; ++n) {
        if (!wall.output(n).Selected)
            continue;
        if (absolute)
            m_model.moveOutput(wall, n, by);
        else
            m_model.offsetOutput(wall, n, by);
    }
}

void WallEditor::moveDrag(QPoint pos)
{
    std::visit(
        Overloaded{
            [](Drag::None &) {},
            // Moves over the empty workspace come through moveOnWorkspace().
            [](Drag::WorkspaceRectangle &) {},
            [this, pos](Drag::MonitorRectangle &r) {
                if (!r.pressed)
                    return;
                const int w = m_model.MonitorWidth;
                const int h = m_model.MonitorHeight;
                const int s = snapSteps();
                QPoint corner = pos;
                if (s > 0 && w / s > 0 && h / s > 0) {
                    // One monitor beyond the grid step under the mouse, so that
                    // the monitor under the mouse is inside the rectangle.
                    corner += QPoint(w - (pos.x() - r.pressed->Left) % (w / s),
                                     h - (pos.y() - r.pressed->Top) % (h / s));
                }
                setCorner(r.corner, r.firstOutline, r.origin, corner);
            },
            // The new screen's top-left corner follows the mouse where the
            // button or marker was pressed.
            [this, pos](Drag::NewScreen &n) { moveSelected(snappedOffset(pos, n.origin), true); },
            [this, pos](Drag::Block &b) {
                moveOutlines(b.outlines, b.firstOutline,
                             snappedOffset(pos, b.origin) - m_host.viewOrigin());
            },
            [this, pos](Drag::Group &g) {
                const QPoint pressedAt = g.pressed ? positionOf(*g.pressed) : m_host.viewOrigin();
                moveOutlines(g.outlines, g.firstOutline, snappedOffset(pos, g.origin) - pressedAt);
            },
            // The pressed monitor's corner follows the mouse at the pressed point.
            [this, pos](Drag::Monitor &m) {
                const QPoint pressedAt = m.pressed ? positionOf(*m.pressed) : QPoint();
                moveSelected(snappedOffset(pos, m.origin) - pressedAt, false);
            },
        },
        m_drag);
}

void WallEditor::endDrag(DropTarget target)
{
    const GestureStep step(*this);
    if (!dragging())
        return;
    const DragState ended = std::exchange(m_drag, Drag::None{});
    if (const auto *r = std::get_if<Drag::MonitorRectangle>(&ended)) {
        m_rectangleOrigin = r->origin;
        m_rectangleCorner = r->corner;
        endMonitorRectangle();
    } else if (const auto *b = std::get_if<Drag::Block>(&ended)) {
        endSceneDrag(&b->outlines, target);
    } else if (const auto *g = std::get_if<Drag::Group>(&ended)) {
        endSceneDrag(&g->outlines, target);
    } else {
        endSceneDrag(nullptr, target);
    }
}

QPoint WallEditor::intoWorkspace(QRect bounds)
{
    const auto shift = [](int from, int length, int room) {
        if (from + length > room)
            return std::max(room - (from + length), -from);
        return from < 0 ? -from : 0;
    };
    // Larger than the workspace: the top-left corner stays on it.
    return {shift(bounds.x(), bounds.width(), WorkspaceWidth),
            shift(bounds.y(), bounds.height(), WorkspaceHeight)};
}

void WallEditor::endSceneDrag(const std::vector<Outline> *outlines, DropTarget target)
{
    TWall &wall = current();
    for (int n = 0; n < 16; ++n)
        m_model.refreshMonitorPicture(wall.output(n));
    // A screen beyond the workspace's edge could be neither seen nor
    // reached: the drop moves what was dragged onto it as one piece.
    std::vector<Outline> placed = outlines ? *outlines : std::vector<Outline>{};
    if (target == DropTarget::Workspace) {
        QRect bounds;
        const QSize size(m_model.MonitorWidth, m_model.MonitorHeight);
        for (const Outline &outline : placed)
            bounds |= QRect(outline.now, size);
        if (!outlines) {
            for (int n = 0; n < 16; ++n) {
                const TMonitor &m = wall.output(n);
                if (m.Selected && m.Visible)
                    bounds |= QRect(m.Left, m.Top, m.Width, m.Height);
            }
        }
        const QPoint by = bounds.isValid() ? intoWorkspace(bounds) : QPoint();
        for (Outline &outline : placed)
            outline.now += by;
        if (!outlines && !by.isNull())
            moveSelected(by, false);
    }
    if (outlines) {
        for (const Outline &outline : placed) {
            // Showing clears the colour flag: a group lands as fresh screens.
            if (target == DropTarget::Workspace)
                m_model.showOutput(wall, outline.output);
            m_model.moveOutput(wall, outline.output, outline.now);
        }
    }
    // Screens dragged off the workspace go out of use.
    if (target == DropTarget::Elsewhere) {
        for (int n = 0; n < 16; ++n) {
            if (wall.output(n).Selected)
                m_model.hideOutput(wall, n);
        }
    }
    m_host.clearOverlay();
    fullRefresh();
}

// --- Geometry rectangles ----------------------------------------------------

void WallEditor::drawFigure(QPoint origin, QPoint corner)
{
    m_host.xorDraw(XorShape::Figure,
                   QRect(origin, QSize(corner.x() - origin.x(), corner.y() - origin.y())));
}

void WallEditor::setCorner(QPoint &corner, bool &firstOutline, QPoint origin, QPoint to)
{
    if (to == corner)
        return;
    if (!firstOutline)
        drawFigure(origin, corner); // erases the last one
    corner = to;
    m_rectangleCorner = to;
    firstOutline = false;
    drawFigure(origin, corner);
}

void WallEditor::startMonitorRectangle(TMonitor &monitor)
{
    // The rectangle grows from the pressed monitor's corner.
    const QPoint origin = positionOf(monitor);
    m_drag = Drag::MonitorRectangle{&monitor, origin, origin, true};
    m_rectangleOrigin = origin;
    m_rectangleCorner = origin;
    m_host.setSizingCursor(true);
}

bool WallEditor::groupFits(QPoint origin, QPoint corner) const
{
    return m_settings.moveWall
           && (corner.x() - origin.x()) / std::max<int>(1, m_model.MonitorWidth) > 0
           && (corner.y() - origin.y()) / std::max<int>(1, m_model.MonitorHeight) > 0;
}

void WallEditor::handOver(QPoint origin, QPoint corner)
{
    // Only called when groupFits(): both monitor counts are at least 1.
    MonitorGroup group;
    group.hpos = 0;
    group.vpos = 0;
    group.hzoom = quint16(0x8000 / ((corner.x() - origin.x()) / m_model.MonitorWidth));
    group.vzoom = quint16(0x8000 / ((corner.y() - origin.y()) / m_model.MonitorHeight));
    group.topLeft = origin;
    group.bottomRight = corner;
    group.cellWidth = m_model.MonitorWidth;
    group.cellHeight = m_model.MonitorHeight;
    group.lines = m_model.VerticalLines;
    emit groupHandedOver(group);
}

// A monitor qualifies when its top-left corner lies in the rectangle, at
// least (marginX, marginY) from the right and bottom edges.
void WallEditor::assignGeometry(QPoint origin, QPoint corner, int marginX, int marginY)
{
    const int x1 = origin.x();
    const int y1 = origin.y();
    const int x2 = corner.x();
    const int y2 = corner.y();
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

void WallEditor::endMonitorRectangle()
{
    m_host.setSizingCursor(false);
    if (groupFits(m_rectangleOrigin, m_rectangleCorner)) {
        handOver(m_rectangleOrigin, m_rectangleCorner);
        setMoveWall(false);
        emit groupApplyRequested();
        m_host.clearOverlay();
        fullRefresh();
        return;
    }
    assignGeometry(m_rectangleOrigin, m_rectangleCorner, 0, 0);
    m_host.clearOverlay();
    fullRefresh();
}

void WallEditor::pressWorkspace(Qt::MouseButtons buttons, QPoint pos)
{
    const GestureStep step(*this);
    if (busy() || !(buttons & Qt::LeftButton))
        return;
    const int w = std::max<int>(1, m_model.MonitorWidth);
    const int h = std::max<int>(1, m_model.MonitorHeight);
    // The nearest monitor corner of the grid, halves upwards.
    const int x = pos.x() + w / 2;
    const int y = pos.y() + h / 2;
    const QPoint origin(x - x % w, y - y % h);
    m_drag = Drag::WorkspaceRectangle{origin, origin, true};
    m_rectangleOrigin = origin;
    m_rectangleCorner = origin;
    m_host.setSizingCursor(true);
}

void WallEditor::moveOnWorkspace(QPoint pos)
{
    auto *r = std::get_if<Drag::WorkspaceRectangle>(&m_drag);
    if (!r)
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
    setCorner(r->corner, r->firstOutline, r->origin, QPoint(x, y));
}

void WallEditor::releaseWorkspace()
{
    const GestureStep step(*this);
    if (dragging())
        return;
    m_host.setSizingCursor(false);
    m_host.clearOverlay();
    const auto *r = std::get_if<Drag::WorkspaceRectangle>(&m_drag);
    if (!r)
        return;
    const QPoint origin = r->origin;
    const QPoint corner = r->corner;
    m_drag = Drag::None{};
    if (groupFits(origin, corner)) {
        // The group dialog applies the values when the operator confirms it.
        handOver(origin, corner);
        setMoveWall(false);
        fullRefresh();
        return;
    }
    assignGeometry(origin, corner, m_model.MonitorWidth / 2, m_model.MonitorHeight / 2);
    fullRefresh();
}

// --- Workspace popup --------------------------------------------------------

void WallEditor::snapToGrid()
{
    const GestureStep step(*this);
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

void WallEditor::deselectAll()
{
    for (const auto &wall : m_model.devices())
        m_model.deselectAllOutputs(*wall);
}

void WallEditor::clearWorkspace()
{
    if (m_boxes
        && m_boxes->ask(MessageBoxes::Kind::Confirmation, QStringLiteral("Clear the workspace?"),
                        MessageBoxes::Buttons::YesNo,
                        QStringLiteral("Every device but 001 is removed, and the screens of 001 "
                                       "are taken out of use."))
               != MessageBoxes::Answer::Yes)
        return;
    const GestureStep step(*this);
    m_model.clear();
    m_line.SendSelectDevice(m_model.wall(0).Address);
}

// --- Device popup -----------------------------------------------------------

void WallEditor::openDevicePopup(TWall &wall)
{
    switchCurrentWall(wall);
}

bool WallEditor::canSelectOutput(int output) const
{
    return output >= 0 && output <= 15 && current().output(output).Visible;
}

void WallEditor::selectOutput(int output)
{
    m_model.selectOutput(current(), output);
}

void WallEditor::selectAllOutputs()
{
    m_model.selectAllOutputs(current());
}

bool WallEditor::canRemoveDevice() const
{
    return m_model.count() > 1 && m_model.currentWall() != &m_model.wall(0);
}

void WallEditor::removeDevice()
{
    const GestureStep step(*this);
    if (m_model.count() <= 1)
        return;
    TWall &doomed = current();
    // The first device stays for the life of the program.
    if (&doomed == &m_model.wall(0))
        return;
    m_model.removeWall(doomed);
    if (m_model.count() == 1)
        setRemoveDeviceEnabled(false);
    // The devices behind the removed one answer to their new addresses from
    // now on; nothing but this select frame is sent.
    m_line.SendSelectDevice(m_model.wall(0).Address);
}

// --- Monitor popup ----------------------------------------------------------

void WallEditor::openMonitorPopup(TMonitor &monitor)
{
    switchCurrentWall(*monitor.Wall);
    m_model.deselectAllOutputs(current());
    m_model.selectOutput(current(), monitor.Tag);
    m_popupMonitor = &monitor;
}

void WallEditor::showProperties()
{
    if (m_popupMonitor)
        emit monitorPropertiesRequested(m_popupMonitor);
}

void WallEditor::openMonitorSettings()
{
    emit monitorSettingsRequested();
}

void WallEditor::deleteMonitor()
{
    const GestureStep step(*this);
    if (!m_popupMonitor)
        return;
    // Whether an output is in use is not part of any frame: nothing is sent.
    m_model.hideOutput(*m_popupMonitor->Wall, m_popupMonitor->Tag);
    emit monitorPropertiesHideRequested();
}

void WallEditor::selectAllInRow()
{
    if (!m_popupMonitor)
        return;
    const int row = m_popupMonitor->row();
    for (int c = 0; c < 4; ++c)
        m_model.selectOutput(*m_popupMonitor->Wall, 4 * row + c);
}

// --- Device Properties panel ------------------------------------------------

void WallEditor::switchCurrentWall(TWall &wall)
{
    if (&wall == m_model.currentWall())
        return;
    m_model.setCurrentWall(wall);
    m_line.SendSelectDevice(wall.Address);
}

void WallEditor::toggleProperty(DeviceProperty property)
{
    const GestureStep step(*this);
    TWall &wall = current();
    m_model.setProperties(wall, changedProperties(wall.Properties, property));

    if (!m_settings.globalProperties) {
        m_line.SendSelectDevice(wall.Address);
        m_line.SendDeviceProperties(wall);
        m_line.SendExecute();
        return;
    }

    const quint16 mask = propertyMask(property);
    const auto copyBits = [&](TWall &other) {
        m_model.setProperties(other,
                              quint16((other.Properties & ~mask) | (wall.Properties & mask)));
    };
    if (sentToAllAtOnce(property)) {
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

void WallEditor::chooseColour(Rgb rgb)
{
    const GestureStep step(*this);
    TWall &wall = current();
    m_model.setWashColor(wall, RgbToWash(rgb));
    if (!m_settings.globalProperties) {
        // Without its select frame every splitter would take the colour.
        m_line.SendSelectDevice(wall.Address);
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

// --- Keyboard ---------------------------------------------------------------

bool WallEditor::nudgeSelection(QPoint steps)
{
    if (!std::holds_alternative<Drag::None>(m_drag) || steps.isNull() || !m_model.currentWall())
        return false;
    const int s = snapSteps();
    const int w = m_model.MonitorWidth;
    const int h = m_model.MonitorHeight;
    const QPoint step = s > 0 && w / s > 0 && h / s > 0 ? QPoint(w / s, h / s) : QPoint(1, 1);
    const QPoint by(steps.x() * step.x(), steps.y() * step.y());
    // The workspace the view shows; a screen beyond it could not be reached.
    const QRect workspace(0, 0, 800, 600);
    TWall &wall = current();
    bool any = false;
    for (int n = 0; n < 16; ++n) {
        const TMonitor &m = wall.output(n);
        if (!m.Selected || !m.Visible)
            continue;
        // One already outside may still move, so that it can be brought back.
        const QRect now(m.Left, m.Top, m.Width, m.Height);
        if (workspace.contains(now) && !workspace.contains(now.translated(by)))
            return false;
        any = true;
    }
    if (!any)
        return false;
    for (int n = 0; n < 16; ++n) {
        if (wall.output(n).Selected && wall.output(n).Visible)
            m_model.offsetOutput(wall, n, by);
    }
    fullRefresh();
    return true;
}

bool WallEditor::stepSelection(bool forward)
{
    if (!std::holds_alternative<Drag::None>(m_drag))
        return false;
    std::vector<std::pair<TWall *, int>> inUse;
    int at = -1;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const TMonitor &m = wall->output(n);
            if (!m.Visible)
                continue;
            if (at < 0 && m.Selected && wall.get() == m_model.currentWall())
                at = int(inUse.size());
            inUse.emplace_back(wall.get(), n);
        }
    }
    if (inUse.empty())
        return false;
    const int count = int(inUse.size());
    const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    return chooseScreen(inUse[std::size_t(next)].first->output(inUse[std::size_t(next)].second));
}

bool WallEditor::chooseScreen(const TMonitor &monitor)
{
    if (!std::holds_alternative<Drag::None>(m_drag) || !monitor.Wall || !monitor.Visible)
        return false;
    TWall &wall = *monitor.Wall;
    switchCurrentWall(wall);
    m_model.deselectAllOutputs(wall);
    m_model.selectOutput(wall, monitor.Tag);
    return true;
}
