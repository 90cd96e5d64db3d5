#include "ui/wall/workspaceview.h"

#include "core/wall/wallmodel.h"
#include "ui/wall/pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

WorkspaceView::WorkspaceView(WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setToolTip(QStringLiteral("Drag to set wall geometry"));
    setAccessibleName(QStringLiteral("Workspace"));
    setFixedSize(WorkspaceWidth, WorkspaceHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    connect(&m_model, &WallModel::devicesChanged, this, qOverload<>(&QWidget::update));
    connect(&m_model, &WallModel::monitorMoved, this, &WorkspaceView::redrawMoved);
    // A monitor going out of use leaves its place to repaint as well.
    connect(&m_model, &WallModel::monitorInUseChanged, this,
            [this](const TMonitor *m) { update(QRect(m->Left, m->Top, m->Width, m->Height)); });
    connect(&m_model, &WallModel::monitorPictureChanged, this, &WorkspaceView::redrawMonitor);
    connect(&m_model, &WallModel::monitorRaised, this, &WorkspaceView::redrawMonitor);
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
    TMonitor *top = nullptr;
    for (const auto &wall : m_model.devices()) {
        for (int n = 0; n < 16; ++n) {
            TMonitor &m = wall->output(n);
            if (m.Visible && QRect(m.Left, m.Top, m.Width, m.Height).contains(pos)
                && (!top || m.z > top->z))
                top = &m;
        }
    }
    return top;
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
