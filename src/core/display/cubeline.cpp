/*
 * Fills the port and rate lists from two constants and maps between list items and values with the
 * same constants, so texts and choices stay in step.
 */
#include "core/display/cubeline.h"

namespace Cube {

namespace {

constexpr int Ports = 4;
constexpr qint32 Rates[] = {1200, 2400, 4800, 9600, 19200};

} // namespace

QStringList PortItems()
{
    QStringList items;
    for (int n = 1; n <= Ports; ++n)
        items << QStringLiteral("COM%1").arg(n);
    return items;
}

QStringList RateItems()
{
    QStringList items;
    for (const qint32 rate : Rates)
        items << QString::number(rate);
    return items;
}

int PortItem(int currentPort)
{
    return currentPort >= 1 && currentPort <= Ports ? currentPort - 1 : -1;
}

std::optional<LineChoice> ChosenLine(int portItem, int rateItem)
{
    if (rateItem < 0 || rateItem >= int(std::size(Rates)))
        return std::nullopt;
    // Port item 1 gives port 2; item -1 gives port 0, which still counts as a choice.
    return LineChoice{portItem + 1, Rates[rateItem]};
}

} // namespace Cube
