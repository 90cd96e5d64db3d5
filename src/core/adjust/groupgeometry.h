#pragma once

#include "core/wall/wall.h"

// The values of the monitor group dialog and the rectangle they spread one
// picture over.
struct GroupFields
{
    quint16 GroupHPos = 0;       // 1/512 of the picture width
    quint16 GroupVPos = 0;       // picture lines
    quint16 GroupHZoom = 0x8000; // 0x8000 / factor
    quint16 GroupVZoom = 0x8000;
    struct Rect
    {
        qint16 left = 0;
        qint16 top = 0;
        qint16 right = 0;
        qint16 bottom = 0;
    } GroupRect;           // workspace coordinates
    qint16 CellWidth = 32; // MonitorWidth, MonitorHeight and VerticalLines
    qint16 CellHeight = 24;
    qint16 GroupLines = 558;
};

// Gives every monitor whose top-left corner lies in the rectangle (hidden
// ones too, on every device) its share of the picture from its place in the
// rectangle. Monitors outside are not touched. Sends nothing.
//
// A zoom word of 0 has no share to compute: that direction's values of the
// monitors are left as they are, the other direction is still applied.
void ApplyGroupFields(const DeviceList &devices, const GroupFields &group);
