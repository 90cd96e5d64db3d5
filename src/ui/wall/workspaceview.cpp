/*
 * Draws the workspace from the model and turns input into signals, changing no monitor itself.
 * Model signals mark the touched rectangles for repainting, and paintEvent() then reads the
 * monitors afresh, so no copy of their state is kept. The editor's temporary shapes are the
 * exception: they live in m_xor and are laid over the monitors at each paint. The same model
 * signals are passed on to the accessibility clients through announce(), if there are any.
 */
#include "ui/wall/workspaceview.h"

#include "core/wall/wallmodel.h"
#include "ui/wall/pictures.h"
#include "ui/wall/workspaceaccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

WorkspaceView::WorkspaceView(WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // Before anything below makes the view's accessible interface.
    WorkspaceAccessible::installFactory();
    setObjectName(QStringLiteral("PaintBox1"));
    setToolTip(QStringLiteral("Drag to set wall geometry"));
    setAccessibleName(QStringLiteral("Workspace"));
    setFixedSize(WorkspaceWidth, WorkspaceHeight);
    // Qt then leaves the background alone, so paintEvent() must fill the whole area it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // Tab and a click give it the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_model, &WallModel::devicesChanged, this, [this] {
        update();
        announce(nullptr, QAccessible::ObjectReorder);
    });
    connect(&m_model, &WallModel::monitorMoved, this, &WorkspaceView::redrawMoved);
    // A monitor going out of use leaves its place to repaint as well.
    connect(&m_model, &WallModel::monitorInUseChanged, this, [this](const Monitor *m) {
        update(QRect(m->left, m->top, m->width, m->height));
        announce(nullptr, QAccessible::ObjectReorder);
    });
    connect(&m_model, &WallModel::monitorPictureChanged, this, &WorkspaceView::redrawMonitor);
    connect(&m_model, &WallModel::monitorRaised, this, &WorkspaceView::redrawMonitor);
    // Only told, not repainted: the look of a selected monitor follows its picture, which has a
    // signal of its own.
    connect(&m_model, &WallModel::monitorSelectionChanged, this,
            [this](const Monitor *m) { announce(m, QAccessible::StateChanged); });
}

std::vector<const Monitor *> WorkspaceView::screens() const
{
    std::vector<const Monitor *> shown;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            if (wall->output(n).inUse)
                shown.push_back(&wall->output(n));
        }
    }
    return shown;
}

bool WorkspaceView::showsScreen(const Monitor *monitor) const
{
    if (!monitor)
        return false;
    const std::vector<const Monitor *> shown = screens();
    return std::find(shown.begin(), shown.end(), monitor) != shown.end();
}

// Address 1, output number 4 at 128,96 gives "Device 002, output 5, at 128,96". A monitor without
// a device leaves the number empty.
QString WorkspaceView::screenName(const Monitor &monitor)
{
    return QStringLiteral("Device %1, output %2, at %3,%4")
        .arg(monitor.device ? DeviceNumberText(monitor.device->address) : QString())
        .arg(monitor.outputNumber + 1)
        .arg(monitor.left)
        .arg(monitor.top);
}

// Sends the change for the list itself when there is no monitor, else for the monitor's item. A
// monitor out of use has no item, so nothing is sent for it.
void WorkspaceView::announce(const Monitor *monitor, QAccessible::Event change)
{
    // Nobody listens: no interface is made for nothing.
    if (!QAccessible::isActive())
        return;
    auto *list = dynamic_cast<WorkspaceAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (!list)
        return;
    if (!monitor) {
        QAccessibleEvent event(list, change);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleInterface *screen = list->screenInterface(monitor);
    if (!screen)
        return;
    if (change == QAccessible::StateChanged) {
        // The event carries which states changed, not their new values: selected is set here for a
        // deselection too, and the client reads the present value from the item's state().
        QAccessible::State selected;
        selected.selected = true;
        QAccessibleStateChangeEvent event(screen, selected);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent event(screen, change);
    QAccessible::updateAccessibility(&event);
}

void WorkspaceView::redrawMonitor(const Monitor *monitor)
{
    if (monitor->inUse)
        update(QRect(monitor->left, monitor->top, monitor->width, monitor->height));
}

void WorkspaceView::redrawMoved(const Monitor *monitor, QPoint from)
{
    if (!monitor->inUse)
        return;
    // The place it left must be repainted as well as the one it has now, or its old picture would
    // stay on the workspace.
    update(QRect(from, QSize(monitor->width, monitor->height)));
    redrawMonitor(monitor);
    // Its name tells its place.
    announce(monitor, QAccessible::LocationChanged);
    announce(monitor, QAccessible::NameChanged);
}

void WorkspaceView::setGridDivisions(int divisions)
{
    if (divisions == m_divisions)
        return;
    m_divisions = divisions;
    // This drops the exclusive-or shapes too, so a caller that meant to take one away with a
    // second xorDraw() would now draw it.
    repaintAll();
}

Monitor *WorkspaceView::monitorAt(QPoint pos) const
{
    return WorkspaceGrid::monitorAt(m_model, pos);
}

// Normalized first, since a rectangle dragged up or to the left has a negative size. A figure of
// 20x20 at 10,10 gives 26x26 at 7,7.
QRect WorkspaceView::shapeBounds(XorShape shape, const QRect &rect)
{
    // The wide pen of a figure reaches half its width outside the rectangle.
    const int margin = shape == XorShape::Figure ? 3 : 1;
    return rect.normalized().adjusted(-margin, -margin, margin, margin);
}

// Keeps a list of the shapes now showing and toggles the given one in it. To take a shape away the
// caller must pass exactly the same kind and rectangle: the rectangle is compared as given, not
// normalized.
void WorkspaceView::xorDraw(XorShape shape, const QRect &rect)
{
    const auto same = std::find(m_xor.begin(), m_xor.end(), std::make_pair(shape, rect));
    if (same != m_xor.end())
        m_xor.erase(same);
    else
        m_xor.emplace_back(shape, rect);
    update(shapeBounds(shape, rect));
}

void WorkspaceView::repaintAll()
{
    m_xor.clear();
    update();
}

void WorkspaceView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, QColor(192, 192, 192));

    if (m_divisions > 0) {
        const int sx = m_model.monitorWidth / m_divisions;
        const int sy = m_model.monitorHeight / m_divisions;
        p.setPen(QColor(128, 128, 128));
        // Whole monitors are counted first, then their divisions. With monitors 128 wide and 2
        // divisions, sx is 64 and across is 6 * 2 = 12, so the last line stands at 768 and the
        // strip up to 800 has none.
        const int across = (800 / m_model.monitorWidth) * m_divisions;
        const int down = (600 / m_model.monitorHeight) * m_divisions;
        // Starts at the last line at or before the area's left edge, but not at 0, so the
        // workspace's own border gets no line. With sx 64 and an area from 300, k starts at 4, at
        // 256.
        for (int k = std::max(1, area.left() / sx); k <= across && k * sx <= area.right(); ++k)
            p.drawLine(k * sx, area.top(), k * sx, area.bottom());
        for (int k = std::max(1, area.top() / sy); k <= down && k * sy <= area.bottom(); ++k)
            p.drawLine(area.left(), k * sy, area.right(), k * sy);
    }

    std::vector<const Monitor *> shown;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall->output(n);
            if (m.inUse && area.intersects(QRect(m.left, m.top, m.width, m.height)))
                shown.push_back(&m);
        }
    }
    // Painted from the lowest z to the highest, so that the monitor raised last covers the others.
    std::sort(shown.begin(), shown.end(),
              [](const Monitor *a, const Monitor *b) { return a->z < b->z; });
    const Pictures &pics = Pictures::instance();
    for (const Monitor *m : shown)
        p.drawPixmap(m->left, m->top, m->picture == Picture::Selected ? pics.selmon : pics.monitor);

    if (m_xor.empty())
        return;
    // White flips every bit of the colour below, so the grey 192 turns to 63 and shapes stay
    // visible on any ground. Where two shapes overlap, the second flip brings the ground back.
    // This must come after the monitors, which are drawn in the normal mode.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const auto &[shape, rect] : m_xor) {
        switch (shape) {
        case XorShape::Frame:
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size; taking
            // one off keeps the frame inside the given rectangle.
            p.drawRect(rect.normalized().adjusted(0, 0, -1, -1));
            break;
        case XorShape::Block:
            p.fillRect(rect.normalized(), Qt::white);
            break;
        case XorShape::Figure:
            p.setPen(QPen(Qt::white, 4));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.normalized());
            p.drawEllipse(rect.normalized().adjusted(1, 1, -1, -1));
            break;
        }
    }
}

void WorkspaceView::mousePressEvent(QMouseEvent *event)
{
    // The event lives only as long as this call, so a listener must use it at once and not keep
    // the pointer.
    emit pressed(event);
}

void WorkspaceView::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event);
}

void WorkspaceView::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event);
}

void WorkspaceView::keyPressEvent(QKeyEvent *event)
{
    QPoint steps;
    switch (event->key()) {
    case Qt::Key_Left:
        steps = {-1, 0};
        break;
    case Qt::Key_Right:
        steps = {1, 0};
        break;
    case Qt::Key_Up:
        steps = {0, -1};
        break;
    case Qt::Key_Down:
        steps = {0, 1};
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Keys of the number pad carry KeypadModifier and count as plain ones. With Ctrl, Shift or
        // Alt the key goes to the base class, which ignores it and so lets the parent widget have
        // it.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        emit selectionStepped(event->key() == Qt::Key_PageDown);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit arrowPressed(steps);
    // Accepted, the key stops here and does not also scroll the area around the view.
    event->accept();
}
