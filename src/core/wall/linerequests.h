#pragma once

#include "core/wall/wall.h"

class FrameSink;
class WallModel;

// A screen colour 0xAARRGGBB: the same type as QRgb, which lives in QtGui
// and so cannot be used by this QtCore-only layer.
using Rgb = quint32;

// The settings of the Device Properties panel that a click changes.
enum class DeviceProperty { Video, Interpolation, Freeze, ColorWash, Columns, Mode, Roll };

// 5-6-5 wash colour, blue in the high bits, and the screen's colours.
Rgb WashToRgb(quint16 wash);
quint16 RgbToWash(Rgb rgb);

// What the editor asks of the line, each with the model change that goes
// with it: a new current device and its select frame, a new device, the
// full refresh, and the Device Properties clicks with their frames.
class LineRequests
{
public:
    LineRequests(WallModel &model, FrameSink &line);

    // Makes `wall` current with its select frame, when it is not already.
    void switchCurrentWall(Device &wall);
    // A new device made current, with its select frame. False when the line
    // holds as many devices as there can be.
    bool createDevice();
    void selectDevice(const Device &wall);
    // The wall brought to the workspace: a full refresh, or what differs.
    void updateWall();
    // A property click on the current device; `everyDevice` is "Global
    // Device Properties".
    void toggleProperty(DeviceProperty property, bool everyDevice);
    // The colour dialog returned `rgb`.
    void chooseColour(Rgb rgb, bool everyDevice);

private:
    WallModel &m_model;
    FrameSink &m_line;
};
