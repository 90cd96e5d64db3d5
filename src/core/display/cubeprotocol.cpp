/*
 * Builds the command bytes for display cubes from menu positions. Tables pair the label shown with
 * the code sent, so one index serves both Labels and Code. Builders that take an index look its
 * code up, mostly through Choice for a plain selection or Adjust for a stepped change, and Frame
 * adds the address. Changes to chosen colours come as a list with one frame per colour. An index
 * without a code yields an empty result, so callers must be ready for no command.
 */
#include "core/display/cubeprotocol.h"

#include "core/common/conversions.h"

namespace Cube {

namespace {

// The position in a table is the index callers pass, so inserting or reordering items changes what
// an existing index sends. Step 10 is sent as "0", which keeps every step code to one character.
constexpr Item StepTable[] = {
    {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},  {"5", "5"},    {"6", "6"},
    {"7", "7"}, {"8", "8"}, {"9", "9"}, {"10", "0"}, {"FULL", "F"},
};

constexpr Item MainTable[] = {
    {"Color", "COL"}, {"Contrast", "CNT"},  {"Brightness", "BRT"},
    {"Tint", "TNT"},  {"Sharpness", "SHP"}, {"White", "LWT"},
};

constexpr Item HorizontalTable[] = {
    {"H PIN", "HPI"}, {"H SIZE", "HSI"}, {"H BLK-L", "HBL"}, {"H BLK-R", "HBR"}, {"H PHASE", "HPH"},
};

constexpr Item VerticalTable[] = {
    {"SIZE", "VSI"},     {"LINEARITY", "VLI"},     {"STATIC", "VST"},
    {"MID SIZE", "VMS"}, {"MID LINEARITY", "VML"}, {"V PHASE", "VPH"},
};

constexpr Item AblTable[] = {{"LEVEL", "ABL"}, {"GAIN", "ABG"}};

// Spelled as the cubes' menus spell them, double blanks included.
constexpr Item RgbTable[] = {
    {"V STATIC", "00"},       {"V SIZE", "01"},         {"V LINEARITY", "02"},
    {"ID SIZE", "03"},        {"ID LIN", "04"},         {"V SKEW", "06"},
    {"V KEY", "07"},          {"V SUB KEY", "08"},      {"V MID KEY", "09"},
    {"V MID S-KEY", "10"},    {"V 5D SKEW", "11"},      {"V BOW", "12"},
    {"V PIN", "13"},          {"V SUB PIN", "14"},      {"V MID PIN", "15"},
    {"V MID S-PIN", "16"},    {"V 6D BOW", "17"},       {"V 3D SKEW", "18"},
    {"V 3D KEY", "19"},       {"V 3D SUB KEY", "20"},   {"V MID 3D KEY", "21"},
    {"V MID 3D S-KEY", "22"}, {"V 5D SIZE", "23"},      {"V 4D BOW", "24"},
    {"V 4D PIN", "25"},       {"V 4D SUB PIN", "26"},   {"V  MID 4D PIN", "27"},
    {"V MID 4D S-PIN", "28"}, {"V 6D LIN", "29"},       {"H STATIC", "30"},
    {"H SKEW", "31"},         {"H BOW", "32"},          {"H 3D SKEW", "33"},
    {"H 4D BOW", "34"},       {"H SIZE", "36"},         {"H KEY", "37"},
    {"H PIN", "38"},          {"H 3D KEY", "39"},       {"H 4D PIN", "40"},
    {"H 5D SIZE", "41"},      {"H LINEARITY", "42"},    {"H SUB KEY", "43"},
    {"H SUB PIN", "44"},      {"H 3D S-KEY", "45"},     {"H 4D S-PIN", "46"},
    {"H 6D LIN", "47"},       {"H MID SIZE", "48"},     {"H MID KEY", "49"},
    {"H MID PIN", "50"},      {"H MID 3D KEY", "51"},   {"H  MID 4D PIN", "52"},
    {"H 5D SKEW", "53"},      {"H MID LIN", "54"},      {"H MID SUB KEY", "55"},
    {"H MID SUB PIN", "56"},  {"H MID 3D S-KEY", "57"}, {"H MID 4D S-PIN", "58"},
    {"H 6D BOW", "59"},       {"HIGH-LIGHT", "HI"},     {"LOW-LIGHT", "LW"},
};

// The last item, index 35, is a blank choice: its code is empty, so ConvergenceMove returns no
// commands for it.
constexpr Item ConvergenceTable[] = {
    {"ADJ 61", "61"}, {"ADJ 62", "62"}, {"ADJ 63", "63"}, {"ADJ 64", "64"}, {"ADJ 65", "65"},
    {"ADJ 71", "71"}, {"ADJ 72", "72"}, {"ADJ 73", "73"}, {"ADJ 74", "74"}, {"ADJ 75", "75"},
    {"ADJ 81", "81"}, {"ADJ 82", "82"}, {"ADJ 83", "83"}, {"ADJ 84", "84"}, {"ADJ 85", "85"},
    {"ADJ 91", "91"}, {"ADJ 92", "92"}, {"ADJ 93", "93"}, {"ADJ 94", "94"}, {"ADJ 95", "95"},
    {"ADJ A1", "A1"}, {"ADJ A2", "A2"}, {"ADJ A3", "A3"}, {"ADJ A4", "A4"}, {"ADJ A5", "A5"},
    {"ADJ P1", "P1"}, {"ADJ P2", "P2"}, {"ADJ P3", "P3"}, {"ADJ P4", "P4"}, {"ADJ P5", "P5"},
    {"ADJ P6", "P6"}, {"ADJ P7", "P7"}, {"ADJ P8", "P8"}, {"ADJ P9", "P9"}, {"ADJ P0", "P0"},
    {" ", ""},
};

constexpr Item InputTable[] = {{"Video", "IN1"}, {"Y/C", "IN2"}, {"RGB", "IN3"}};
constexpr Item StandardTable[] = {{"PAL", "PAL"}, {"NTSC", "NTS"}, {"AUTO", "TVA"}};
constexpr Item UserTable[] = {{"User 1", "US1"}, {"User 2", "US2"}, {"User 3", "US3"}};

constexpr Item ModeTable[] = {{"Normal", "AJN"}, {"Set-up", "AJY"}};
// On comes first here and in the other On/Off tables, so index 0 selects On and 1 selects Off; a
// bool passed as the index would do the opposite.
constexpr Item LightCorrectionTable[] = {{"On", "MLY"}, {"Off", "MLN"}};
constexpr Item CombinationTable[] = {{"On", "CBY"}, {"Off", "CBN"}};
constexpr Item ColorModeTable[] = {{"Mode 1", "CM1"}, {"Mode 2", "CM2"}};
constexpr Item ColorSwitchTable[] = {{"On", "CON"}, {"Off", "COF"}};
constexpr Item VideoMuteTable[] = {{"On", "VMY"}, {"Off", "VMN"}};
constexpr Item OsdDisplayTable[] = {{"Enable", "DIY"}, {"Disable", "DIN"}};

// The order here is also the order of the frames from PerColour: red, green, blue, however the set
// was put together.
constexpr std::pair<Colour, char> ColourLetters[]
    = {{Colour::Red, 'R'}, {Colour::Green, 'G'}, {Colour::Blue, 'B'}};

char Letter(Colour colour)
{
    for (const auto &[c, letter] : ColourLetters) {
        if (c == colour)
            return letter;
    }
    return '?';
}

const char *Towards(Adjustment adjustment)
{
    return adjustment == Adjustment::Up ? "UP" : "DW";
}

// The command whose body is the chosen item's code.
QByteArray Choice(const QString &address, Table table, int index)
{
    const QByteArray code = Code(table, index);
    // Without this test a bad index would produce a frame holding just the address.
    return code.isEmpty() ? QByteArray() : Frame(address, code);
}

QByteArray Adjust(const QString &address, Table parameters, int parameter, Adjustment adjustment,
                  int step)
{
    // Both numbers are table positions: in MainParameters(), parameter 1 with Up and step 4 gives
    // CNT + UP + 5, because position 4 of the steps is "5".
    const QByteArray code = Code(parameters, parameter);
    const QByteArray stepCode = Code(Steps(), step);
    if (code.isEmpty() || stepCode.isEmpty())
        return {};
    return Frame(address, code + Towards(adjustment) + stepCode);
}

// One command per chosen colour, its letter in front of `tail`.
QByteArrayList PerColour(const QString &address, Colours colours, const QByteArray &tail)
{
    // With tail "01DW0", red and blue give two frames, R01DW0 and B01DW0. An empty set gives an
    // empty list.
    QByteArrayList out;
    for (const auto &[colour, letter] : ColourLetters) {
        if (colours.testFlag(colour))
            out << Frame(address, letter + tail);
    }
    return out;
}

} // namespace

Table Steps()
{
    return StepTable;
}

Table MainParameters()
{
    return MainTable;
}

Table HorizontalParameters()
{
    return HorizontalTable;
}

Table VerticalParameters()
{
    return VerticalTable;
}

Table AblParameters()
{
    return AblTable;
}

Table RgbParameters()
{
    return RgbTable;
}

Table ConvergencePoints()
{
    return ConvergenceTable;
}

Table Inputs()
{
    return InputTable;
}

Table Standards()
{
    return StandardTable;
}

Table UserMemories()
{
    return UserTable;
}

Table Modes()
{
    return ModeTable;
}

Table LightCorrections()
{
    return LightCorrectionTable;
}

Table Combinations()
{
    return CombinationTable;
}

Table ColorModes()
{
    return ColorModeTable;
}

Table ColorSwitches()
{
    return ColorSwitchTable;
}

Table VideoMutes()
{
    return VideoMuteTable;
}

Table OsdDisplays()
{
    return OsdDisplayTable;
}

// Keeps the table's order, so the position of a label in this list can be passed unchanged to Code
// and the builders.
QStringList Labels(Table table)
{
    QStringList out;
    out.reserve(qsizetype(table.size()));
    for (const Item &item : table)
        out << QString::fromLatin1(item.label);
    return out;
}

QByteArray Code(Table table, int index)
{
    // Both -1 and an index past the end return here, so the builders test for an empty code and
    // need no range check of their own.
    if (index < 0 || std::size_t(index) >= table.size())
        return {};
    return QByteArray(table[std::size_t(index)].code);
}

// "7" becomes "07" and "12" stays as it is; with allCubes the number is ignored and not parsed.
QString Address(bool allCubes, const QString &cubeNumber)
{
    if (allCubes)
        return QStringLiteral("**");
    // The edit holds a normalised number, so this is "0" + one digit or the
    // number as typed.
    if (StrToInt(cubeNumber).value < 10)
        return QStringLiteral("0") + cubeNumber;
    return cubeNumber;
}

// Start byte, address, body, end byte, with no length or checksum. Neither address nor body may
// therefore hold the bytes 2 or 3. The address may be empty, as in AssignAddresses.
QByteArray Frame(const QString &address, const QByteArray &body)
{
    QByteArray out;
    out.reserve(address.size() + body.size() + 2);
    out.append('\x02');
    out.append(address.toLatin1());
    out.append(body);
    out.append('\x03');
    return out;
}

QByteArray InputSelect(const QString &address, int index)
{
    return Choice(address, Inputs(), index);
}

QByteArray VideoStandard(const QString &address, int index)
{
    return Choice(address, Standards(), index);
}

QByteArray UserMemory(const QString &address, int index)
{
    return Choice(address, UserMemories(), index);
}

QByteArray MainAdjust(const QString &address, int parameter, Adjustment adjustment, int step)
{
    return Adjust(address, MainParameters(), parameter, adjustment, step);
}

QByteArray HorizontalAdjust(const QString &address, int parameter, Adjustment adjustment, int step)
{
    return Adjust(address, HorizontalParameters(), parameter, adjustment, step);
}

QByteArray VerticalAdjust(const QString &address, int parameter, Adjustment adjustment, int step)
{
    return Adjust(address, VerticalParameters(), parameter, adjustment, step);
}

// Parameter 1, Down and step 10 give ABGDWF, the F being the code of FULL.
QByteArray AblAdjust(const QString &address, int parameter, Adjustment adjustment, int step)
{
    return Adjust(address, AblParameters(), parameter, adjustment, step);
}

QByteArrayList RgbAdjust(const QString &address, Colours colours, int parameter,
                         Adjustment adjustment, int step)
{
    // Looked up here and not through Adjust, because Adjust returns a finished frame and the
    // colour letter has to stand before the code.
    const QByteArray code = Code(RgbParameters(), parameter);
    const QByteArray stepCode = Code(Steps(), step);
    if (code.isEmpty() || stepCode.isEmpty())
        return {};
    return PerColour(address, colours, code + Towards(adjustment) + stepCode);
}

QByteArrayList ConvergenceMove(const QString &address, Colours colours, int point,
                               Direction direction)
{
    const QByteArray code = Code(ConvergencePoints(), point);
    if (code.isEmpty())
        return {};
    // Indexed by the numeric value of Direction without a range check, so the order must follow
    // the enum. Point 20 with green and the third move gives GA1LE1; the final 1 is part of the
    // move, so callers cannot choose a step.
    constexpr const char *moves[] = {"UP1", "DW1", "LE1", "RE1"};
    return PerColour(address, colours, code + moves[int(direction)]);
}

// The body is fixed, so unlike the builders that take an index this has no empty result.
QByteArray PowerOn(const QString &address)
{
    return Frame(address, "PON");
}

QByteArray PowerOff(const QString &address)
{
    return Frame(address, "pof");
}

QByteArray OsdOff(const QString &address)
{
    return Frame(address, "DOF");
}

QByteArray Mode(const QString &address, int index)
{
    return Choice(address, Modes(), index);
}

QByteArray LightCorrection(const QString &address, int index)
{
    return Choice(address, LightCorrections(), index);
}

QByteArray Combination(const QString &address, int index)
{
    return Choice(address, Combinations(), index);
}

QByteArray ColorMode(const QString &address, int index)
{
    return Choice(address, ColorModes(), index);
}

// Takes a table position, not a state: 0 gives CON and 1 gives COF.
QByteArray ColorOnOff(const QString &address, int index)
{
    return Choice(address, ColorSwitches(), index);
}

QByteArray VideoMute(const QString &address, int index)
{
    return Choice(address, VideoMutes(), index);
}

// Index 0 gives DIY, 1 gives DIN and 2 gives an empty array.
QByteArray OsdDisplay(const QString &address, int index)
{
    return Choice(address, OsdDisplays(), index);
}

QByteArray Channel(const QString &address, Colour colour, Switch state)
{
    // The letter is made a QByteArray first, since a char plus a string literal would be pointer
    // arithmetic. Red and On give RON.
    return Frame(address, QByteArray(1, Letter(colour)) + (state == Switch::On ? "ON" : "OF"));
}

QByteArrayList AssignAddresses(int rows, int columns)
{
    // These frames carry no address. Given 2 rows and 3 columns within the cap, the list is IDC,
    // then 11IDS, 12IDS, 13IDS, 21IDS, 22IDS and 23IDS. Zero rows or columns leave just IDC.
    QByteArrayList out{Frame(QString(), "IDC")};
    // Row and column are joined without a separator, so row 1, column 11 and row 11, column 1
    // would both read 111IDS; raising the cap has to take that into account.
    rows = qMin(rows, MaxAssignment);
    columns = qMin(columns, MaxAssignment);
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j)
            out << Frame(QString(), QByteArray::number(i) + QByteArray::number(j) + "IDS");
    }
    return out;
}

} // namespace Cube
