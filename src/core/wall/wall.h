#pragma once

// The device model: one Device per splitter on the line, one Monitor per
// splitter output. Plain objects: WallModel owns them, changes what the
// views show and announces each change.

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class Device;

// The four values that place a monitor's share of the picture: its own
// horizontal position and zoom, and its row's vertical ones.
enum class MonitorValue { HPos, HZoom, VPos, VZoom };

// Which of the wall's two pictures an object shows.
enum class Picture : quint8 { Normal, Selected };

class Monitor
{
public:
    // Own fields.
    quint16 horizontalPosition = 0;  // 1/512 of the input width
    quint16 horizontalZoom = 0x8000; // 0x8000 / monitors across
    Device *device = nullptr;
    bool selected = false;
    bool colorFlag = false;

    // What the on-screen object carries.
    int outputNumber = 0; // output number, row * 4 + column
    int left = 0;         // workspace coordinates
    int top = 0;
    int width = 32;
    int height = 24;
    bool inUse = false; // the output is in use
    Picture picture = Picture::Normal;
    // Stacking order on the workspace; higher is in front.
    quint64 z = 0;

    int row() const { return outputNumber / 4; }
    int column() const { return outputNumber % 4; }
};

struct MonitorRow
{
    std::array<Monitor *, 4> monitors{};
    quint16 verticalPosition = 0;  // picture lines from the top
    quint16 verticalZoom = 0x8000; // 0x8000 / monitor rows
};

// properties bits.
namespace PropertyBit {
constexpr quint16 ColumnsMask = 0x0003;
constexpr quint16 Interpolation = 0x0004;
constexpr quint16 ColorWash = 0x0008;
constexpr quint16 Freeze = 0x0010;
constexpr quint16 VideoRgb = 0x0020;
constexpr quint16 Vertical2x = 0x0080;
constexpr quint16 Roll = 0x0100;
} // namespace PropertyBit

class Device
{
public:
    Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    std::array<MonitorRow, 4> rows;
    quint16 properties = 0;
    quint16 washColor = 0xF800; // 5-6-5, blue in the high bits
    qint16 address = 0;         // equals the position in the device list

    // The number label beside the panel.
    QString caption;
    int captionLeft = 104;
    int captionTop = 0;

    int left = 0;
    int top = 0; // 16 * address in the device list
    bool visible = true;
    Picture picture = Picture::Normal; // selected: the current device's panel

    // Output n: row n / 4, column n % 4.
    Monitor &output(int n) { return m_outputs[std::size_t(n)]; }
    const Monitor &output(int n) const { return m_outputs[std::size_t(n)]; }

private:
    std::array<Monitor, 16> m_outputs;
};

// The first hidden output in row-major order, or -1 when all sixteen are in use.
int FirstFreeOutput(const Device &wall);
// Bit r set: no output of row r is in use. 15 = an empty wall.
int EmptyRows(const Device &wall);

// The walls in device order, their owner.
using DeviceList = std::vector<std::unique_ptr<Device>>;
