/*
 * Ties each option group to its item table and its encoder through one table of function pointers,
 * so that callers need only an Option and an item index. A second table holds the starting
 * choices, and the start-up commands are made from it through OptionCommand().
 */
#include "core/display/cubeoptions.h"

#include <array>

namespace Cube {

namespace {

struct OptionGroup
{
    Table (*items)();
    QByteArray (*command)(const QString &address, int index);
};

// In the order of Option.
constexpr std::array<OptionGroup, 7> Groups{{
    {Modes, Mode},
    {LightCorrections, LightCorrection},
    {Combinations, Combination},
    {ColorModes, ColorMode},
    {ColorSwitches, ColorOnOff},
    {VideoMutes, VideoMute},
    {OsdDisplays, OsdDisplay},
}};

const OptionGroup &GroupOf(Option option)
{
    // The enum value is the row number: Option::Color is 4 and finds ColorSwitches, so a new
    // Option needs its row at the same place.
    return Groups[std::size_t(option)];
}

constexpr std::array<FirstChoice, 7> FirstChoiceTable{{
    {Option::Mode, 0},
    {Option::LightCorrection, 1},
    {Option::Combination, 1},
    {Option::ColorMode, 0},
    {Option::Color, 0},
    {Option::VideoMute, 1},
    {Option::Osd, 0},
}};

} // namespace

Table OptionItems(Option option)
{
    return GroupOf(option).items();
}

QByteArray OptionCommand(Option option, const QString &address, int index)
{
    return GroupOf(option).command(address, index);
}

std::span<const FirstChoice> FirstChoices()
{
    return FirstChoiceTable;
}

QByteArrayList StartUpCommands()
{
    // The window's first cube number.
    const QString address = Address(false, QStringLiteral("0"));
    QByteArrayList commands;
    for (const FirstChoice &choice : FirstChoiceTable) {
        if (const QByteArray command = OptionCommand(choice.option, address, choice.index);
            !command.isEmpty())
            commands << command;
    }
    return commands;
}

} // namespace Cube
