#include "core/wall/wall.h"

void TMonitor::setPicture(Picture p)
{
    picture = p;
    ++pictureAssignments;
}

TWall::TWall()
{
    for (int n = 0; n < 16; ++n) {
        TMonitor &m = m_outputs[std::size_t(n)];
        m.Tag = n;
        m.Wall = this;
        Rows[std::size_t(n / 4)].Monitors[std::size_t(n % 4)] = &m;
    }
}

void MarkWallSelected(TWall &wall)
{
    wall.picture = Picture::Selected;
}

void DeselectWall(TWall &wall)
{
    wall.picture = Picture::Normal;
    DeselectAllOutputs(wall);
}

static bool validOutput(int n)
{
    return n >= 0 && n <= 15;
}

void ShowOutput(int n, TWall &wall)
{
    if (!validOutput(n))
        return;
    TMonitor &m = wall.output(n);
    m.Visible = true;
    m.ColorFlag = false;
}

void HideOutput(int n, TWall &wall)
{
    if (!validOutput(n))
        return;
    TMonitor &m = wall.output(n);
    m.Visible = false;
    m.Selected = false;
}

void MoveOutput(int n, int x, int y, TWall &wall)
{
    if (!validOutput(n))
        return;
    TMonitor &m = wall.output(n);
    if (m.Left == x && m.Top == y)
        return;
    m.Left = x;
    m.Top = y;
}

void OffsetOutput(int n, int dx, int dy, TWall &wall)
{
    if (!validOutput(n) || (dx == 0 && dy == 0))
        return;
    TMonitor &m = wall.output(n);
    m.Left += dx;
    m.Top += dy;
}

void SelectOutput(int n, TWall &wall)
{
    if (!validOutput(n))
        return;
    TMonitor &m = wall.output(n);
    if (m.Visible)
        SelectMonitor(m);
}

void SelectAllOutputs(TWall &wall)
{
    for (int n = 0; n < 16; ++n)
        SelectOutput(n, wall);
}

void DeselectAllOutputs(TWall &wall)
{
    for (int n = 0; n < 16; ++n)
        DeselectMonitor(wall.output(n));
}

void SelectMonitor(TMonitor &monitor)
{
    if (monitor.Selected)
        return;
    monitor.Selected = true;
    monitor.setPicture(Picture::Selected);
}

void DeselectMonitor(TMonitor &monitor)
{
    if (!monitor.Selected)
        return;
    monitor.Selected = false;
    monitor.setPicture(Picture::Normal);
}

void RefreshMonitorPicture(TMonitor &monitor)
{
    const Picture wanted = monitor.Selected ? Picture::Selected : Picture::Normal;
    if (monitor.picture != wanted)
        monitor.setPicture(wanted);
}

int FirstFreeOutput(const TWall &wall)
{
    for (int n = 0; n < 16; ++n) {
        if (!wall.output(n).Visible)
            return n;
    }
    return -1;
}

int EmptyRows(const TWall &wall)
{
    int mask = 0;
    for (int r = 0; r < 4; ++r) {
        bool used = false;
        for (const TMonitor *m : wall.Rows[std::size_t(r)].Monitors)
            used = used || m->Visible;
        if (!used)
            mask |= 1 << r;
    }
    return mask;
}

void CreateOutputs(std::unique_ptr<TWall> wall, DeviceList &list)
{
    for (TRow &row : wall->Rows) {
        row.VPos = 0;
        row.VZoom = 0x8000;
        for (TMonitor *m : row.Monitors) {
            m->HPos = 0;
            m->HZoom = 0x8000;
            m->setPicture(Picture::Normal);
            m->Width = 32;
            m->Height = 24;
            m->Visible = false;
        }
    }
    list.push_back(std::move(wall));
}
