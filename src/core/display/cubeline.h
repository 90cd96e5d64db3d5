#pragma once

#include <QStringList>

#include <optional>

// The port and rate lists of the cube window, by which the operator puts
// the line at the cubes' rate.
namespace Cube {

QStringList PortItems(); // "COM1" .. "COM4"
QStringList RateItems(); // "1200", "2400", "4800", "9600", "19200"

// The window starts on "COM2" at "4800".
constexpr int FirstPortItem = 1;
constexpr int FirstRateItem = 2;

// The port list's item for the open port (CurrentPort): COMn is item
// n - 1; no item (-1) for none and for a port the list does not hold.
int PortItem(int currentPort);

struct LineChoice
{
    int port; // 1 for COM1 ..., 0 without a port item
    qint32 rate;
};
// What the two lists choose; nothing without a rate item.
std::optional<LineChoice> ChosenLine(int portItem, int rateItem);

} // namespace Cube
