#pragma once

#include <QString>

#include <array>
#include <optional>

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

// What a splitter is told to recall or store, and the names the program
// gives it, in one place for the buttons, the remote control and the
// sequence.
namespace Presets {

// Built-in presets, numbered 1..8, and as many memory banks, 1..8.
constexpr int Count = 8;

// Built-in preset `number` 1..8 is recall value number - 1.
constexpr quint8 PresetRecall(int number)
{
    return quint8(number - 1);
}
// Memory bank 1..8 is recalled as 16..23 ("M1".."M8") and stored under
// index 0..7 ("Memory 1".."Memory 8").
constexpr quint8 BankRecall(int bank)
{
    return quint8(15 + bank);
}
constexpr quint8 BankStoreIndex(int bank)
{
    return quint8(bank - 1);
}

QString BankCaption(int bank);   // "M1"
QString BankStoreName(int bank); // "Memory 1"
// The name of the built-in preset with that recall value, as a sequence
// lists it after its code ("2x2 Center"); empty for any other value.
QString PresetName(quint8 recall);
// The button that recalls `recall`, or none.
const PresetEntry *EntryOf(quint8 recall);
// The recall value a sequence entry's code stands for (" PRc- M3": "c"):
// "0".."7" give 0..7, "a".."h" 16..23; other characters none.
std::optional<quint8> RecallOfCode(QChar code);

// The fixed-layout buttons of the "Effects" page: devices 0..3 each
// recall their own number, whether or not the workspace holds them.
struct FixedLayout
{
    const char *control; // objectName of the button
    const char *caption;
    std::array<quint8, 4> recalls; // devices 0, 1, 2, 3
};
// In the order of the page.
extern const std::array<FixedLayout, 3> FixedLayouts;
// The layout with that caption, or none.
const FixedLayout *FixedLayoutOf(const QString &caption);

} // namespace Presets
