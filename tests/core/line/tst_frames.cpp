/*
 * Checks the exact bytes that the Frames builders produce and the 16-bit mask computed from a
 * wall's color flags. Both tests are table driven: Qt Test runs the slot with the _data suffix
 * first, then calls the matching slot once per row, which fetches its columns by name. Column
 * names and types must therefore agree between the two.
 */
#include "core/line/frames.h"
#include "core/wall/wall.h"

#include <QTest>

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void outputMask_data();
    void outputMask();
};

void TestFrames::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    // 0x87 is the opcode, 02 the argument, and the trailer is 0x87 ^ 0xC0 = 0x47.
    QTest::newRow("select device 2") << Frames::SelectDevice(2) << QByteArray::fromHex("870247");
    QTest::newRow("select device keeps low 8 bits")
        << Frames::SelectDevice(0x1FF) << QByteArray::fromHex("87ff47");
    QTest::newRow("select all") << Frames::SelectAllDevices() << QByteArray::fromHex("8646");
    QTest::newRow("execute") << Frames::Execute() << QByteArray::fromHex("8141");
    QTest::newRow("recall 18") << Frames::Recall(18) << QByteArray::fromHex("831243");
    QTest::newRow("store memory 4") << Frames::StoreMemory(3) << QByteArray::fromHex("890349");
    // Words travel low byte first, so 0xF800 becomes 00 f8. The first word is 0 with bit 6 set,
    // giving 40 00; fromHex skips the spaces.
    QTest::newRow("properties of a new wall")
        << Frames::DeviceProperties(0, 0xF800, 0xFFFF) << QByteArray::fromHex("804000 00f8 ffff40");
    QTest::newRow("properties bit 6 always set, high byte kept")
        << Frames::DeviceProperties(0xFE02, 0x1234, 0xF0FF)
        << QByteArray::fromHex("8042fe3412fff040");
    // Bit 0 of the position is cleared: 5 becomes 4, and 279 (0x117) becomes 0x116, sent as 16 01.
    QTest::newRow("row 0 vpos 5 goes out even")
        << Frames::RowVPos(0, 5) << QByteArray::fromHex("90040050");
    QTest::newRow("row 3 vpos 279") << Frames::RowVPos(3, 279) << QByteArray::fromHex("93160153");
    QTest::newRow("row 0 vzoom 0x8000")
        << Frames::RowVZoom(0, 0x8000) << QByteArray::fromHex("94008054");
    QTest::newRow("row 2 vzoom 0x4000")
        << Frames::RowVZoom(2, 0x4000) << QByteArray::fromHex("96004056");
    QTest::newRow("tag 0 hpos 0") << Frames::OutputHPos(0, 0, 0) << QByteArray::fromHex("a0001060");
    QTest::newRow("tag 15 hpos 511")
        << Frames::OutputHPos(3, 3, 511) << QByteArray::fromHex("afff116f");
    // The low opcode nibble is second argument * 4 + first, here 2 * 4 + 1 = 9, while the tag in
    // the row name counts 1 * 4 + 2 = 6. The position is offset by 0x1000, so 170 goes out as
    // 0x10AA.
    QTest::newRow("tag 6 hpos opcode a9")
        << Frames::OutputHPos(1, 2, 170) << QByteArray::fromHex("a9aa1069");
    // 0xF000 + 0x1000 overflows to 0x10000, and only the low 16 bits remain.
    QTest::newRow("hpos wraps at 16 bits")
        << Frames::OutputHPos(0, 0, 0xF000) << QByteArray::fromHex("a0000060");
    QTest::newRow("tag 0 hzoom") << Frames::OutputHZoom(0, 0, 0x8000)
                                 << QByteArray::fromHex("b0008070");
    QTest::newRow("tag 15 hzoom 0x2aaa")
        << Frames::OutputHZoom(3, 3, 0x2AAA) << QByteArray::fromHex("bfaa2a7f");
    QTest::newRow("tag 6 hzoom opcode b9")
        << Frames::OutputHZoom(1, 2, 0x4000) << QByteArray::fromHex("b9004079");
}

void TestFrames::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing as hex text makes a mismatch readable. A failure returns here, so front() and
    // back() below only see a frame equal to the non-empty expected bytes.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    // Every frame: opcode with bit 7 set, trailer = opcode XOR 0xC0.
    QVERIFY(quint8(frame.front()) & 0x80);
    QCOMPARE(quint8(frame.back()), quint8(quint8(frame.front()) ^ 0xC0));
}

void TestFrames::outputMask_data()
{
    QTest::addColumn<QList<int>>("flagged");
    QTest::addColumn<int>("mask");

    QTest::newRow("none") << QList<int>{} << 0xFFFF;
    // A flagged output clears its bit. Outputs 0-3 map to bits 8-11, 4-7 to bits 0-3, 8-11 to bits
    // 12-15 and 12-15 to bits 4-7.
    QTest::newRow("row 0") << QList<int>{0, 1, 2, 3} << 0xF0FF;
    QTest::newRow("row 3 column 3") << QList<int>{15} << 0xFF7F;
    QTest::newRow("row 1 column 0") << QList<int>{4} << 0xFFFE;
    QTest::newRow("row 2 column 3") << QList<int>{11} << 0x7FFF;
    QTest::newRow("output 5") << QList<int>{5} << 0xFFFD;
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << 0;
}

void TestFrames::outputMask()
{
    QFETCH(QList<int>, flagged);
    QFETCH(int, mask);
    // A new Device for each row keeps flags from leaking between cases.
    Device wall;
    for (int n : flagged)
        wall.output(n).colorFlag = true;
    // Visibility does not matter to the mask.
    wall.output(0).inUse = true;
    QCOMPARE(int(Frames::OutputMask(wall)), mask);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
