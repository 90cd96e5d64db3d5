/*
 * Paints the workspace straight from the model: the ground, the grid, then the visible monitors
 * from the lowest to the highest. Nothing here listens to the model, so whoever changes it must
 * call update() on the view.
 */
#include "workspaceview.h"

#include "pictures.h"
#include "wallmodel.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

WorkspaceView::WorkspaceView(WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setToolTip(QStringLiteral("Drag to set wall geometry"));
    setAccessibleName(QStringLiteral("Workspace"));
    setFixedSize(800, 600);
    setAutoFillBackground(false);
    // With no background drawn by Qt, paintEvent() has to cover the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WorkspaceView::setGridDivisions(int divisions)
{
    if (divisions == m_divisions)
        return;
    m_divisions = divisions;
    update();
}

void WorkspaceView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, QColor(192, 192, 192));

    if (m_divisions > 0) {
        const int stepX = m_model.MonitorWidth / m_divisions;
        const int stepY = m_model.MonitorHeight / m_divisions;
        p.setPen(QColor(160, 160, 160));
        // Rounded down to a multiple of the step, so the lines keep their places whatever part is
        // repainted: with a step of 128, an area from 300 starts at 256.
        for (int x = (area.left() / stepX) * stepX; x <= area.right(); x += stepX)
            p.drawLine(x, area.top(), x, area.bottom());
        for (int y = (area.top() / stepY) * stepY; y <= area.bottom(); y += stepY)
            p.drawLine(area.left(), y, area.right(), y);
    }

    std::vector<const TMonitor *> shown;
    for (const auto &wall : m_model.devices) {
        for (int n = 0; n < 16; ++n) {
            const TMonitor &m = wall->output(n);
            if (m.Visible && area.intersects(QRect(m.Left, m.Top, m.Width, m.Height)))
                shown.push_back(&m);
        }
    }
    // The walls come in device order; sorting by z lets later pictures cover earlier ones.
    std::sort(shown.begin(), shown.end(),
              [](const TMonitor *a, const TMonitor *b) { return a->z < b->z; });
    const Pictures &pics = Pictures::instance();
    for (const TMonitor *m : shown)
        p.drawPixmap(m->Left, m->Top, m->picture == Picture::Selected ? pics.selmon : pics.monitor);
}
