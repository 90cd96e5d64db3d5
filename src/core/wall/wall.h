#pragma once

// The device model: one TWall per splitter on the line, one TMonitor per
// splitter output. Plain objects: WallModel owns them, changes what the
// views show and announces each change.

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class TWall;

// The four values that place a monitor's share of the picture: its own
// horizontal position and zoom, and its row's vertical ones.
enum class MonitorValue { HPos, HZoom, VPos, VZoom };

// Which of the wall's two pictures an object shows.
enum class Picture : quint8 { Normal, Selected };

class TMonitor
{
public:
    // Own fields.
    quint16 HPos = 0;       // 1/512 of the input width
    quint16 HZoom = 0x8000; // 0x8000 / monitors across
    TWall *Wall = nullptr;
    bool Selected = false;
    bool ColorFlag = false;

    // What the on-screen object carries.
    int Tag = 0;  // output number, row * 4 + column
    int Left = 0; // workspace coordinates
    int Top = 0;
    int Width = 32;
    int Height = 24;
    bool Visible = false; // the output is in use
    Picture picture = Picture::Normal;
    // Stacking order on the workspace; higher is in front.
    quint64 z = 0;

    int row() const { return Tag / 4; }
    int column() const { return Tag % 4; }
};

struct TRow
{
    std::array<TMonitor *, 4> Monitors{};
    quint16 VPos = 0;       // picture lines from the top
    quint16 VZoom = 0x8000; // 0x8000 / monitor rows
};

// Properties bits.
namespace PropertyBit {
constexpr quint16 ColumnsMask = 0x0003;
constexpr quint16 Interpolation = 0x0004;
constexpr quint16 ColorWash = 0x0008;
constexpr quint16 Freeze = 0x0010;
constexpr quint16 VideoRgb = 0x0020;
constexpr quint16 Vertical2x = 0x0080;
constexpr quint16 Roll = 0x0100;
} // namespace PropertyBit

class TWall
{
public:
    TWall();
    TWall(const TWall &) = delete;
    TWall &operator=(const TWall &) = delete;

    std::array<TRow, 4> Rows;
    quint16 Properties = 0;
    quint16 WashColor = 0xF800; // 5-6-5, blue in the high bits
    qint16 Address = 0;         // equals the position in the device list

    // The number label beside the panel.
    QString CaptionText;
    int CaptionLeft = 104;
    int CaptionTop = 0;

    int Left = 0;
    int Top = 0; // 16 * Address in the device list
    bool Visible = true;
    Picture picture = Picture::Normal; // Selected: the current device's panel

    // Output n: row n / 4, column n % 4.
    TMonitor &output(int n) { return m_outputs[std::size_t(n)]; }
    const TMonitor &output(int n) const { return m_outputs[std::size_t(n)]; }

private:
    std::array<TMonitor, 16> m_outputs;
};

// The first hidden output in row-major order, or -1 when all sixteen are in use.
int FirstFreeOutput(const TWall &wall);
// Bit r set: no output of row r is in use. 15 = an empty wall.
int EmptyRows(const TWall &wall);

// The walls in device order, their owner.
using DeviceList = std::vector<std::unique_ptr<TWall>>;
