#include "core/wall/linerequests.h"

#include "core/wall/framesink.h"
#include "core/wall/wallmodel.h"

namespace {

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

Rgb WashToRgb(quint16 wash)
{
    const Rgb red = Rgb(wash & 0x001F) << 3;
    const Rgb green = Rgb((wash & 0x07E0) >> 5) << 2;
    const Rgb blue = Rgb((wash & 0xF800) >> 11) << 3;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

quint16 RgbToWash(Rgb rgb)
{
    const Rgb red = (rgb >> 16) & 0xFF;
    const Rgb green = (rgb >> 8) & 0xFF;
    const Rgb blue = rgb & 0xFF;
    return quint16((blue >> 3) << 11 | (green >> 2) << 5 | (red >> 3));
}

LineRequests::LineRequests(WallModel &model, FrameSink &line) : m_model(model), m_line(line) {}

void LineRequests::switchCurrentWall(TWall &wall)
{
    if (&wall == m_model.currentWall())
        return;
    m_model.setCurrentWall(wall);
    m_line.SendSelectDevice(wall.Address);
}

bool LineRequests::createDevice()
{
    TWall *wall = m_model.createWall();
    if (!wall)
        return false;
    m_model.setCurrentWall(*wall);
    m_line.SendSelectDevice(wall->Address);
    return true;
}

void LineRequests::selectDevice(const TWall &wall)
{
    m_line.SendSelectDevice(wall.Address);
}

void LineRequests::fullRefresh()
{
    m_line.FullRefresh(m_model.devices());
}

void LineRequests::toggleProperty(DeviceProperty property, bool everyDevice)
{
    TWall &wall = *m_model.currentWall();
    m_model.setProperties(wall, changedProperties(wall.Properties, property));

    if (!everyDevice) {
        m_line.SendSelectDevice(wall.Address);
        m_line.SendDeviceProperties(wall);
        m_line.SendExecute();
        return;
    }

    const quint16 mask = propertyMask(property);
    const auto copyBits = [&](TWall &other) {
        m_model.setProperties(other,
                              quint16((other.Properties & ~mask) | (wall.Properties & mask)));
    };
    if (sentToAllAtOnce(property)) {
        for (const auto &other : m_model.devices())
            copyBits(*other);
        // One frame for all devices: it carries the current device's colour
        // and output mask, whatever the others hold.
        m_line.SendSelectAllDevices();
        m_line.SendDeviceProperties(wall);
        m_line.SendExecuteAll();
        return;
    }
    for (const auto &other : m_model.devices()) {
        copyBits(*other);
        m_line.SendSelectDevice(other->Address);
        m_line.SendDeviceProperties(*other);
    }
    m_line.SendExecuteAll();
}

void LineRequests::chooseColour(Rgb rgb, bool everyDevice)
{
    TWall &wall = *m_model.currentWall();
    m_model.setWashColor(wall, RgbToWash(rgb));
    if (!everyDevice) {
        // Without its select frame every splitter would take the colour.
        m_line.SendSelectDevice(wall.Address);
        m_line.SendDeviceProperties(wall);
        m_line.SendExecute();
        return;
    }
    for (const auto &other : m_model.devices()) {
        m_model.setWashColor(*other, wall.WashColor);
        m_line.SendSelectDevice(other->Address);
        m_line.SendDeviceProperties(*other);
    }
    m_line.SendExecuteAll();
}
