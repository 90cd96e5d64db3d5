#pragma once

#include "core/display/cubeprotocol.h"

#include <QByteArrayList>

#include <span>

// The seven option groups of the cube window, and the choices it starts
// with, which the cubes are told of once at start.
namespace Cube {

enum class Option { Mode, LightCorrection, Combination, ColorMode, Color, VideoMute, Osd };

// The group's items.
Table OptionItems(Option option);
// The command for item `index` of the group; empty without a choice.
QByteArray OptionCommand(Option option, const QString &address, int index);

struct FirstChoice
{
    Option option;
    int index;
};
// In the order the cubes are told of them: "Normal", "Off", "Off",
// "Mode 1", "On", "Off", "Enable".
std::span<const FirstChoice> FirstChoices();

// What the first choices tell the cubes, to the window's first address
// (cube 0): "AJN", "MLN", "CBN", "CM1", "CON", "VMN", "DIY".
QByteArrayList StartUpCommands();

} // namespace Cube
