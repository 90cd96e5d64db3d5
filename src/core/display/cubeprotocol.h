#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// The text commands of the projection cubes. Each command is
//
//   0x02 | address (2 chars, "**" = every cube) | body (ASCII) | 0x03
//
// with no length, checksum or line end; the two address-assignment
// commands carry no address. Every encoder is a pure function of the
// window's control values. An index that names no item of its list gives an
// empty result: nothing is sent for it.
namespace Cube {

// The colours the colour-selective commands address, in sending order.
enum Colour : unsigned { Red = 1, Green = 2, Blue = 4 };
using Colours = unsigned;

// The address field: "**" for all cubes, else the cube number edit's text,
// with a "0" in front below 10 ("5" -> "05", "42" -> "42", "123" -> "123").
QString ADR_Pr(bool allCubes, const QString &cubeNumber);

// 0x02 + address + body + 0x03.
QByteArray Frame(const QString &address, const QByteArray &body);

// The items of the window's lists, index for index with the code tables.
QStringList StepItems();        // "1" .. "10", "FULL"
QStringList MainItems();        // "Color" .. "White"
QStringList HorizontalItems();  // "H PIN" .. "H PHASE"
QStringList VerticalItems();    // "SIZE" .. "V PHASE"
QStringList RgbItems();         // 60 items, "V STATIC" .. "LOW-LIGHT"
QStringList ConvergenceItems(); // "ADJ 61" .. "ADJ P0", " "

// Code tables; empty for an index outside the table.
QByteArray StepCode(int index);        // one character: "10" -> "0", "FULL" -> "F"
QByteArray MainCode(int index);        // "COL" ...
QByteArray HorizontalCode(int index);  // "HPI" ...
QByteArray VerticalCode(int index);    // "VSI" ...
QByteArray RgbCode(int index);         // "00".."04", "06".."34", "36".."59", "HI", "LW"
QByteArray ConvergenceCode(int index); // "61" ... "P0"; the blank last item has none

enum class Direction { Up, Down, Left, Right };

QByteArray InputSelect(const QString &address, int index);   // "IN1".."IN3"
QByteArray VideoStandard(const QString &address, int index); // "PAL", "NTS", "TVA"
QByteArray UserMemory(const QString &address, int index);    // "US1".."US3"
QByteArray MainAdjust(const QString &address, int parameter, bool up, int step);
QByteArray HorizontalAdjust(const QString &address, int parameter, bool up, int step);
QByteArray VerticalAdjust(const QString &address, int parameter, bool up, int step);
// "ABL" for "LEVEL" (index 0), "ABG" for any other item ("GAIN").
QByteArray AblAdjust(const QString &address, int parameter, bool up, int step);
// One command per colour, red, green, blue in that order.
QByteArrayList RgbAdjust(const QString &address, Colours colours, int parameter, bool up, int step);
// "UP1", "DW1", "LE1", "RE1"; one command per colour.
QByteArrayList ConvergenceMove(const QString &address, Colours colours, int point,
                               Direction direction);

QByteArray PowerOn(const QString &address);  // "PON"
QByteArray PowerOff(const QString &address); // "pof", the cubes want it in lower case
QByteArray OsdOff(const QString &address);   // "DOF"

// The two-choice option groups: the body for item 0 or item 1, nothing for
// any other index.
QByteArray Mode(const QString &address, int index);            // "AJN" Normal, "AJY" Set-up
QByteArray LightCorrection(const QString &address, int index); // "MLY" On, "MLN" Off
QByteArray Combination(const QString &address, int index);     // "CBY" On, "CBN" Off
QByteArray ColorMode(const QString &address, int index);       // "CM1", "CM2"
QByteArray ColorOnOff(const QString &address, int index);      // "CON" On, "COF" Off
QByteArray VideoMute(const QString &address, int index);       // "VMY" On, "VMN" Off
QByteArray OsdDisplay(const QString &address, int index);      // "DIY" Enable, "DIN" Disable

// Channel switch of one colour: "RON"/"ROF", "GON"/"GOF", "BON"/"BOF".
QByteArray Channel(const QString &address, Colour colour, bool on);

// Rows and columns above this are not walls of cubes but typing slips;
// the assignment stops there instead of writing millions of commands.
constexpr int MaxAssignment = 99;

// "Set Cube": 0x02 "IDC" 0x03, then 0x02 row column "IDS" 0x03 for every
// row 1..rows and column 1..columns, in decimal without leading zeros.
QByteArrayList AssignAddresses(int rows, int columns);

} // namespace Cube
