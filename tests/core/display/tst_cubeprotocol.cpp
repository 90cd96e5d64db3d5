#include "core/display/cubeprotocol.h"

#include <QTest>

using namespace Cube;

namespace {

QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

} // namespace

// The cube commands byte for byte.
class TestCubeProtocol : public QObject
{
    Q_OBJECT
private slots:
    void address_data();
    void address();
    void stepCodes_data();
    void stepCodes();
    void rgbCodes_data();
    void rgbCodes();
    void tablesMatchTheirLists();
    void commands_data();
    void commands();
    void colourSelective_data();
    void colourSelective();
    void listWithoutChoiceSendsNothing();
    void assignAddresses_data();
    void assignAddresses();
    void assignmentStopsAtTypingSlips();
};

void TestCubeProtocol::address_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("field");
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
    QCOMPARE(ADR_Pr(all, number), field);
}

void TestCubeProtocol::stepCodes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("code");
    const QStringList items = StepItems();
    const QByteArrayList codes{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "F"};
    QCOMPARE(items.size(), codes.size());
    for (int i = 0; i < items.size(); ++i)
        QTest::addRow("%s", qPrintable(items[i])) << i << codes[i];
}

void TestCubeProtocol::stepCodes()
{
    QFETCH(int, index);
    QFETCH(QByteArray, code);
    QCOMPARE(StepCode(index), code);
}

void TestCubeProtocol::rgbCodes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("first") << 0 << "V STATIC" << QByteArray("00");
    QTest::newRow("4") << 4 << "ID LIN" << QByteArray("04");
    QTest::newRow("5 skips 05") << 5 << "V SKEW" << QByteArray("06");
    QTest::newRow("26 double blank") << 26 << "V  MID 4D PIN" << QByteArray("27");
    QTest::newRow("33") << 33 << "H 4D BOW" << QByteArray("34");
    QTest::newRow("34 skips 35") << 34 << "H SIZE" << QByteArray("36");
    QTest::newRow("50 double blank") << 50 << "H  MID 4D PIN" << QByteArray("52");
    QTest::newRow("57") << 57 << "H 6D BOW" << QByteArray("59");
    QTest::newRow("58") << 58 << "HIGH-LIGHT" << QByteArray("HI");
    QTest::newRow("59") << 59 << "LOW-LIGHT" << QByteArray("LW");
    QTest::newRow("past the end") << 60 << QString() << QByteArray();
}

void TestCubeProtocol::rgbCodes()
{
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(QByteArray, code);
    QCOMPARE(RgbCode(index), code);
    QCOMPARE(RgbItems().value(index), item);
}

void TestCubeProtocol::tablesMatchTheirLists()
{
    QCOMPARE(RgbItems().size(), 60);
    QSet<QByteArray> rgb;
    for (int i = 0; i < 60; ++i)
        rgb.insert(RgbCode(i));
    QCOMPARE(rgb.size(), 60);
    QVERIFY(!rgb.contains("05"));
    QVERIFY(!rgb.contains("35"));

    const QStringList points = ConvergenceItems();
    QCOMPARE(points.size(), 36);
    for (int i = 0; i < 35; ++i)
        QCOMPARE(points[i], QStringLiteral("ADJ ") + QString::fromLatin1(ConvergenceCode(i)));
    QCOMPARE(points[12], QStringLiteral("ADJ 83"));
    QCOMPARE(points[34], QStringLiteral("ADJ P0"));
    QCOMPARE(points[35], QStringLiteral(" "));
    QCOMPARE(ConvergenceCode(35), QByteArray());

    QCOMPARE(MainItems().size(), 6);
    QCOMPARE(HorizontalItems().size(), 5);
    QCOMPARE(VerticalItems().size(), 6);
    QCOMPARE(MainCode(5), QByteArray("LWT"));
    QCOMPARE(HorizontalCode(4), QByteArray("HPH"));
    QCOMPARE(VerticalCode(5), QByteArray("VPH"));
}

void TestCubeProtocol::commands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    const QString a = QStringLiteral("07");
    QTest::newRow("brightness up 5") << MainAdjust(a, 2, true, 4) << Stx("07BRTUP5");
    QTest::newRow("contrast down 3") << MainAdjust(a, 1, false, 2) << Stx("07CNTDW3");
    QTest::newRow("step 10 is 0") << VerticalAdjust(a, 1, false, 9) << Stx("07VLIDW0");
    QTest::newRow("step FULL is F") << HorizontalAdjust(a, 1, true, 10) << Stx("07HSIUPF");
    QTest::newRow("all cubes") << PowerOn(QStringLiteral("**")) << Stx("**PON");
    QTest::newRow("power off lower case") << PowerOff(a) << Stx("07pof");
    QTest::newRow("OSD off") << OsdOff(a) << Stx("07DOF");
    QTest::newRow("ABL level") << AblAdjust(a, 0, true, 0) << Stx("07ABLUP1");
    QTest::newRow("ABG for gain") << AblAdjust(a, 1, false, 0) << Stx("07ABGDW1");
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
    QTest::newRow("green channel off") << Channel(a, Green, false) << Stx("07GOF");
    QTest::newRow("blue channel on") << Channel(a, Blue, true) << Stx("07BON");
    QTest::newRow("typed 123") << PowerOn(QStringLiteral("123")) << Stx("123PON");
    QTest::newRow("option group without item") << Mode(a, -1) << QByteArray();
}

void TestCubeProtocol::commands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

void TestCubeProtocol::colourSelective_data()
{
    QTest::addColumn<QByteArrayList>("bytes");
    QTest::addColumn<QByteArrayList>("expected");
    const QString a = QStringLiteral("12");
    QTest::newRow("red and blue, red first") << RgbAdjust(a, Blue | Red, 11, true, 4)
                                             << QByteArrayList{Stx("12R12UP5"), Stx("12B12UP5")};
    QTest::newRow("all three in order")
        << RgbAdjust(a, Red | Green | Blue, 58, false, 10)
        << QByteArrayList{Stx("12RHIDWF"), Stx("12GHIDWF"), Stx("12BHIDWF")};
    QTest::newRow("no colour") << RgbAdjust(a, 0, 0, true, 0) << QByteArrayList{};
    QTest::newRow("convergence left")
        << ConvergenceMove(a, Green, 12, Direction::Left) << QByteArrayList{Stx("12G83LE1")};
    QTest::newRow("convergence up")
        << ConvergenceMove(a, Red, 0, Direction::Up) << QByteArrayList{Stx("12R61UP1")};
    QTest::newRow("convergence down")
        << ConvergenceMove(a, Blue, 34, Direction::Down) << QByteArrayList{Stx("12BP0DW1")};
    QTest::newRow("convergence right") << ConvergenceMove(a, Red | Blue, 20, Direction::Right)
                                       << QByteArrayList{Stx("12RA1RE1"), Stx("12BA1RE1")};
    QTest::newRow("convergence no colour")
        << ConvergenceMove(a, 0, 0, Direction::Up) << QByteArrayList{};
    QTest::newRow("blank point") << ConvergenceMove(a, Red | Green | Blue, 35, Direction::Up)
                                 << QByteArrayList{};
}

void TestCubeProtocol::colourSelective()
{
    QFETCH(QByteArrayList, bytes);
    QFETCH(QByteArrayList, expected);
    QCOMPARE(bytes, expected);
}

void TestCubeProtocol::listWithoutChoiceSendsNothing()
{
    const QString a = QStringLiteral("00");
    QVERIFY(MainAdjust(a, -1, true, 0).isEmpty());
    QVERIFY(MainAdjust(a, 0, true, -1).isEmpty());
    QVERIFY(HorizontalAdjust(a, 5, true, 0).isEmpty());
    QVERIFY(VerticalAdjust(a, 0, false, 11).isEmpty());
    QVERIFY(AblAdjust(a, -1, true, 0).isEmpty());
    QVERIFY(InputSelect(a, -1).isEmpty());
    QVERIFY(VideoStandard(a, 3).isEmpty());
    QVERIFY(UserMemory(a, 3).isEmpty());
    QVERIFY(RgbAdjust(a, Red, -1, true, 0).isEmpty());
    QVERIFY(RgbAdjust(a, Red, 0, true, -1).isEmpty());
    QVERIFY(ConvergenceMove(a, Red, -1, Direction::Up).isEmpty());
}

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
    QCOMPARE(out.size(), 1 + 99 * 99);
    QCOMPARE(out.last(), Stx("9999IDS"));
}

QTEST_APPLESS_MAIN(TestCubeProtocol)
#include "tst_cubeprotocol.moc"
