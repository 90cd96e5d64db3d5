/*
 * Checks the functions behind the cube window's edits, arrows, option groups and line choices,
 * which take plain text, numbers and item indexes and return text, command bytes or a port and
 * rate. No line or window is opened and no state is shared, so the tests can run in any order.
 * Typed text is normalised to a decimal number, arrows step it within limits, and the results are
 * compared as strings. Commands are compared as whole frames, from the opening byte 02 to the
 * closing 03.
 */
#include "core/display/cubeline.h"
#include "core/display/cubenumbers.h"
#include "core/display/cubeoptions.h"

#include <QTest>

using namespace Cube;

namespace {

QByteArray Stx(const QByteArray &text)
{
    // The control bytes are joined as single characters. Written in one literal, "\x02" followed
    // by "05AJN" would go wrong, since a hex escape also takes in the hex digits after it.
    return '\x02' + text + '\x03';
}

} // namespace

// The numbers, choices and first commands of the cube window without the
// window: what a typed or stepped number becomes, what each option group
// sends, and what the cubes are told at start.
class TestCubeNumbers : public QObject
{
    Q_OBJECT
private slots:
    void normalised_data();
    void normalised();
    void stepped_data();
    void stepped();
    void assignFromTheEdits_data();
    void assignFromTheEdits();
    void options_data();
    void options();
    void startUpCommands();
    void portItem_data();
    void portItem();
    void lineChoices();
};

// The whole text has to be a number that fits a signed 32-bit integer and is not negative;
// otherwise the result is 0.
void TestCubeNumbers::normalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "42"
                           << "42";
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("zero") << "0"
                          << "0";
    // Normalising has no upper limit of its own. The top of 99 belongs to the arrows, so a typed
    // 150 stays.
    QTest::newRow("above the arrows' top") << "150"
                                           << "150";
    QTest::newRow("letters") << "abc"
                             << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("lone minus") << "-"
                                << "0";
    QTest::newRow("negative") << "-5"
                              << "0";
    // The digits before a bad character are not kept: the result is 0, not 4.
    QTest::newRow("digit then letter") << "4x"
                                       << "0";
    QTest::newRow("plus sign") << "+3"
                               << "3";
    QTest::newRow("leading blank") << " 12"
                                   << "12";
    // A leading dollar sign marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    QTest::newRow("hexadecimal in decimal") << "$1F"
                                            << "31";
    QTest::newRow("largest") << "2147483647"
                             << "2147483647";
    // One more than the row above, and the first value that no longer fits. It becomes 0 and is
    // neither wrapped nor held at the largest.
    QTest::newRow("beyond 32 bits") << "2147483648"
                                    << "0";
}

void TestCubeNumbers::normalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(Normalised(typed), shown);
    // What is shown is plain: normalising it again changes nothing, so the
    // edit's change ends there.
    QCOMPARE(Normalised(shown), shown);
}

// Up adds 1 and then holds the result to the top, 99 for a cube and 9 for rows or columns. Down
// takes 1 off and stops at 0, but does not apply the top.
void TestCubeNumbers::stepped_data()
{
    QTest::addColumn<Number>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Adjustment>("adjustment");
    QTest::addColumn<QString>("after");
    const Adjustment up = Adjustment::Up;
    const Adjustment down = Adjustment::Down;
    QTest::newRow("cube 8 up") << Number::Cube << "8" << up << "9";
    QTest::newRow("cube 9 up") << Number::Cube << "9" << up << "10";
    QTest::newRow("cube 98 up") << Number::Cube << "98" << up << "99";
    QTest::newRow("cube 99 up stays") << Number::Cube << "99" << up << "99";
    // Up can lower a number: a typed 150 is already past the top and is brought back to 99.
    QTest::newRow("cube 150 up comes to 99") << Number::Cube << "150" << up << "99";
    // Down from above the top moves by one only, to 149, and does not jump to 99.
    QTest::newRow("cube 150 down") << Number::Cube << "150" << down << "149";
    QTest::newRow("cube 1 down") << Number::Cube << "1" << down << "0";
    QTest::newRow("cube 0 down stays") << Number::Cube << "0" << down << "0";
    // Adding 1 in 32 bits would overflow here, so the limit has to take effect without relying on
    // that sum.
    QTest::newRow("largest up does not wrap") << Number::Cube << "2147483647" << up << "99";
    QTest::newRow("rows 3 up") << Number::Rows << "3" << up << "4";
    QTest::newRow("rows 9 up stays") << Number::Rows << "9" << up << "9";
    QTest::newRow("rows 0 down stays") << Number::Rows << "0" << down << "0";
    QTest::newRow("columns 3 up") << Number::Columns << "3" << up << "4";
    QTest::newRow("columns 9 up stays") << Number::Columns << "9" << up << "9";
    // The same rule with the smaller top: 12 goes up to 9, while the next row takes it down to 11.
    QTest::newRow("columns 12 up comes to 9") << Number::Columns << "12" << up << "9";
    QTest::newRow("columns 12 down") << Number::Columns << "12" << down << "11";
}

void TestCubeNumbers::stepped()
{
    QFETCH(Number, number);
    QFETCH(QString, text);
    QFETCH(Adjustment, adjustment);
    QFETCH(QString, after);
    QCOMPARE(Stepped(number, text, adjustment), after);
}

// The list begins with one IDC frame without an address. One IDS frame per cube follows, addressed
// by row and then column, both counted from 1, with the column changing fastest: 2 by 3 gives 11,
// 12, 13, 21, 22, 23.
void TestCubeNumbers::assignFromTheEdits_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::newRow("2 by 3") << "2"
                            << "3" << QByteArrayList{Stx("IDC"),   Stx("11IDS"), Stx("12IDS"),
                                                     Stx("13IDS"), Stx("21IDS"), Stx("22IDS"),
                                                     Stx("23IDS")};
    QTest::newRow("one cube") << "1"
                              << "1" << QByteArrayList{Stx("IDC"), Stx("11IDS")};
    // With either number at 0 there are no cubes to address, but the IDC frame still goes.
    QTest::newRow("no rows") << "0"
                             << "4" << QByteArrayList{Stx("IDC")};
    QTest::newRow("no columns") << "4"
                                << "0" << QByteArrayList{Stx("IDC")};
    // The row is written with all its decimal digits, so row 10, column 1 becomes the three-digit
    // address 101. Ten rows of one column make 11 frames with the IDC.
    QTest::newRow("ten and more in decimal")
        << "10"
        << "1" << QByteArrayList{Stx("IDC"),   Stx("11IDS"), Stx("21IDS"), Stx("31IDS"),
                                 Stx("41IDS"), Stx("51IDS"), Stx("61IDS"), Stx("71IDS"),
                                 Stx("81IDS"), Stx("91IDS"), Stx("101IDS")};
}

void TestCubeNumbers::assignFromTheEdits()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QByteArrayList, commands);
    QCOMPARE(AssignAddresses(rows, columns), commands);
}

// The items stand in the order the group shows them, and the first and second frames belong to
// item indexes 0 and 1.
void TestCubeNumbers::options_data()
{
    QTest::addColumn<Option>("option");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // The last letter does not follow the index: item 0 sends N here, but Y in Light Correction,
    // Combination, Videomute and OSD.
    QTest::newRow("Mode") << Option::Mode << QStringList{"Normal", "Set-up"} << Stx("05AJN")
                          << Stx("05AJY");
    QTest::newRow("Light Correction")
        << Option::LightCorrection << QStringList{"On", "Off"} << Stx("05MLY") << Stx("05MLN");
    QTest::newRow("Combination") << Option::Combination << QStringList{"On", "Off"} << Stx("05CBY")
                                 << Stx("05CBN");
    // The items are numbered from 1 in the frame, so index 0 sends CM1.
    QTest::newRow("Color Mode") << Option::ColorMode << QStringList{"Mode 1", "Mode 2"}
                                << Stx("05CM1") << Stx("05CM2");
    QTest::newRow("Color") << Option::Color << QStringList{"On", "Off"} << Stx("05CON")
                           << Stx("05COF");
    QTest::newRow("Videomute") << Option::VideoMute << QStringList{"On", "Off"} << Stx("05VMY")
                               << Stx("05VMN");
    QTest::newRow("OSD") << Option::Osd << QStringList{"Enable", "Disable"} << Stx("05DIY")
                         << Stx("05DIN");
}

void TestCubeNumbers::options()
{
    QFETCH(Option, option);
    QFETCH(QStringList, items);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const QString address = QStringLiteral("05");
    QCOMPARE(Labels(OptionItems(option)), items);
    QCOMPARE(OptionCommand(option, address, 0), first);
    QCOMPARE(OptionCommand(option, address, 1), second);
    // No item chosen, or one the group does not have: nothing to send.
    QCOMPARE(OptionCommand(option, address, -1), QByteArray());
    // Both groups' items end at index 1, so 2 is the first index past the end.
    QCOMPARE(OptionCommand(option, address, 2), QByteArray());
}

// The frames go to address 00, one per option group and in the order of the rows above: Normal,
// Light Correction off, Combination off, Mode 1, Color on, Videomute off, OSD enabled. A change to
// the order or to a choice shows here.
void TestCubeNumbers::startUpCommands()
{
    // The literals are split after \x02 because the 00A that follows would otherwise be read as
    // part of the escape.
    QCOMPARE(StartUpCommands(), (QByteArrayList{"\x02"
                                                "00AJN\x03",
                                                "\x02"
                                                "00MLN\x03",
                                                "\x02"
                                                "00CBN\x03",
                                                "\x02"
                                                "00CM1\x03",
                                                "\x02"
                                                "00CON\x03",
                                                "\x02"
                                                "00VMN\x03",
                                                "\x02"
                                                "00DIY\x03"}));
}

// The item is the port number less 1 for COM1 to COM4. Any other port here, 0 for none included,
// gives -1, which selects no item.
void TestCubeNumbers::portItem_data()
{
    QTest::addColumn<int>("currentPort");
    QTest::addColumn<int>("portItem");
    QTest::newRow("no port") << 0 << -1;
    QTest::newRow("COM1") << 1 << 0;
    QTest::newRow("COM4") << 4 << 3;
    QTest::newRow("COM5 is not in the list") << 5 << -1;
    QTest::newRow("COM9 is not in the list") << 9 << -1;
}

void TestCubeNumbers::portItem()
{
    QFETCH(int, currentPort);
    QFETCH(int, portItem);
    QCOMPARE(PortItem(currentPort), portItem);
}

void TestCubeNumbers::lineChoices()
{
    QCOMPARE(PortItems(), (QStringList{"COM1", "COM2", "COM3", "COM4"}));
    QCOMPARE(RateItems(), (QStringList{"1200", "2400", "4800", "9600", "19200"}));
    // The first choices are indexes into the lists, 1 for COM2 and 2 for 4800, so inserting an
    // item before them would change the default.
    QCOMPARE(PortItems().at(FirstPortItem), QStringLiteral("COM2"));
    QCOMPARE(RateItems().at(FirstRateItem), QStringLiteral("4800"));
    for (int item = 0; item < RateItems().size(); ++item) {
        const std::optional<LineChoice> chosen = ChosenLine(1, item);
        // Port item 1 is COM2, so the port is the index plus 1, while the rate is the number shown
        // in the list.
        QVERIFY(chosen);
        QCOMPARE(chosen->port, 2);
        QCOMPARE(QString::number(chosen->rate), RateItems().at(item));
    }
    // Without a port item the port is 0, as the window asks for it.
    QCOMPARE(ChosenLine(-1, 3)->port, 0);
    // A missing rate gives no line at all, unlike a missing port. Index 5 below is just past the
    // five rates and is refused in the same way.
    QVERIFY(!ChosenLine(0, -1));
    QVERIFY(!ChosenLine(0, 5));
}

// No application object is made, since these functions are called directly and need no event loop.
QTEST_APPLESS_MAIN(TestCubeNumbers)
#include "tst_cubenumbers.moc"
