#pragma once

#include <QString>

#include <array>

// The sixteen recalls of the "Presets Run" group: the eight built-in
// presets (picture buttons) and the eight memory banks ("M1".."M8"), in
// screen order, with the entry a sequence lists for each.
struct PresetEntry
{
    const char *control;       // objectName of the button
    const char *caption;       // "" for the picture buttons
    quint8 recall;             // 0..7 presets, 16..23 memory banks
    const char *sequenceEntry; // as shown in a sequence list
};

extern const std::array<PresetEntry, 16> PresetTable;
