#pragma once

#include "core/wall/monitorgroup.h"
#include "core/wall/wall.h"

// Gives every monitor whose top-left corner lies in the group's rectangle
// (hidden ones too, on every device) its share of the picture from its
// place in the rectangle.monitors outside are not touched. Sends nothing.
//
// A zoom word of 0 has no share to compute: that direction's values of the
// monitors are left as they are, the other direction is still applied. So
// are zero cell sizes and a zero line count.
void applyGroup(const DeviceList &devices, const MonitorGroup &group);
