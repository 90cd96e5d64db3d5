/*
 * Turns requests about devices into a change of the model and the frames that tell the line of it.
 * The model is changed first, since sendDeviceProperties is handed the Device itself and must find
 * the new values there. A select frame precedes the properties it is for, and an execute frame
 * closes the sequence. The property and colour requests need a current wall.
 */
#include "core/wall/linerequests.h"

#include "core/wall/framesink.h"
#include "core/wall/wallmodel.h"

namespace {

// Columns is the one setting with a two-bit mask; the others are single bits, which
// changedProperties can flip with an exclusive or.
quint16 propertyMask(DeviceProperty property)
{
    switch (property) {
    case DeviceProperty::Video:
        return PropertyBit::VideoRgb;
    case DeviceProperty::Interpolation:
        return PropertyBit::Interpolation;
    case DeviceProperty::Freeze:
        return PropertyBit::Freeze;
    case DeviceProperty::ColorWash:
        return PropertyBit::ColorWash;
    case DeviceProperty::Columns:
        return PropertyBit::ColumnsMask;
    case DeviceProperty::Mode:
        return PropertyBit::Vertical2x;
    case DeviceProperty::Roll:
        return PropertyBit::Roll;
    }
    return 0;
}

// Video, interpolation and freeze go to every device in one frame after
// "select all"; the others are sent device by device.
bool sentToAllAtOnce(DeviceProperty property)
{
    return property == DeviceProperty::Video || property == DeviceProperty::Interpolation
           || property == DeviceProperty::Freeze;
}

// For example, 0x0023 with Columns gives 0x0020: the low bits go from 3 back to 0 and bit 5 stays.
// Freeze on 0x0020 gives 0x0030, and a second Freeze restores 0x0020.
quint16 changedProperties(quint16 properties, DeviceProperty property)
{
    if (property == DeviceProperty::Columns) {
        // Columns 1, 2, 3, 4, 1, ...: bits 0-1 count up and wrap, nothing carries.
        return quint16((properties & ~PropertyBit::ColumnsMask)
                       | ((properties + 1) & PropertyBit::ColumnsMask));
    }
    return quint16(properties ^ propertyMask(property));
}

} // namespace

// The low bits lost in 5-6-5 come back as zeros, so 0xF800 gives 0xFF0000F8, not a blue of 0xFF.
// RgbToWash turns the result into the same wash again.
Rgb WashToRgb(quint16 wash)
{
    const Rgb red = Rgb(wash & 0x001F) << 3;
    const Rgb green = Rgb((wash & 0x07E0) >> 5) << 2;
    const Rgb blue = Rgb((wash & 0xF800) >> 11) << 3;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Alpha is dropped and each channel is cut, not rounded: 0xFFFF8040 gives 31 for red, 32 for green
// and 8 for blue, packed as 0x441F.
quint16 RgbToWash(Rgb rgb)
{
    const Rgb red = (rgb >> 16) & 0xFF;
    const Rgb green = (rgb >> 8) & 0xFF;
    const Rgb blue = rgb & 0xFF;
    return quint16((blue >> 3) << 11 | (green >> 2) << 5 | (red >> 3));
}

LineRequests::LineRequests(WallModel &model, FrameSink &line) : m_model(model), m_line(line) {}

void LineRequests::switchCurrentWall(Device &wall)
{
    if (&wall == m_model.currentWall())
        return;
    m_model.setCurrentWall(wall);
    m_line.sendSelectDevice(wall.address);
}

bool LineRequests::createDevice()
{
    Device *wall = m_model.createWall();
    // Without a new device the current one stays and no frame goes out.
    if (!wall)
        return false;
    m_model.setCurrentWall(*wall);
    m_line.sendSelectDevice(wall->address);
    return true;
}

void LineRequests::selectDevice(const Device &wall)
{
    m_line.sendSelectDevice(wall.address);
}

void LineRequests::updateWall()
{
    m_line.updateWall(m_model.devices());
}

void LineRequests::toggleProperty(DeviceProperty property, bool everyDevice)
{
    Device &wall = *m_model.currentWall();
    m_model.setProperties(wall, changedProperties(wall.properties, property));

    if (!everyDevice) {
        m_line.sendSelectDevice(wall.address);
        m_line.sendDeviceProperties(wall);
        m_line.sendExecute();
        return;
    }

    // The others take over the current device's new value instead of being toggled themselves; a
    // device that already had Freeze on would otherwise go off while the rest go on.
    const quint16 mask = propertyMask(property);
    const auto copyBits = [&](Device &other) {
        m_model.setProperties(other,
                              quint16((other.properties & ~mask) | (wall.properties & mask)));
    };
    if (sentToAllAtOnce(property)) {
        for (const auto &other : m_model.devices())
            copyBits(*other);
        // One frame for all devices: it carries the current device's colour
        // and output mask, whatever the others hold.
        m_line.sendSelectAllDevices();
        m_line.sendDeviceProperties(wall);
        m_line.sendExecuteAll();
        return;
    }
    // The remaining property bits may differ between devices, so each one gets its own frame; the
    // single execute follows after the last.
    for (const auto &other : m_model.devices()) {
        copyBits(*other);
        m_line.sendSelectDevice(other->address);
        m_line.sendDeviceProperties(*other);
    }
    m_line.sendExecuteAll();
}

void LineRequests::chooseColour(Rgb rgb, bool everyDevice)
{
    Device &wall = *m_model.currentWall();
    m_model.setWashColor(wall, RgbToWash(rgb));
    if (!everyDevice) {
        // Without its select frame every splitter would take the colour.
        m_line.sendSelectDevice(wall.address);
        m_line.sendDeviceProperties(wall);
        m_line.sendExecute();
        return;
    }
    for (const auto &other : m_model.devices()) {
        m_model.setWashColor(*other, wall.washColor);
        m_line.sendSelectDevice(other->address);
        m_line.sendDeviceProperties(*other);
    }
    m_line.sendExecuteAll();
}
