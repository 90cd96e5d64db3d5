#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <span>

// The text commands of the projection cubes. Each command is
//
//   0x02 | address (2 chars, "**" = every cube) | body (ASCII) | 0x03
//
// with no length, checksum or line end; the two address-assignment
// commands carry no address. Every encoder is a pure function of the
// window's control values. An index that names no item of its list gives an
// empty result: nothing is sent for it.
namespace Cube {

// One item of a list or option group of the cube window: the text the
// operator sees and the code the item puts into the command ("" for none).
struct Item
{
    const char *label;
    const char *code;
};
using Table = std::span<const Item>;

// One table per list, item for item in the list's order.
Table Steps();                // "1" .. "10", "FULL": one character, "10" -> "0", "FULL" -> "F"
Table MainParameters();       // "Color" -> "COL" .. "White" -> "LWT"
Table HorizontalParameters(); // "H PIN" -> "HPI" .. "H PHASE" -> "HPH"
Table VerticalParameters();   // "SIZE" -> "VSI" .. "V PHASE" -> "VPH"
Table AblParameters();        // "LEVEL" -> "ABL", "GAIN" -> "ABG"
// 60 items; the cubes number them "00" .. "59" and skip "05" and "35",
// then "HI" and "LW".
Table RgbParameters();
// "ADJ 61" -> "61" .. "ADJ P0" -> "P0", then a blank item without a code.
Table ConvergencePoints();
Table Inputs();       // "Video" -> "IN1", "Y/C" -> "IN2", "RGB" -> "IN3"
Table Standards();    // "PAL" -> "PAL", "NTSC" -> "NTS", "AUTO" -> "TVA"
Table UserMemories(); // "User 1" -> "US1" .. "User 3" -> "US3"
// The two-choice option groups.
Table Modes();            // "Normal" -> "AJN", "Set-up" -> "AJY"
Table LightCorrections(); // "On" -> "MLY", "Off" -> "MLN"
Table Combinations();     // "On" -> "CBY", "Off" -> "CBN"
Table ColorModes();       // "Mode 1" -> "CM1", "Mode 2" -> "CM2"
Table ColorSwitches();    // "On" -> "CON", "Off" -> "COF"
Table VideoMutes();       // "On" -> "VMY", "Off" -> "VMN"
Table OsdDisplays();      // "Enable" -> "DIY", "Disable" -> "DIN"

// The items of a list, in order.
QStringList Labels(Table table);
// The code of item `index`; empty outside the table and for an item
// without one.
QByteArray Code(Table table, int index);

// The colours the colour-selective commands address; they go out red,
// green, blue in that order.
enum class Colour { Red = 1, Green = 2, Blue = 4 };
Q_DECLARE_FLAGS(Colours, Colour)
Q_DECLARE_OPERATORS_FOR_FLAGS(Colours)

enum class Adjustment { Up, Down };             // "UP", "DW"
enum class Direction { Up, Down, Left, Right }; // "UP1", "DW1", "LE1", "RE1"
enum class Switch { On, Off };                  // "ON", "OF"

// The address field: "**" for all cubes, else the cube number edit's text,
// with a "0" in front below 10 ("5" -> "05", "42" -> "42", "123" -> "123").
QString Address(bool allCubes, const QString &cubeNumber);

// 0x02 + address + body + 0x03.
QByteArray Frame(const QString &address, const QByteArray &body);

QByteArray InputSelect(const QString &address, int index);   // "IN1".."IN3"
QByteArray VideoStandard(const QString &address, int index); // "PAL", "NTS", "TVA"
QByteArray UserMemory(const QString &address, int index);    // "US1".."US3"
// Parameter code, "UP" or "DW", step code.
QByteArray MainAdjust(const QString &address, int parameter, Adjustment adjustment, int step);
QByteArray HorizontalAdjust(const QString &address, int parameter, Adjustment adjustment, int step);
QByteArray VerticalAdjust(const QString &address, int parameter, Adjustment adjustment, int step);
QByteArray AblAdjust(const QString &address, int parameter, Adjustment adjustment, int step);
// Colour letter, RGB code, "UP" or "DW", step code: one command per colour.
QByteArrayList RgbAdjust(const QString &address, Colours colours, int parameter,
                         Adjustment adjustment, int step);
// Colour letter, point code, direction: one command per colour.
QByteArrayList ConvergenceMove(const QString &address, Colours colours, int point,
                               Direction direction);

QByteArray PowerOn(const QString &address);  // "PON"
QByteArray PowerOff(const QString &address); // "pof", the cubes want it in lower case
QByteArray OsdOff(const QString &address);   // "DOF"

// The option groups: the code of the chosen item, nothing without one.
QByteArray Mode(const QString &address, int index);
QByteArray LightCorrection(const QString &address, int index);
QByteArray Combination(const QString &address, int index);
QByteArray ColorMode(const QString &address, int index);
QByteArray ColorOnOff(const QString &address, int index);
QByteArray VideoMute(const QString &address, int index);
QByteArray OsdDisplay(const QString &address, int index);

// Channel switch of one colour: "RON"/"ROF", "GON"/"GOF", "BON"/"BOF".
QByteArray Channel(const QString &address, Colour colour, Switch state);

// Rows and columns above this are not walls of cubes but typing slips;
// the assignment stops there instead of writing millions of commands.
constexpr int MaxAssignment = 99;

// "Set Cube": 0x02 "IDC" 0x03, then 0x02 row column "IDS" 0x03 for every
// row 1..rows and column 1..columns, in decimal without leading zeros.
QByteArrayList AssignAddresses(int rows, int columns);

} // namespace Cube
