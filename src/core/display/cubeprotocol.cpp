#include "core/display/cubeprotocol.h"

#include "core/common/conversions.h"

#include <array>
#include <functional>

namespace Cube {

namespace {

QStringList Latin1List(std::initializer_list<const char *> items)
{
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (const char *item : items)
        out << QString::fromLatin1(item);
    return out;
}

template <std::size_t N>
QByteArray Pick(const std::array<const char *, N> &table, int index)
{
    if (index < 0 || std::size_t(index) >= N)
        return {};
    return QByteArray(table[std::size_t(index)]);
}

constexpr std::array<const char *, 11> StepCodes{"1", "2", "3", "4", "5", "6",
                                                 "7", "8", "9", "0", "F"};
constexpr std::array<const char *, 6> MainCodes{"COL", "CNT", "BRT", "TNT", "SHP", "LWT"};
constexpr std::array<const char *, 5> HorizontalCodes{"HPI", "HSI", "HBL", "HBR", "HPH"};
constexpr std::array<const char *, 6> VerticalCodes{"VSI", "VLI", "VST", "VMS", "VML", "VPH"};
constexpr std::array<const char *, 35> PointCodes{
    "61", "62", "63", "64", "65", "71", "72", "73", "74", "75", "81", "82",
    "83", "84", "85", "91", "92", "93", "94", "95", "A1", "A2", "A3", "A4",
    "A5", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P0"};

// Index in a two-item option group to its body: item 0, item 1.
QByteArray Choice(const QString &address, int index, const char *first, const char *second)
{
    if (index == 0)
        return Frame(address, first);
    if (index == 1)
        return Frame(address, second);
    return {};
}

QByteArray Adjust(const QString &address, const QByteArray &code, bool up, int step)
{
    const QByteArray stepCode = StepCode(step);
    if (code.isEmpty() || stepCode.isEmpty())
        return {};
    return Frame(address, code + (up ? "UP" : "DW") + stepCode);
}

QByteArrayList PerColour(Colours colours, const QByteArray &tail,
                         const std::function<QByteArray(const QByteArray &)> &build)
{
    QByteArrayList out;
    if (tail.isEmpty())
        return out;
    for (const auto &[colour, letter] : {std::pair{Red, "R"}, {Green, "G"}, {Blue, "B"}}) {
        if (colours & colour)
            out << build(QByteArray(letter) + tail);
    }
    return out;
}

} // namespace

QString ADR_Pr(bool allCubes, const QString &cubeNumber)
{
    if (allCubes)
        return QStringLiteral("**");
    // The edit holds a normalised number, so this is "0" + one digit or the
    // number as typed.
    if (StrToInt(cubeNumber).value < 10)
        return QStringLiteral("0") + cubeNumber;
    return cubeNumber;
}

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

QStringList StepItems()
{
    return Latin1List({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "FULL"});
}

QStringList MainItems()
{
    return Latin1List({"Color", "Contrast", "Brightness", "Tint", "Sharpness", "White"});
}

QStringList HorizontalItems()
{
    return Latin1List({"H PIN", "H SIZE", "H BLK-L", "H BLK-R", "H PHASE"});
}

QStringList VerticalItems()
{
    return Latin1List({"SIZE", "LINEARITY", "STATIC", "MID SIZE", "MID LINEARITY", "V PHASE"});
}

QStringList RgbItems()
{
    // Spelled as the cubes' menus spell them, double blanks included.
    return Latin1List(
        {"V STATIC",       "V SIZE",         "V LINEARITY",    "ID SIZE",       "ID LIN",
         "V SKEW",         "V KEY",          "V SUB KEY",      "V MID KEY",     "V MID S-KEY",
         "V 5D SKEW",      "V BOW",          "V PIN",          "V SUB PIN",     "V MID PIN",
         "V MID S-PIN",    "V 6D BOW",       "V 3D SKEW",      "V 3D KEY",      "V 3D SUB KEY",
         "V MID 3D KEY",   "V MID 3D S-KEY", "V 5D SIZE",      "V 4D BOW",      "V 4D PIN",
         "V 4D SUB PIN",   "V  MID 4D PIN",  "V MID 4D S-PIN", "V 6D LIN",      "H STATIC",
         "H SKEW",         "H BOW",          "H 3D SKEW",      "H 4D BOW",      "H SIZE",
         "H KEY",          "H PIN",          "H 3D KEY",       "H 4D PIN",      "H 5D SIZE",
         "H LINEARITY",    "H SUB KEY",      "H SUB PIN",      "H 3D S-KEY",    "H 4D S-PIN",
         "H 6D LIN",       "H MID SIZE",     "H MID KEY",      "H MID PIN",     "H MID 3D KEY",
         "H  MID 4D PIN",  "H 5D SKEW",      "H MID LIN",      "H MID SUB KEY", "H MID SUB PIN",
         "H MID 3D S-KEY", "H MID 4D S-PIN", "H 6D BOW",       "HIGH-LIGHT",    "LOW-LIGHT"});
}

QStringList ConvergenceItems()
{
    QStringList out;
    for (const char *code : PointCodes)
        out << QStringLiteral("ADJ ") + QString::fromLatin1(code);
    out << QStringLiteral(" ");
    return out;
}

QByteArray StepCode(int index)
{
    return Pick(StepCodes, index);
}

QByteArray MainCode(int index)
{
    return Pick(MainCodes, index);
}

QByteArray HorizontalCode(int index)
{
    return Pick(HorizontalCodes, index);
}

QByteArray VerticalCode(int index)
{
    return Pick(VerticalCodes, index);
}

QByteArray RgbCode(int index)
{
    // The cubes number these 00..61 and skip 05 and 35.
    if (index < 0 || index > 59)
        return {};
    if (index == 58)
        return "HI";
    if (index == 59)
        return "LW";
    const int code = index <= 4 ? index : index <= 33 ? index + 1 : index + 2;
    return QByteArray::number(code).rightJustified(2, '0');
}

QByteArray ConvergenceCode(int index)
{
    return Pick(PointCodes, index);
}

QByteArray InputSelect(const QString &address, int index)
{
    if (index < 0 || index > 2)
        return {};
    return Frame(address, "IN" + QByteArray::number(index + 1));
}

QByteArray VideoStandard(const QString &address, int index)
{
    constexpr std::array<const char *, 3> standards{"PAL", "NTS", "TVA"};
    const QByteArray body = Pick(standards, index);
    return body.isEmpty() ? QByteArray() : Frame(address, body);
}

QByteArray UserMemory(const QString &address, int index)
{
    if (index < 0 || index > 2)
        return {};
    return Frame(address, "US" + QByteArray::number(index + 1));
}

QByteArray MainAdjust(const QString &address, int parameter, bool up, int step)
{
    return Adjust(address, MainCode(parameter), up, step);
}

QByteArray HorizontalAdjust(const QString &address, int parameter, bool up, int step)
{
    return Adjust(address, HorizontalCode(parameter), up, step);
}

QByteArray VerticalAdjust(const QString &address, int parameter, bool up, int step)
{
    return Adjust(address, VerticalCode(parameter), up, step);
}

QByteArray AblAdjust(const QString &address, int parameter, bool up, int step)
{
    if (parameter < 0 || parameter > 1)
        return {};
    return Adjust(address, parameter == 0 ? "ABL" : "ABG", up, step);
}

QByteArrayList RgbAdjust(const QString &address, Colours colours, int parameter, bool up, int step)
{
    const QByteArray code = RgbCode(parameter);
    const QByteArray stepCode = StepCode(step);
    if (code.isEmpty() || stepCode.isEmpty())
        return {};
    return PerColour(colours, code + (up ? "UP" : "DW") + stepCode,
                     [&](const QByteArray &body) { return Frame(address, body); });
}

QByteArrayList ConvergenceMove(const QString &address, Colours colours, int point,
                               Direction direction)
{
    const QByteArray code = ConvergenceCode(point);
    if (code.isEmpty())
        return {};
    constexpr std::array<const char *, 4> moves{"UP1", "DW1", "LE1", "RE1"};
    return PerColour(colours, code + moves[std::size_t(direction)],
                     [&](const QByteArray &body) { return Frame(address, body); });
}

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
    return Choice(address, index, "AJN", "AJY");
}

QByteArray LightCorrection(const QString &address, int index)
{
    return Choice(address, index, "MLY", "MLN");
}

QByteArray Combination(const QString &address, int index)
{
    return Choice(address, index, "CBY", "CBN");
}

QByteArray ColorMode(const QString &address, int index)
{
    return Choice(address, index, "CM1", "CM2");
}

QByteArray ColorOnOff(const QString &address, int index)
{
    return Choice(address, index, "CON", "COF");
}

QByteArray VideoMute(const QString &address, int index)
{
    return Choice(address, index, "VMY", "VMN");
}

QByteArray OsdDisplay(const QString &address, int index)
{
    return Choice(address, index, "DIY", "DIN");
}

QByteArray Channel(const QString &address, Colour colour, bool on)
{
    const char letter = colour == Red ? 'R' : colour == Green ? 'G' : 'B';
    return Frame(address, QByteArray(1, letter) + (on ? "ON" : "OF"));
}

QByteArrayList AssignAddresses(int rows, int columns)
{
    QByteArrayList out{Frame(QString(), "IDC")};
    rows = qMin(rows, MaxAssignment);
    columns = qMin(columns, MaxAssignment);
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j)
            out << Frame(QString(), QByteArray::number(i) + QByteArray::number(j) + "IDS");
    }
    return out;
}

} // namespace Cube
