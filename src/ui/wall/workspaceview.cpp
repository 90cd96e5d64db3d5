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
    connect(&m_model, &WallModel::monitorInUseChanged, this, [this](const TMonitor *m) {
        update(QRect(m->Left, m->Top, m->Width, m->Height));
        announce(nullptr, QAccessible::ObjectReorder);
    });
    connect(&m_model, &WallModel::monitorPictureChanged, this, &WorkspaceView::redrawMonitor);
    connect(&m_model, &WallModel::monitorRaised, this, &WorkspaceView::redrawMonitor);
    connect(&m_model, &WallModel::monitorSelectionChanged, this,
            [this](const TMonitor *m) { announce(m, QAccessible::StateChanged); });
}

std::vector<const TMonitor *> WorkspaceView::screens() const
{
    std::vector<const TMonitor *> shown;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            if (wall->output(n).Visible)
                shown.push_back(&wall->output(n));
        }
    }
    return shown;
}

bool WorkspaceView::showsScreen(const TMonitor *monitor) const
{
    if (!monitor)
        return false;
    const std::vector<const TMonitor *> shown = screens();
    return std::find(shown.begin(), shown.end(), monitor) != shown.end();
}

QString WorkspaceView::screenName(const TMonitor &monitor)
{
    return QStringLiteral("Device %1, output %2, at %3,%4")
        .arg(monitor.Wall ? DeviceNumberText(monitor.Wall->Address) : QString())
        .arg(monitor.Tag + 1)
        .arg(monitor.Left)
        .arg(monitor.Top);
}

void WorkspaceView::announce(const TMonitor *monitor, QAccessible::Event change)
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
        QAccessible::State selected;
        selected.selected = true;
        QAccessibleStateChangeEvent event(screen, selected);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent event(screen, change);
    QAccessible::updateAccessibility(&event);
}

void WorkspaceView::redrawMonitor(const TMonitor *monitor)
{
    if (monitor->Visible)
        update(QRect(monitor->Left, monitor->Top, monitor->Width, monitor->Height));
}

void WorkspaceView::redrawMoved(const TMonitor *monitor, QPoint from)
{
    if (!monitor->Visible)
        return;
    update(QRect(from, QSize(monitor->Width, monitor->Height)));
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
    repaintAll();
}

TMonitor *WorkspaceView::monitorAt(QPoint pos) const
{
    return WorkspaceGrid::monitorAt(m_model, pos);
}

QRect WorkspaceView::shapeBounds(XorShape shape, const QRect &rect)
{
    // The wide pen of a figure reaches half its width outside the rectangle.
    const int margin = shape == XorShape::Figure ? 3 : 1;
    return rect.normalized().adjusted(-margin, -margin, margin, margin);
}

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
        const int sx = m_model.MonitorWidth / m_divisions;
        const int sy = m_model.MonitorHeight / m_divisions;
        p.setPen(QColor(128, 128, 128));
        const int across = (800 / m_model.MonitorWidth) * m_divisions;
        const int down = (600 / m_model.MonitorHeight) * m_divisions;
        for (int k = std::max(1, area.left() / sx); k <= across && k * sx <= area.right(); ++k)
            p.drawLine(k * sx, area.top(), k * sx, area.bottom());
        for (int k = std::max(1, area.top() / sy); k <= down && k * sy <= area.bottom(); ++k)
            p.drawLine(area.left(), k * sy, area.right(), k * sy);
    }

    std::vector<const TMonitor *> shown;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            const TMonitor &m = wall->output(n);
            if (m.Visible && area.intersects(QRect(m.Left, m.Top, m.Width, m.Height)))
                shown.push_back(&m);
        }
    }
    std::sort(shown.begin(), shown.end(),
              [](const TMonitor *a, const TMonitor *b) { return a->z < b->z; });
    const Pictures &pics = Pictures::instance();
    for (const TMonitor *m : shown)
        p.drawPixmap(m->Left, m->Top, m->picture == Picture::Selected ? pics.selmon : pics.monitor);

    if (m_xor.empty())
        return;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const auto &[shape, rect] : m_xor) {
        switch (shape) {
        case XorShape::Frame:
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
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
    event->accept();
}
