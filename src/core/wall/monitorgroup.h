#pragma once

#include <QPoint>
#include <QtGlobal>

// One picture spread over the monitors whose top-left corners lie in a
// rectangle of the workspace: what the editor's "Move Wall" hands to the
// monitor group dialog, and what that dialog adjusts and applies.
struct MonitorGroup
{
    quint16 hpos = 0;       // 1/512 of the picture width
    quint16 vpos = 0;       // picture lines
    quint16 hzoom = 0x8000; // 0x8000 / factor
    quint16 vzoom = 0x8000;
    QPoint topLeft; // workspace coordinates
    QPoint bottomRight;
    // The units the shares are computed in: MonitorWidth, MonitorHeight and
    // VerticalLines when the group was taken.
    qint16 cellWidth = 32;
    qint16 cellHeight = 24;
    qint16 lines = 558;

    friend bool operator==(const MonitorGroup &, const MonitorGroup &) = default;
};
