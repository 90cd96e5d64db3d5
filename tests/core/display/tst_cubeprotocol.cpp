/*
 * Checks the byte strings built for the cubes: a start byte, the address, the code of the command
 * and an end byte, with direction and step added for adjustments. Codes come from tables that pair
 * a shown label with what is sent, and callers name an entry by its index. An index without a code
 * gives an empty result, so there is nothing to send. Commands for selected colours come as a list
 * with one entry per colour, and address assignment as a list with one entry per cube after a
 * leading IDC.
 */
#include "core/display/cubeprotocol.h"

#include <QTest>

using namespace Cube;

namespace {

// Frames a command with the control characters STX (0x02) and ETX (0x03). They are added as single
// characters because a hex escape inside a string literal takes in all the hex digits after it, so
// an address written right behind the escape would be swallowed.
QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

// A list's items, each with its code.
using Entries = QList<QPair<QByteArray, QByteArray>>;

// Each item of a list with its code, as the window shows and sends them.
Entries Read(Table table)
{
    Entries out;
    // Walks the labels and asks for the code at the same index, so labels and codes that slipped
    // against each other would show in the comparison.
    const QStringList labels = Labels(table);
    for (int i = 0; i < labels.size(); ++i)
        out.append({labels[i].toLatin1(), Code(table, i)});
    return out;
}

} // namespace

// The cube commands byte for byte.
class TestCubeProtocol : public QObject
{
    Q_OBJECT
private slots:
    void address_data();
    void address();
    void tables_data();
    void tables();
    void noCodeOutsideATable();
    void commands_data();
    void commands();
    void colourSelective_data();
    void colourSelective();
    void listWithoutChoiceSendsNothing();
    void assignAddresses_data();
    void assignAddresses();
    void assignmentStopsAtTypingSlips();
};

// The number comes as typed text. One digit is padded to two, longer text goes through unchanged,
// even three digits, and the choice of all cubes gives ** whatever the number says.
void TestCubeProtocol::address_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("field");
    // Plain literals streamed into a row become QString, which is why the number and field columns
    // have that type.
    QTest::newRow("cube 0") << false << "0"
                            << "00";
    QTest::newRow("cube 7") << false << "7"
                            << "07";
    QTest::newRow("cube 9") << false << "9"
                            << "09";
    QTest::newRow("cube 10") << false << "10"
                             << "10";
    QTest::newRow("cube 99") << false << "99"
                             << "99";
    QTest::newRow("typed 123") << false << "123"
                               << "123";
    QTest::newRow("all cubes") << true << "42"
                               << "**";
}

void TestCubeProtocol::address()
{
    QFETCH(bool, all);
    QFETCH(QString, number);
    QFETCH(QString, field);
    QCOMPARE(Address(all, number), field);
}

// Pins the order as well as the content of each list: the command functions take an index, so an
// entry put in or moved would make later indexes send other codes.
void TestCubeProtocol::tables_data()
{
    QTest::addColumn<Entries>("table");
    QTest::addColumn<Entries>("expected");
    // The step code is one character: "10" goes out as "0".
    QTest::newRow("steps") << Read(Steps())
                           << Entries{{"1", "1"}, {"2", "2"},  {"3", "3"},   {"4", "4"},
                                      {"5", "5"}, {"6", "6"},  {"7", "7"},   {"8", "8"},
                                      {"9", "9"}, {"10", "0"}, {"FULL", "F"}};
    QTest::newRow("main parameters")
        << Read(MainParameters())
        << Entries{{"Color", "COL"}, {"Contrast", "CNT"},  {"Brightness", "BRT"},
                   {"Tint", "TNT"},  {"Sharpness", "SHP"}, {"White", "LWT"}};
    QTest::newRow("horizontal parameters") << Read(HorizontalParameters())
                                           << Entries{{"H PIN", "HPI"},
                                                      {"H SIZE", "HSI"},
                                                      {"H BLK-L", "HBL"},
                                                      {"H BLK-R", "HBR"},
                                                      {"H PHASE", "HPH"}};
    QTest::newRow("vertical parameters")
        << Read(VerticalParameters())
        << Entries{{"SIZE", "VSI"},     {"LINEARITY", "VLI"},     {"STATIC", "VST"},
                   {"MID SIZE", "VMS"}, {"MID LINEARITY", "VML"}, {"V PHASE", "VPH"}};
    QTest::newRow("ABL parameters")
        << Read(AblParameters()) << Entries{{"LEVEL", "ABL"}, {"GAIN", "ABG"}};
    // No "05" and no "35"; double blanks in two items.
    QTest::newRow("RGB parameters")
        << Read(RgbParameters())
        << Entries{{"V STATIC", "00"},       {"V SIZE", "01"},         {"V LINEARITY", "02"},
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
                   {"H 6D BOW", "59"},       {"HIGH-LIGHT", "HI"},     {"LOW-LIGHT", "LW"}};
    // The blank last point has no code.
    QTest::newRow("convergence points")
        << Read(ConvergencePoints())
        << Entries{{"ADJ 61", "61"}, {"ADJ 62", "62"}, {"ADJ 63", "63"}, {"ADJ 64", "64"},
                   {"ADJ 65", "65"}, {"ADJ 71", "71"}, {"ADJ 72", "72"}, {"ADJ 73", "73"},
                   {"ADJ 74", "74"}, {"ADJ 75", "75"}, {"ADJ 81", "81"}, {"ADJ 82", "82"},
                   {"ADJ 83", "83"}, {"ADJ 84", "84"}, {"ADJ 85", "85"}, {"ADJ 91", "91"},
                   {"ADJ 92", "92"}, {"ADJ 93", "93"}, {"ADJ 94", "94"}, {"ADJ 95", "95"},
                   {"ADJ A1", "A1"}, {"ADJ A2", "A2"}, {"ADJ A3", "A3"}, {"ADJ A4", "A4"},
                   {"ADJ A5", "A5"}, {"ADJ P1", "P1"}, {"ADJ P2", "P2"}, {"ADJ P3", "P3"},
                   {"ADJ P4", "P4"}, {"ADJ P5", "P5"}, {"ADJ P6", "P6"}, {"ADJ P7", "P7"},
                   {"ADJ P8", "P8"}, {"ADJ P9", "P9"}, {"ADJ P0", "P0"}, {" ", ""}};
    QTest::newRow("inputs") << Read(Inputs())
                            << Entries{{"Video", "IN1"}, {"Y/C", "IN2"}, {"RGB", "IN3"}};
    QTest::newRow("standards") << Read(Standards())
                               << Entries{{"PAL", "PAL"}, {"NTSC", "NTS"}, {"AUTO", "TVA"}};
    QTest::newRow("user memories")
        << Read(UserMemories()) << Entries{{"User 1", "US1"}, {"User 2", "US2"}, {"User 3", "US3"}};
    QTest::newRow("mode") << Read(Modes()) << Entries{{"Normal", "AJN"}, {"Set-up", "AJY"}};
    QTest::newRow("light correction")
        << Read(LightCorrections()) << Entries{{"On", "MLY"}, {"Off", "MLN"}};
    QTest::newRow("combination") << Read(Combinations()) << Entries{{"On", "CBY"}, {"Off", "CBN"}};
    QTest::newRow("color mode") << Read(ColorModes())
                                << Entries{{"Mode 1", "CM1"}, {"Mode 2", "CM2"}};
    QTest::newRow("color") << Read(ColorSwitches()) << Entries{{"On", "CON"}, {"Off", "COF"}};
    QTest::newRow("videomute") << Read(VideoMutes()) << Entries{{"On", "VMY"}, {"Off", "VMN"}};
    QTest::newRow("OSD") << Read(OsdDisplays()) << Entries{{"Enable", "DIY"}, {"Disable", "DIN"}};
}

void TestCubeProtocol::tables()
{
    // The alias matters here: the comma in the full type would split the arguments of the macro.
    QFETCH(Entries, table);
    QFETCH(Entries, expected);
    QCOMPARE(table, expected);
}

// Both ends are tried: -1, which stands for a list without a choice, and the size, one past the
// last item.
void TestCubeProtocol::noCodeOutsideATable()
{
    for (Table table : {Steps(), MainParameters(), RgbParameters(), ConvergencePoints(), Modes()}) {
        QCOMPARE(Code(table, -1), QByteArray());
        QCOMPARE(Code(table, int(table.size())), QByteArray());
    }
    // Index 35 lies inside the table, but its blank item has no code; the result is as empty as
    // outside.
    QVERIFY(Code(ConvergencePoints(), 35).isEmpty());
}

// The numbers are list indexes, not the values sent: in the first row 2 picks Brightness, BRT, and
// 4 picks the step 5, giving 07BRTUP5.
void TestCubeProtocol::commands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    const QString a = QStringLiteral("07");
    QTest::newRow("brightness up 5") << MainAdjust(a, 2, Adjustment::Up, 4) << Stx("07BRTUP5");
    QTest::newRow("contrast down 3") << MainAdjust(a, 1, Adjustment::Down, 2) << Stx("07CNTDW3");
    // Index 9 is the step shown as 10, which has the code 0; index 10 is FULL, with F.
    QTest::newRow("step 10 is 0") << VerticalAdjust(a, 1, Adjustment::Down, 9) << Stx("07VLIDW0");
    QTest::newRow("step FULL is F")
        << HorizontalAdjust(a, 1, Adjustment::Up, 10) << Stx("07HSIUPF");
    QTest::newRow("all cubes") << PowerOn(QStringLiteral("**")) << Stx("**PON");
    // This code is lower case, unlike PON; the comparison is byte for byte, so the case counts.
    QTest::newRow("power off lower case") << PowerOff(a) << Stx("07pof");
    QTest::newRow("OSD off") << OsdOff(a) << Stx("07DOF");
    // The empty flags convert to 0 here and so pick the first item, LEVEL with the code ABL.
    QTest::newRow("ABL level") << AblAdjust(a, Colours(), Adjustment::Up, 0) << Stx("07ABLUP1");
    QTest::newRow("ABG for gain") << AblAdjust(a, 1, Adjustment::Down, 0) << Stx("07ABGDW1");
    QTest::newRow("input Y/C") << InputSelect(a, 1) << Stx("07IN2");
    QTest::newRow("NTSC") << VideoStandard(a, 1) << Stx("07NTS");
    QTest::newRow("AUTO") << VideoStandard(a, 2) << Stx("07TVA");
    QTest::newRow("user 3") << UserMemory(a, 2) << Stx("07US3");
    QTest::newRow("mode set-up") << Mode(a, 1) << Stx("07AJY");
    QTest::newRow("light correction on") << LightCorrection(a, 0) << Stx("07MLY");
    QTest::newRow("combination off") << Combination(a, 1) << Stx("07CBN");
    QTest::newRow("color mode 2") << ColorMode(a, 1) << Stx("07CM2");
    QTest::newRow("color off") << ColorOnOff(a, 1) << Stx("07COF");
    QTest::newRow("video mute on") << VideoMute(a, 0) << Stx("07VMY");
    QTest::newRow("OSD disable") << OsdDisplay(a, 1) << Stx("07DIN");
    QTest::newRow("green channel off") << Channel(a, Colour::Green, Switch::Off) << Stx("07GOF");
    QTest::newRow("blue channel on") << Channel(a, Colour::Blue, Switch::On) << Stx("07BON");
    QTest::newRow("typed 123") << PowerOn(QStringLiteral("123")) << Stx("123PON");
    // No code means no bytes at all, not a start and end byte with a gap between them.
    QTest::newRow("option group without item") << Mode(a, -1) << QByteArray();
}

void TestCubeProtocol::commands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    // Compared as hex so that a failure shows the control characters too.
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

// One command comes out per selected colour, in the order red, green, blue whatever order the
// flags were given in. The colour's letter stands between address and code: 12R12UP5 is cube 12,
// red, code 12, up, step 5.
void TestCubeProtocol::colourSelective_data()
{
    QTest::addColumn<QByteArrayList>("bytes");
    QTest::addColumn<QByteArrayList>("expected");
    const QString a = QStringLiteral("12");
    // Index 11 gives the code 12, since the missing 05 shifts the codes after it against the
    // index.
    QTest::newRow("red and blue, red first")
        << RgbAdjust(a, Colour::Blue | Colour::Red, 11, Adjustment::Up, 4)
        << QByteArrayList{Stx("12R12UP5"), Stx("12B12UP5")};
    // Index 58 is HIGH-LIGHT: the codes 00 to 59 without 05 and 35 fill the indexes 0 to 57.
    QTest::newRow("all three in order")
        << RgbAdjust(a, Colour::Red | Colour::Green | Colour::Blue, 58, Adjustment::Down, 10)
        << QByteArrayList{Stx("12RHIDWF"), Stx("12GHIDWF"), Stx("12BHIDWF")};
    QTest::newRow("no colour") << RgbAdjust(a, Colours(), 0, Adjustment::Up, 0) << QByteArrayList{};
    // A move takes no step argument; the step sent is 1. Points go by index too: 0 to 4 are 61 to
    // 65 and 5 to 9 are 71 to 75, so 12 is 83.
    QTest::newRow("convergence left") << ConvergenceMove(a, Colour::Green, 12, Direction::Left)
                                      << QByteArrayList{Stx("12G83LE1")};
    QTest::newRow("convergence up")
        << ConvergenceMove(a, Colour::Red, 0, Direction::Up) << QByteArrayList{Stx("12R61UP1")};
    // P0 stands after P9, so index 34 is the last point with a code.
    QTest::newRow("convergence down")
        << ConvergenceMove(a, Colour::Blue, 34, Direction::Down) << QByteArrayList{Stx("12BP0DW1")};
    QTest::newRow("convergence right")
        << ConvergenceMove(a, Colour::Red | Colour::Blue, 20, Direction::Right)
        << QByteArrayList{Stx("12RA1RE1"), Stx("12BA1RE1")};
    QTest::newRow("convergence no colour")
        << ConvergenceMove(a, Colours(), 0, Direction::Up) << QByteArrayList{};
    QTest::newRow("blank point") << ConvergenceMove(a, Colour::Red | Colour::Green | Colour::Blue,
                                                    35, Direction::Up)
                                 << QByteArrayList{};
}

void TestCubeProtocol::colourSelective()
{
    QFETCH(QByteArrayList, bytes);
    QFETCH(QByteArrayList, expected);
    QCOMPARE(bytes, expected);
}

// Each call has exactly one index outside its list, either the item or the step, and that alone
// must leave the result empty; a command lacking one of its fields must not come out.
void TestCubeProtocol::listWithoutChoiceSendsNothing()
{
    const QString a = QStringLiteral("00");
    QVERIFY(MainAdjust(a, -1, Adjustment::Up, 0).isEmpty());
    // The item is valid here, since the empty flags count as index 0; the step is what is missing.
    QVERIFY(MainAdjust(a, Colours(), Adjustment::Up, -1).isEmpty());
    QVERIFY(HorizontalAdjust(a, 5, Adjustment::Up, 0).isEmpty());
    QVERIFY(VerticalAdjust(a, Colours(), Adjustment::Down, 11).isEmpty());
    QVERIFY(AblAdjust(a, -1, Adjustment::Up, 0).isEmpty());
    QVERIFY(InputSelect(a, -1).isEmpty());
    QVERIFY(VideoStandard(a, 3).isEmpty());
    QVERIFY(UserMemory(a, 3).isEmpty());
    QVERIFY(RgbAdjust(a, Colour::Red, -1, Adjustment::Up, 0).isEmpty());
    QVERIFY(RgbAdjust(a, Colour::Red, 0, Adjustment::Up, -1).isEmpty());
    QVERIFY(ConvergenceMove(a, Colour::Red, -1, Direction::Up).isEmpty());
}

// IDC goes first and once, then an IDS per cube, row by row, addressed by row and column counted
// from 1. With no rows or no columns, or a negative count, only IDC is left.
void TestCubeProtocol::assignAddresses_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("2 x 3") << 2 << 3
                           << QByteArrayList{Stx("IDC"),   Stx("11IDS"), Stx("12IDS"), Stx("13IDS"),
                                             Stx("21IDS"), Stx("22IDS"), Stx("23IDS")};
    QTest::newRow("row 0") << 0 << 4 << QByteArrayList{Stx("IDC")};
    QTest::newRow("column 0") << 3 << 0 << QByteArrayList{Stx("IDC")};
    QTest::newRow("negative") << -2 << 2 << QByteArrayList{Stx("IDC")};
    // The row's digits are not cut to one: row 12, column 1 gives 121IDS. The lambda builds the
    // twelve expected commands on the spot.
    QTest::newRow("row 12 keeps its digits") << 12 << 1 << [] {
        QByteArrayList out{Stx("IDC")};
        for (int i = 1; i <= 12; ++i)
            out << Stx(QByteArray::number(i) + "1IDS");
        return out;
    }();
}

void TestCubeProtocol::assignAddresses()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QByteArrayList, expected);
    QCOMPARE(AssignAddresses(rows, columns), expected);
}

void TestCubeProtocol::assignmentStopsAtTypingSlips()
{
    // A slip like 99999 rows must not freeze the program writing 10^10
    // commands; 99 x 99 is more cubes than any wall has.
    const QByteArrayList out = AssignAddresses(99999, 2147483647);
    // 99 rows of 99 cubes and the leading IDC make 9802 commands; each count is cut to 99 on its
    // own.
    QCOMPARE(out.size(), 1 + 99 * 99);
    QCOMPARE(out.last(), Stx("9999IDS"));
}

// No application object is made: the functions under test need none.
QTEST_APPLESS_MAIN(TestCubeProtocol)
#include "tst_cubeprotocol.moc"
