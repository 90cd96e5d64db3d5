/*
 * Runs the mouse gestures of the wall editor as one state, m_drag, which a press fills, moves
 * update and a release empties. Presses that find a gesture under way start nothing. Scene drags
 * and monitor rectangles go through moveDrag() and endDrag(), rectangles on the empty workspace
 * through moveOnWorkspace() and releaseWorkspace(). While the mouse moves, blocks, groups and
 * rectangles exist as overlay shapes only, whereas single screens move in the model itself. A
 * finished gesture clears the overlay and ends with updateWall(), which brings the line up to
 * date.
 */
#include "core/wall/gesturemachine.h"

#include "core/wall/editorhost.h"
#include "core/wall/editorsettings.h"
#include "core/wall/linerequests.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacegrid.h"

#include <utility>

namespace {

// Joins several lambdas into one visitor whose overload is chosen by the type of the state.
// Without the using declaration the inherited call operators would be ambiguous.
template <typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

QPoint positionOf(const Monitor &monitor)
{
    return {monitor.left, monitor.top};
}

} // namespace

GestureMachine::GestureMachine(WallModel &model, WorkspaceGrid &grid, LineRequests &line,
                               EditorHost &host, const EditorSettings &settings, QObject *parent)
    : QObject(parent), m_model(model), m_grid(grid), m_line(line), m_host(host),
      m_settings(settings)
{}

// Needs a current device: the pointer is dereferenced unchecked.
Device &GestureMachine::current() const
{
    return *m_model.currentWall();
}

// Tells the two releases apart: endDrag() acts only while this is true, releaseWorkspace() only
// while it is false.
bool GestureMachine::dragging() const
{
    return !idle() && !drawingOnWorkspace();
}

void GestureMachine::forget(const Device &wall)
{
    // Reaches just the states that have a `pressed` member, the others compile to nothing. The
    // gesture itself goes on without its monitor, so code that reads `pressed` has to expect null.
    std::visit(
        [&wall](auto &state) {
            if constexpr (requires { state.pressed; }) {
                if (state.pressed && state.pressed->device == &wall)
                    state.pressed = nullptr;
            }
        },
        m_drag);
}

// --- Scene gestures ---------------------------------------------------------

// A press in the middle of a gesture (!idle()) starts nothing: a second
// start would leave the first one without its end.

void GestureMachine::pressGetWall(Qt::MouseButton button, Qt::MouseButtons buttons,
                                  Qt::KeyboardModifiers modifiers, QPoint pos)
{
    // The shift state counts as a whole: any held key makes both cases void.
    if (modifiers != Qt::NoModifier || !idle())
        return;
    // Comparing `buttons` as a whole demands that no other button is held. A right press with the
    // left one down gives both flags and fits neither this test nor the next.
    if (button == Qt::RightButton && buttons == Qt::RightButton) {
        emit wallSizeDialogRequested();
        return;
    }
    if (button != Qt::LeftButton || buttons != Qt::LeftButton)
        return;
    // A device with screens in use keeps them; the block goes to a new one,
    // unless the line holds as many devices as there can be.
    if (EmptyRows(current()) != 15 && !m_line.createDevice())
        return;

    // Fetched only now, because createDevice() may have changed which device is current.
    Device &wall = current();
    m_model.deselectAllOutputs(wall);
    // Both must be 1 to 4: zero would divide by zero below, and a fifth row or column would break
    // the numbering by fours.
    const int rows = m_settings.wallRows;
    const int cols = m_settings.wallCols;
    m_model.setProperties(wall, quint16(cols - 1));
    const QPoint origin = m_host.viewOrigin();
    Drag::Block block{pos, {}, true};
    for (int i = 0; i < rows; ++i) {
        MonitorRow &row = wall.rows[std::size_t(i)];
        // Integer shares of the whole: 4 rows give a zoom of 0x2000, 3 rows give 10922 with the
        // remainder dropped.
        row.verticalZoom = quint16(0x8000 / rows);
        row.verticalPosition = quint16(m_model.verticalLines * i / rows);
        for (int j = 0; j < cols; ++j) {
            // Outputs are numbered four to a row whatever the block's width, so 2 rows of 3
            // columns use 0, 1, 2 and 4, 5, 6.
            const int n = 4 * i + j;
            Monitor &monitor = wall.output(n);
            monitor.horizontalZoom = quint16(0x8000 / cols);
            // With 4 columns the positions are 0, 128, 256 and 384. The product is taken before
            // the division, so 3 columns give 0, 170 and 341.
            monitor.horizontalPosition = quint16(512 * j / cols);
            m_model.selectMonitor(monitor);
            m_model.refreshMonitorPicture(monitor);
            const QPoint at = origin + QPoint(m_model.monitorWidth * j, m_model.monitorHeight * i);
            m_model.moveOutput(wall, n, at);
            // The outputs stay hidden until the drop; only outlines move.
            block.outlines.push_back({n, at, at});
        }
    }
    m_drag = std::move(block);
}

// Shared end of the two presses that bring in a screen. It puts the output in use at the top-left
// corner of the visible part, selects it and starts the gesture. Screens still selected, as after
// a press with Ctrl, are part of the selection that moves.
void GestureMachine::takeScreen(Device &wall, int output, QPoint pos, bool fromMarker)
{
    Monitor &taken = wall.output(output);
    m_model.showOutput(wall, output);
    m_model.moveOutput(wall, output, m_host.viewOrigin());
    m_model.selectMonitor(taken);
    m_model.refreshMonitorPicture(taken);
    m_drag = Drag::NewScreen{pos, output, fromMarker};
}

void GestureMachine::pressGetMonitor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                     QPoint pos)
{
    if (!(buttons & Qt::LeftButton) || !idle())
        return;
    // Done before the search for a free place, so the selection is gone even if there turns out to
    // be nothing to take.
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    int output = -1;
    if (Device *found = m_grid.firstFreePlace(output)) {
        // The old current device loses its selection even when it is the one found.
        m_model.setCurrentWall(*found);
        m_line.selectDevice(*found);
    } else {
        // Every device is full and no other can be added: nothing to take.
        if (!m_line.createDevice())
            return;
        // The new device starts with its first output. takeScreen() below works on current(), so
        // this relies on createDevice() having made the new device the current one.
        output = 0;
    }
    takeScreen(current(), output, pos, false);
}

void GestureMachine::pressOutputMarker(int output, Qt::MouseButtons buttons,
                                       Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (!(buttons & Qt::LeftButton) || output < 0 || output > 15 || !idle())
        return;
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    Device &wall = current();
    m_model.selectOutput(wall, output);
    // An output already in use is only selected.
    if (!wall.output(output).inUse)
        takeScreen(wall, output, pos, true);
}

void GestureMachine::pressMonitor(Monitor &monitor, Qt::MouseButtons buttons,
                                  Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (!(buttons & Qt::LeftButton) || !idle())
        return;
    // The rectangle leaves selection and current device as they are; only the scene drag changes
    // them.
    if (m_settings.cursorMode == CursorMode::Geom)
        startMonitorRectangle(monitor);
    else
        startMonitorDrag(monitor, modifiers, pos);
}

void GestureMachine::startMonitorDrag(Monitor &monitor, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    // Must come before the switch: afterwards current() is the pressed monitor's device, and the
    // old one would keep its selection.
    if (!(modifiers & Qt::ControlModifier))
        m_model.deselectAllOutputs(current());
    m_line.switchCurrentWall(*monitor.device);
    m_model.selectMonitor(monitor);
    Device &wall = current();
    std::vector<Outline> outlines;
    for (int n = 0; n < 16; ++n) {
        Monitor &m = wall.output(n);
        if (!m.selected)
            continue;
        m_model.refreshMonitorPicture(m);
        m_model.bringToFront(m);
        outlines.push_back({n, positionOf(m), positionOf(m)});
    }
    // The pressed monitor was selected just above. Alone, it moves as itself; with others, the
    // screens stay put and outlines move for them.
    if (outlines.size() < 2) {
        m_drag = Drag::MovedScreen{&monitor, pos};
        return;
    }
    // Marks where the group started; they stay until the repaint.
    for (const Outline &outline : outlines) {
        const Monitor &m = wall.output(outline.output);
        m_host.xorDraw(XorShape::Frame, QRect(m.left, m.top, m.width, m.height));
    }
    m_drag = Drag::Group{&monitor, pos, std::move(outlines), true};
}

// Each outline is placed from its start and not from its last place, so snapped steps do not add
// up. The old rectangle is drawn again to erase it, which works only with the same place and size
// as before; that is why `now` changes between the two draws.
void GestureMachine::moveOutlines(std::vector<Outline> &outlines, bool &firstOutline, QPoint delta)
{
    const QSize size(m_model.monitorWidth, m_model.monitorHeight);
    for (Outline &outline : outlines) {
        if (!firstOutline)
            m_host.xorDraw(XorShape::Block, QRect(outline.now, size));
        outline.now = outline.start + delta;
        m_host.xorDraw(XorShape::Block, QRect(outline.now, size));
    }
    firstOutline = false;
}

void GestureMachine::moveDrag(QPoint pos)
{
    // The visitor has one handler for each kind of drag. A new kind added to DragState will not
    // compile until it has one here.
    std::visit(Overloaded{
                   [](Drag::None &) {},
                   // Moves over the empty workspace come through moveOnWorkspace().
                   [](Drag::WorkspaceRectangle &) {},
                   [this, pos](Drag::MonitorRectangle &r) {
                       // Once the monitor's wall is gone there is nothing to measure against, and
                       // the rectangle keeps its last corner.
                       if (r.pressed)
                           setCorner(r.corner, r.firstOutline, r.origin,
                                     m_grid.monitorCorner(pos, *r.pressed));
                   },
                   // The new screen's top-left corner follows the mouse where the
                   // button or marker was pressed.
                   [this, pos](Drag::NewScreen &n) {
                       m_grid.moveSelected(current(), m_grid.snappedOffset(pos, n.origin), true);
                   },
                   [this, pos](Drag::Block &b) {
                       // The first outline started at the view's origin, so subtracting that puts
                       // it exactly at the snapped place. With the view at (100, 50) and a snapped
                       // place of (300, 200), the step is (200, 150) and the outline goes from
                       // (100, 50) to (300, 200).
                       moveOutlines(b.outlines, b.firstOutline,
                                    m_grid.snappedOffset(pos, b.origin) - m_host.viewOrigin());
                   },
                   [this, pos](Drag::Group &g) {
                       // The screens of a group do not move before the drop, so the pressed
                       // monitor's position is a fixed base for the whole drag.
                       const QPoint pressedAt
                           = g.pressed ? positionOf(*g.pressed) : m_host.viewOrigin();
                       moveOutlines(g.outlines, g.firstOutline,
                                    m_grid.snappedOffset(pos, g.origin) - pressedAt);
                   },
                   // The pressed monitor's corner follows the mouse at the pressed point.
                   [this, pos](Drag::MovedScreen &m) {
                       // Here the screen itself moves, so its position is read anew at each call
                       // and the step is what is left to go from there.
                       const QPoint pressedAt = m.pressed ? positionOf(*m.pressed) : QPoint();
                       m_grid.moveSelected(current(),
                                           m_grid.snappedOffset(pos, m.origin) - pressedAt, false);
                   },
               },
               m_drag);
}

void GestureMachine::endDrag(DropTarget target)
{
    if (!dragging())
        return;
    // The state is emptied before the ending runs, so signals sent from it find no gesture under
    // way. `ended` keeps the outlines alive for the pointers passed below.
    const DragState ended = std::exchange(m_drag, Drag::None{});
    if (const auto *r = std::get_if<Drag::MonitorRectangle>(&ended)) {
        // endMonitorRectangle() takes its points from these members, as the drag state is already
        // gone.
        m_rectangleOrigin = r->origin;
        m_rectangleCorner = r->corner;
        endMonitorRectangle();
    } else if (const auto *b = std::get_if<Drag::Block>(&ended)) {
        endSceneDrag(&b->outlines, target);
    } else if (const auto *g = std::get_if<Drag::Group>(&ended)) {
        endSceneDrag(&g->outlines, target);
    } else {
        // A new or single moved screen has no outlines: it has been moved in the model all along.
        endSceneDrag(nullptr, target);
    }
}

// Finishes the drags of screens. `outlines` is null when the screens themselves were moved;
// otherwise the outputs are brought to their outlines here.
void GestureMachine::endSceneDrag(const std::vector<Outline> *outlines, DropTarget target)
{
    Device &wall = current();
    for (int n = 0; n < 16; ++n)
        m_model.refreshMonitorPicture(wall.output(n));
    // A screen beyond the workspace's edge could be neither seen nor
    // reached: the drop moves what was dragged onto it as one piece.
    std::vector<Outline> placed = outlines ? *outlines : std::vector<Outline>{};
    if (target == DropTarget::Workspace) {
        const QPoint by = m_grid.dropShift(wall, outlines);
        // One shift for all keeps their spacing: a shift of (20, 0) takes outlines at (-20, 0) and
        // (140, 0) to (0, 0) and (160, 0).
        for (Outline &outline : placed)
            outline.now += by;
        if (!outlines && !by.isNull())
            m_grid.moveSelected(wall, by, false);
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
        // Goes by the selection and not by the outlines, so it also covers a single screen dragged
        // without any.
        for (int n = 0; n < 16; ++n) {
            if (wall.output(n).selected)
                m_model.hideOutput(wall, n);
        }
    }
    m_host.clearOverlay();
    m_line.updateWall();
}

// --- Geometry rectangles ----------------------------------------------------

void GestureMachine::drawFigure(QPoint origin, QPoint corner)
{
    // The size is the plain difference of the points, since a QRect made from two corner points
    // counts both edges: 0 to 160 would be 161 wide. A backwards drag from (320, 300) to (160,
    // 150) passes the size (-160, -150).
    m_host.xorDraw(XorShape::Figure,
                   QRect(origin, QSize(corner.x() - origin.x(), corner.y() - origin.y())));
}

void GestureMachine::setCorner(QPoint &corner, bool &firstOutline, QPoint origin, QPoint to)
{
    // The corner starts at the origin, so nothing is drawn until it first reaches another point,
    // and `firstOutline` stays true until then.
    if (to == corner)
        return;
    if (!firstOutline)
        drawFigure(origin, corner); // erases the last one
    corner = to;
    m_rectangleCorner = to;
    firstOutline = false;
    drawFigure(origin, corner);
}

void GestureMachine::startMonitorRectangle(Monitor &monitor)
{
    // The rectangle grows from the pressed monitor's corner.
    const QPoint origin = positionOf(monitor);
    m_drag = Drag::MonitorRectangle{&monitor, origin, origin, true};
    m_rectangleOrigin = origin;
    m_rectangleCorner = origin;
    m_host.setSizingCursor(true);
}

bool GestureMachine::goesToGroup(QPoint origin, QPoint corner) const
{
    // With "Move Wall" on, a rectangle that spans no monitors is still treated as an ordinary
    // geometry rectangle.
    return m_settings.moveWall && m_grid.spansMonitors(origin, corner);
}

void GestureMachine::endMonitorRectangle()
{
    m_host.setSizingCursor(false);
    if (goesToGroup(m_rectangleOrigin, m_rectangleCorner)) {
        // The order matters: the group has to be handed over before its values are asked to be
        // applied, and both come before updateWall() sends the wall. The rectangle drawn on the
        // workspace leaves out the request to apply.
        emit groupHandedOver(m_grid.groupOf(m_rectangleOrigin, m_rectangleCorner));
        emit moveWallUsed();
        emit groupApplyRequested();
        m_host.clearOverlay();
        m_line.updateWall();
        return;
    }
    m_grid.assignGeometry(m_rectangleOrigin, m_rectangleCorner, 0, 0);
    m_host.clearOverlay();
    m_line.updateWall();
}

void GestureMachine::pressWorkspace(Qt::MouseButtons buttons, QPoint pos)
{
    if (!idle() || !(buttons & Qt::LeftButton))
        return;
    // The origin is a corner found by the grid, not the mouse position, and later corners come
    // from the grid as well.
    const QPoint origin = m_grid.nearestCorner(pos);
    m_drag = Drag::WorkspaceRectangle{origin, origin, true};
    m_rectangleOrigin = origin;
    m_rectangleCorner = origin;
    m_host.setSizingCursor(true);
}

void GestureMachine::moveOnWorkspace(QPoint pos)
{
    // Does nothing during other gestures or none, so moves can be passed on without a check.
    if (auto *r = std::get_if<Drag::WorkspaceRectangle>(&m_drag))
        setCorner(r->corner, r->firstOutline, r->origin, m_grid.workspaceCorner(pos));
}

void GestureMachine::releaseWorkspace()
{
    // This release belongs to a drag that endDrag() finishes; its cursor and overlay must stay
    // until then.
    if (dragging())
        return;
    m_host.setSizingCursor(false);
    m_host.clearOverlay();
    const auto *r = std::get_if<Drag::WorkspaceRectangle>(&m_drag);
    if (!r)
        return;
    // Copied because emptying m_drag destroys the rectangle that `r` points into. It is emptied
    // before the signals, so their receivers find the gesture over.
    const QPoint origin = r->origin;
    const QPoint corner = r->corner;
    m_drag = Drag::None{};
    if (goesToGroup(origin, corner)) {
        // The group dialog applies the values when the operator confirms it.
        emit groupHandedOver(m_grid.groupOf(origin, corner));
        emit moveWallUsed();
        m_line.updateWall();
        return;
    }
    // A click without a move also gets here, with origin and corner equal.
    m_grid.assignGeometry(origin, corner, m_model.monitorWidth / 2, m_model.monitorHeight / 2);
    m_line.updateWall();
}
