/*
 * Checks the reading of line bytes back into frames with a kind, a family, a meaning in words and
 * the values carried. Bytes come from the program's own encoders or from hex written out here,
 * then go through LineDecoder either as a stream (decodeAll, or feed and finish) or as one item
 * whose content is known (decodeItem). The results are compared field by field, or as text built
 * by the helpers at the top. Splitter frames, cube commands and keypad codes are covered first
 * whole, then broken, then cut into pieces, and the tests share no state beyond those helpers.
 */
#include "core/display/cubeprotocol.h"
#include "core/line/decoder.h"
#include "core/line/frames.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"

#include <QRandomGenerator>
#include <QTest>

using Kind = LineFrame::Kind;
using Family = LineFrame::Family;
using Content = LineDecoder::Content;

// QTest keeps each cell of a data table as a metatype, so the three enums used as columns need
// this. The macro specialises a Qt template and therefore has to stand at global scope, outside
// the anonymous namespace below.
Q_DECLARE_METATYPE(LineFrame::Kind)
Q_DECLARE_METATYPE(LineFrame::Family)
Q_DECLARE_METATYPE(LineDecoder::Content)

namespace {

// The structured fields a frame sets, as one line a test can compare.
QString Fields(const LineFrame &f)
{
    // Numbers a frame does not set are expected to be negative, because 0 is a real address, row,
    // column, preset and store index. A field left out of the text is thus told apart from one
    // that is zero, and a test fails as well when a frame sets a field it should not have.
    QStringList out;
    if (f.address >= 0)
        out << QStringLiteral("address=%1").arg(f.address);
    if (f.row >= 0)
        out << QStringLiteral("row=%1").arg(f.row);
    if (f.column >= 0)
        out << QStringLiteral("column=%1").arg(f.column);
    if (f.output >= 0)
        out << QStringLiteral("output=%1").arg(f.output);
    // A value of 0 is valid and all 16 bits are in use, so no number could mark it as unset and
    // the kind decides instead. The range test relies on the order of the enum: the row and output
    // kinds, position and zoom, must lie between RowVPos and OutputHZoom with no other kind among
    // them.
    if (f.kind >= Kind::RowVPos && f.kind <= Kind::OutputHZoom)
        out << QStringLiteral("sent=%1 value=%2").arg(f.sent).arg(f.value);
    if (f.recall >= 0)
        out << QStringLiteral("recall=%1").arg(f.recall);
    if (f.preset >= 0)
        out << QStringLiteral("preset=%1").arg(f.preset);
    if (f.memory >= 0)
        out << QStringLiteral("memory=%1").arg(f.memory);
    if (f.storeIndex >= 0)
        out << QStringLiteral("index=%1").arg(f.storeIndex);
    // The three words are printed by kind for the same reason: zero is a legal wash colour and a
    // legal mask. Four hex digits with leading zeros keep the text fixed, so 0x40 reads as 0040.
    if (f.kind == Kind::DeviceProperties)
        out << QStringLiteral("properties=%1 wash=%2 mask=%3")
                   .arg(f.properties, 4, 16, QLatin1Char('0'))
                   .arg(f.washColour, 4, 16, QLatin1Char('0'))
                   .arg(f.outputMask, 4, 16, QLatin1Char('0'));
    if (!f.cubeAddress.isEmpty())
        out << QStringLiteral("cube=") + QString::fromLatin1(f.cubeAddress);
    if (!f.cubeBody.isEmpty())
        out << QStringLiteral("body=") + QString::fromLatin1(f.cubeBody);
    if (f.keypadCode >= 0)
        out << QStringLiteral("key=%1 \"%2\"").arg(f.keypadCode).arg(f.keypadKey);
    return out.join(u' ');
}

// Every frame as "meaning" lines, for streams.
QStringList Meanings(const QList<LineFrame> &frames)
{
    QStringList out;
    for (const LineFrame &f : frames)
        out << f.meaning;
    return out;
}

// Frames compared whole: bytes, place, kind and what they say.
QStringList Described(const QList<LineFrame> &frames)
{
    QStringList out;
    // The last two texts go in through one arg call on purpose. Qt then fills both places in a
    // single pass, so a percent sign followed by a digit in a meaning, which can quote bytes from
    // the line, is not taken for a placeholder. The offset comes first, so equal frames at
    // different places compare as different.
    for (const LineFrame &f : frames)
        out << QStringLiteral("%1 [%2] %3 %4 | %5")
                   .arg(f.offset)
                   .arg(LineDecoder::hex(f.bytes))
                   .arg(int(f.kind))
                   .arg(f.meaning, Fields(f));
    return out;
}

} // namespace

// QTest finds the private slots through the meta-object and runs each test once per row of the
// slot with the same name plus _data. A test and its table must therefore keep matching names, and
// a slot renamed alone loses its rows.
class TestDecoder : public QObject
{
    Q_OBJECT
private slots:
    void splitterFrames_data();
    void splitterFrames();
    void valuesComeBack_data();
    void valuesComeBack();
    void propertiesComeBack();
    void colourFlagsComeBack_data();
    void colourFlagsComeBack();
    void fullRefresh();
    void describedStreams_data();
    void describedStreams();
    void cubeCommands_data();
    void cubeCommands();
    void everyCubeCommandIsRead();
    void keypadCodes_data();
    void keypadCodes();
    void brokenInput_data();
    void brokenInput();
    void piecesMakeNoDifference_data();
    void piecesMakeNoDifference();
    void items_data();
    void items();
};

// One row per shape of splitter frame, encoded by Frames and described by hand. Addresses, rows
// and columns go into the encoders counted from 0, while the meanings count devices, rows and
// outputs from 1. The fields text keeps row, column and address from 0 but output from 1.
void TestDecoder::splitterFrames_data()
{
    // Cells must be streamed in the order of these columns and with their types, since QTest
    // checks each against its column. The bare literals in the rows fit the QString columns
    // because QTest turns a const char pointer into a QString.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("fields");

    QTest::newRow("select device 002")
        << Frames::SelectDevice(1) << Kind::SelectDevice << "select device 002"
        << "address=1";
    // The address travels in a single data byte, so 255, shown as device 256, is the highest that
    // fits.
    QTest::newRow("select device 256")
        << Frames::SelectDevice(255) << Kind::SelectDevice << "select device 256"
        << "address=255";
    QTest::newRow("select all") << Frames::SelectAllDevices() << Kind::SelectAll << "select all"
                                << "";
    QTest::newRow("execute") << Frames::Execute() << Kind::Execute << "execute"
                             << "";
    QTest::newRow("recall preset 0") << Frames::Recall(0) << Kind::Recall << "recall 0 (preset 1x1)"
                                     << "recall=0 preset=0";
    QTest::newRow("recall preset 3")
        << Frames::Recall(3) << Kind::Recall << "recall 3 (preset 3x3 Roll)"
        << "recall=3 preset=3";
    // A recall number from 16 to 23 names a memory: the number less 15, so 16 is memory 1 and 23
    // is memory 8. The preset field then stays unset, as the fields text shows.
    QTest::newRow("recall memory 1") << Frames::Recall(16) << Kind::Recall << "recall 16 (memory 1)"
                                     << "recall=16 memory=1";
    QTest::newRow("recall memory 8") << Frames::Recall(23) << Kind::Recall << "recall 23 (memory 8)"
                                     << "recall=23 memory=8";
    // The fixed layouts' numbers mean what the splitter makes of them.
    QTest::newRow("recall 46") << Frames::Recall(46) << Kind::Recall << "recall 46"
                               << "recall=46";
    // 8 lies above the presets and below the memories, so only the raw number is reported and
    // neither of the two fields is set.
    QTest::newRow("recall 8 is neither") << Frames::Recall(8) << Kind::Recall << "recall 8"
                                         << "recall=8";
    // Storing counts memories from 0 where recalling counts the same ones from 16: memory 3 is
    // stored with index 2 and recalled with 18. The frame carries both the index and the memory
    // number made from it.
    QTest::newRow("store memory 1")
        << Frames::StoreMemory(0) << Kind::StoreMemory << "store memory 1"
        << "memory=1 index=0";
    QTest::newRow("store memory 3")
        << Frames::StoreMemory(2) << Kind::StoreMemory << "store memory 3"
        << "memory=3 index=2";
    // Index 8 would be a ninth memory, and there are eight. The index is still reported, while the
    // memory field stays unset.
    QTest::newRow("store index 8")
        << Frames::StoreMemory(8) << Kind::StoreMemory << "store index 8 (no memory bank)"
        << "index=8";
    // The encoder sets bit 0x40 in the properties word whatever it is given, so 0 comes back as
    // 0040. In the mask a set bit means no colour flag, hence ffff for none. The wash colour has
    // blue in its top five bits, green in the middle six and red in the lowest five, so f800 is
    // blue 31.
    QTest::newRow("properties of a new wall")
        << Frames::DeviceProperties(0, 0xF800, 0xFFFF) << Kind::DeviceProperties
        << "properties: columns 1, CVBS, wash 0xf800 (red 0, green 0, blue 31), no colour flags"
        << "properties=0040 wash=f800 mask=ffff";
    // 0x01BF is 0x01FF without the 0x40 that the encoder adds, so all nine low bits are set on the
    // line. The two lowest hold the columns less one: 3 gives 4 columns. In the mask f0ff the
    // cleared bits 8 to 11 are the flags of outputs 1 to 4.
    QTest::newRow("properties with every bit")
        << Frames::DeviceProperties(0x01BF, 0x07E0, 0xF0FF) << Kind::DeviceProperties
        << "properties: columns 4, interpolation, colour wash, freeze, RGB, vertical 2x, roll, "
           "wash 0x07e0 (red 0, green 63, blue 0), colour flag on outputs 1 2 3 4"
        << "properties=01ff wash=07e0 mask=f0ff";
    // 0x8201 has one of the column bits, giving 2 columns, and two bits without a name, which are
    // listed as 0x8200 instead of being dropped. The added 0x40 shows in the raw word 8241 but is
    // not counted among the other bits. Mask bit 7, cleared in ff7f, belongs to output 16.
    QTest::newRow("properties with bits the editor leaves alone")
        << Frames::DeviceProperties(0x8201, 0x001F, 0xFF7F) << Kind::DeviceProperties
        << "properties: columns 2, CVBS, other bits 0x8200, wash 0x001f (red 31, green 0, blue 0), "
           "colour flag on outputs 16"
        << "properties=8241 wash=001f mask=ff7f";
    QTest::newRow("row 1 VPos 4") << Frames::RowVPos(0, 4) << Kind::RowVPos << "row 1 VPos 4"
                                  << "row=0 sent=4 value=4";
    // Vertical positions lose their lowest bit on the way out: 279 is sent as 278. The odd value
    // cannot be recovered, so the decoded value is 278 too.
    QTest::newRow("odd VPos goes out even")
        << Frames::RowVPos(3, 279) << Kind::RowVPos << "row 4 VPos 278"
        << "row=3 sent=278 value=278";
    QTest::newRow("row 1 VZoom 0x4000")
        << Frames::RowVZoom(0, 0x4000) << Kind::RowVZoom << "row 1 VZoom 0x4000"
        << "row=0 sent=16384 value=16384";
    QTest::newRow("row 3 VZoom 0x2aaa")
        << Frames::RowVZoom(2, 0x2AAA) << Kind::RowVZoom << "row 3 VZoom 0x2aaa"
        << "row=2 sent=10922 value=10922";
    // Output 5 is row 1, column 0; its opcode counts column by column.
    QTest::newRow("output 5 HPos 170")
        << Frames::OutputHPos(1, 0, 170) << Kind::OutputHPos << "output 5 HPos 170"
        << "row=1 column=0 output=5 sent=4266 value=170";
    // The low part of the opcode is column times 4 plus row, so row 1, column 2 gives 0xa0 + 9 =
    // 0xa9. The output number counts along the rows instead: 1 * 4 + 2 + 1 = 7. Mixing up the two
    // orders would still pass for outputs on the diagonal, which is why this one lies off it.
    QTest::newRow("output 7 HPos 0 (opcode a9)")
        << Frames::OutputHPos(1, 2, 0) << Kind::OutputHPos << "output 7 HPos 0"
        << "row=1 column=2 output=7 sent=4096 value=0";
    QTest::newRow("output 16 HPos 511")
        << Frames::OutputHPos(3, 3, 511) << Kind::OutputHPos << "output 16 HPos 511"
        << "row=3 column=3 output=16 sent=4607 value=511";
    // Horizontal positions are sent with 0x1000 added, in 16 bits. 0xF000 + 0x1000 overflows to 0,
    // and the decoder's subtraction wraps back the same way to 61440.
    QTest::newRow("HPos that wrapped")
        << Frames::OutputHPos(0, 0, 0xF000) << Kind::OutputHPos << "output 1 HPos 61440"
        << "row=0 column=0 output=1 sent=0 value=61440";
    QTest::newRow("output 2 HZoom 0x8000")
        << Frames::OutputHZoom(0, 1, 0x8000) << Kind::OutputHZoom << "output 2 HZoom 0x8000"
        << "row=0 column=1 output=2 sent=32768 value=32768";
    QTest::newRow("output 13 HZoom 0x2000")
        << Frames::OutputHZoom(3, 0, 0x2000) << Kind::OutputHZoom << "output 13 HZoom 0x2000"
        << "row=3 column=0 output=13 sent=8192 value=8192";
}

// Each row is read twice, first as a stream that must hold exactly one frame, then as an item
// already known to be a splitter frame. Both ways must agree in bytes, offset, kind and text.
void TestDecoder::splitterFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, meaning);
    QFETCH(QString, fields);

    const QList<LineFrame> frames = LineDecoder::decodeAll(bytes);
    // QCOMPARE leaves the function when it fails, so front() below is not reached with an empty
    // list.
    QCOMPARE(frames.size(), 1);
    const LineFrame &f = frames.front();
    QCOMPARE(f.kind, kind);
    QCOMPARE(f.family, Family::Splitter);
    // Compared as spaced hex so that a failure prints readable bytes.
    QCOMPARE(f.bytes.toHex(' '), bytes.toHex(' '));
    QCOMPARE(f.meaning, meaning);
    QCOMPARE(Fields(f), fields);
    // Known as a splitter frame, the same.
    QCOMPARE(Described({LineDecoder::decodeItem(bytes, Content::SplitterFrame)}),
             Described(frames));
}

// The values sit at the edges of the encodings: 255 and 256 where the high byte starts, 0xEFFF as
// the last horizontal position that does not overflow when 0x1000 is added, and 0xF000 as the
// first that does. Others, such as 170 and 0x8000, put bytes from 0x80 upwards among the data,
// where they look like opcodes.
void TestDecoder::valuesComeBack_data()
{
    QTest::addColumn<int>("value");
    for (int v : {0, 1, 2, 170, 255, 256, 511, 0x0FFF, 0x1000, 0x2AAA, 0x7FFF, 0x8000, 0xEFFF,
                  0xF000, 0xFFFE, 0xFFFF})
        QTest::addRow("%d", v) << v;
}

void TestDecoder::valuesComeBack()
{
    // Every row and output, through its encoder and back, in one stream.
    QFETCH(int, value);
    const quint16 v = quint16(value);
    QByteArray stream;
    for (int row = 0; row < 4; ++row) {
        stream += Frames::RowVPos(row, v);
        stream += Frames::RowVZoom(row, v);
        for (int column = 0; column < 4; ++column) {
            stream += Frames::OutputHPos(row, column, v);
            stream += Frames::OutputHZoom(row, column, v);
        }
    }
    const QList<LineFrame> frames = LineDecoder::decodeAll(stream);
    // Each of the four rows has two frames of its own and two for each of its four outputs, 40 in
    // all. A data byte mistaken for an opcode would change this count.
    QCOMPARE(frames.size(), 4 * (2 + 8));
    // The index advances once per frame read, so the checks below must follow exactly the order in
    // which the stream was built: position, zoom, then the four outputs with position before zoom.
    int i = 0;
    for (int row = 0; row < 4; ++row) {
        const LineFrame &vpos = frames[i++];
        QCOMPARE(vpos.kind, Kind::RowVPos);
        QCOMPARE(vpos.row, row);
        QCOMPARE(vpos.value, quint16(v & 0xFFFE));
        const LineFrame &vzoom = frames[i++];
        QCOMPARE(vzoom.kind, Kind::RowVZoom);
        QCOMPARE(vzoom.row, row);
        QCOMPARE(vzoom.value, v);
        for (int column = 0; column < 4; ++column) {
            const LineFrame &hpos = frames[i++];
            QCOMPARE(hpos.kind, Kind::OutputHPos);
            QCOMPARE(hpos.row, row);
            QCOMPARE(hpos.column, column);
            QCOMPARE(hpos.output, row * 4 + column + 1);
            QCOMPARE(hpos.value, v);
            // The sum is made in int, so the cast is what brings the wrap: 0xFFFF + 0x1000 is
            // 0x10FFF and becomes 0x0FFF, as on the line.
            QCOMPARE(hpos.sent, quint16(v + 0x1000));
            const LineFrame &hzoom = frames[i++];
            QCOMPARE(hzoom.kind, Kind::OutputHZoom);
            QCOMPARE(hzoom.output, row * 4 + column + 1);
            QCOMPARE(hzoom.value, v);
        }
    }
}

void TestDecoder::propertiesComeBack()
{
    // Each bit of each word alone, and words with many bits.
    QList<std::array<quint16, 3>> cases;
    // A single bit per case shows which word and which place it came back in, so swapped bytes or
    // swapped words cannot cancel out. The mask gets one cleared bit rather than one set, since a
    // cleared bit is what carries a flag. This makes 48 cases, and the two below bring them to 50.
    for (int bit = 0; bit < 16; ++bit) {
        const quint16 b = quint16(1u << bit);
        cases.append({b, 0, 0xFFFF});
        cases.append({0, b, 0xFFFF});
        cases.append({0, 0xF800, quint16(~b)});
    }
    cases.append({0xFFFF, 0xFFFF, 0});
    cases.append({0x5A5A, 0xA5A5, 0x3C3C});
    for (const auto &[properties, wash, mask] : cases) {
        const QList<LineFrame> frames
            = LineDecoder::decodeAll(Frames::DeviceProperties(properties, wash, mask));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].kind, Kind::DeviceProperties);
        // Bit 0x40 is expected on top of what was given: 0x0001 returns as 0x0041, while 0x5A5A
        // already contains it and returns unchanged. The wash colour and the mask come back
        // untouched.
        QCOMPARE(frames[0].properties, quint16(properties | 0x40));
        QCOMPARE(frames[0].washColour, wash);
        QCOMPARE(frames[0].outputMask, mask);
    }
}

void TestDecoder::colourFlagsComeBack_data()
{
    QTest::addColumn<QList<int>>("flagged"); // output numbers 0..15 (Tag)
    QTest::addColumn<QString>("shown");

    QTest::newRow("none") << QList<int>{} << "no colour flags";
    QTest::newRow("row 0") << QList<int>{0, 1, 2, 3} << "colour flag on outputs 1 2 3 4";
    QTest::newRow("row 3 column 3") << QList<int>{15} << "colour flag on outputs 16";
    // Numbers here are row times 4 plus column, from 0: 1, 6, 11 and 12 are columns 1, 2, 3 and 0
    // of rows 0 to 3. Each row with a different column shows up a mask read with rows and columns
    // exchanged. The text counts from 1, hence 2 7 12 13.
    QTest::newRow("one per row") << QList<int>{1, 6, 11, 12} << "colour flag on outputs 2 7 12 13";
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}
                         << "colour flag on outputs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
}

void TestDecoder::colourFlagsComeBack()
{
    // The outputs whose colour flag the editor set, named back from the mask.
    QFETCH(QList<int>, flagged);
    QFETCH(QString, shown);
    Device wall;
    for (int n : flagged)
        wall.output(n).colorFlag = true;
    // The mask is built by the encoder's own OutputMask, so this checks that encoder and decoder
    // agree on the bit of each output, without writing the layout of the mask down a third time.
    const QList<LineFrame> frames
        = LineDecoder::decodeAll(Frames::DeviceProperties(0, 0xF800, Frames::OutputMask(wall)));
    QCOMPARE(frames.size(), 1);
    // Only the end of the text is compared, because the colour flags close it, after the columns,
    // the source and the wash colour.
    QVERIFY2(frames[0].meaning.endsWith(shown), qPrintable(frames[0].meaning));
}

void TestDecoder::fullRefresh()
{
    // Two devices, one with values of its own: the 346 bytes read back as the
    // 86 frames in order, each with its device's values.
    WallModel model;
    model.createWall();
    Device *second = model.createWall();
    // Odd on purpose: it goes out as 96, which is what is looked for further down.
    second->rows[2].verticalPosition = 97;
    second->rows[2].verticalZoom = 0x4000;
    second->output(6).horizontalPosition = 256;
    second->output(6).horizontalZoom = 0x2AAA;
    second->properties = 0x0023;
    const QByteArray bytes = RefreshBytes(model.devices());
    // A device takes 3 bytes to select, 8 row frames and 32 output frames of 4 bytes each, and 8
    // for the properties: 171. Twice that is 342, and the ending of select all and execute adds 2
    // + 2.
    QCOMPARE(bytes.size(), 346);

    const QList<LineFrame> frames = LineDecoder::decodeAll(bytes);
    QCOMPARE(frames.size(), 2 * (1 + 8 + 32 + 1) + 2);
    // Each frame must begin where the one before it ended, so no byte is skipped or read twice.
    qint64 offset = 0;
    for (const LineFrame &f : frames) {
        QVERIFY2(f.isFrame(), qPrintable(f.meaning));
        QCOMPARE(f.offset, offset);
        offset += f.bytes.size();
    }
    QCOMPARE(frames[0].meaning, QStringLiteral("select device 001"));
    QCOMPARE(frames[42].meaning, QStringLiteral("select device 002"));
    // A device fills 42 frames, so the second one's selection is frame 42 and its 40 layout frames
    // and properties are 43 to 83. Frames 84 and 85 are the shared ending.
    const QStringList second_ = Meanings(frames.mid(43, 41));
    QVERIFY(second_.contains(QStringLiteral("row 3 VPos 96")));
    QVERIFY(second_.contains(QStringLiteral("row 3 VZoom 0x4000")));
    QVERIFY(second_.contains(QStringLiteral("output 7 HPos 256")));
    QVERIFY(second_.contains(QStringLiteral("output 7 HZoom 0x2aaa")));
    QVERIFY2(second_.last().startsWith(QStringLiteral("properties: columns 4, RGB,")),
             qPrintable(second_.last()));
    QCOMPARE(Meanings(frames.mid(84)), (QStringList{"select all", "execute"}));
}

void TestDecoder::describedStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("meanings");

    // fromHex skips the spaces, which only mark the frames for the reader. 0x2e is 46 and 0x3e is
    // 62, numbers without a preset or memory of their own, while the remaining devices get recall
    // 0.
    QTest::newRow("3x3+1x1") << QByteArray::fromHex(
        "870047 832e43 870147 833e43 870247 830043 870347 830043 8646 8141")
                             << QStringList{"select device 001", "recall 46",
                                            "select device 002", "recall 62",
                                            "select device 003", "recall 0 (preset 1x1)",
                                            "select device 004", "recall 0 (preset 1x1)",
                                            "select all",        "execute"};
    QTest::newRow("M3") << QByteArray::fromHex("8646 831243 8141")
                        << QStringList{"select all", "recall 18 (memory 3)", "execute"};
    // Words go low byte first: after the opcode 80 come 40 00 for 0x0040, 00 f8 for 0xf800 and ff
    // ff for the mask, then the trailer 40, which is the opcode less 0x40.
    QTest::newRow("new wall properties")
        << QByteArray::fromHex("80400000f8ffff40")
        << QStringList{"properties: columns 1, CVBS, wash 0xf800 (red 0, green 0, blue 31), no "
                       "colour flags"};
    // The literal is split because a hex escape in C++ takes every hex digit that follows. Written
    // in one piece, \x02 would swallow the 07B of the text after it. The same split is used for
    // the other cube texts in this file.
    QTest::newRow("brightness of cube 7") << QByteArray("\x02"
                                                        "07BRTUP5"
                                                        "\x03")
                                          << QStringList{"07 BRTUP5 (Brightness up 5)"};
    // One command to clear the addresses, then one per cube, row by row: 1 + 2 * 3 = 7 lines.
    QTest::newRow("address assignment 2 by 3")
        << Cube::AssignAddresses(2, 3).join()
        << QStringList{"IDC (clear the addresses)",
                       "11 IDS (set the address: row 1, column 1)",
                       "12 IDS (set the address: row 1, column 2)",
                       "13 IDS (set the address: row 1, column 3)",
                       "21 IDS (set the address: row 2, column 1)",
                       "22 IDS (set the address: row 2, column 2)",
                       "23 IDS (set the address: row 2, column 3)"};
    QTest::newRow("menu then 0") << QByteArray::fromHex("1b5b31357e 20")
                                 << QStringList{"keypad Menu", "keypad 0"};
    // Nothing separates the frames, so the decoder has to find the change from splitter to cube to
    // keypad and back from the bytes alone.
    QTest::newRow("all three kinds back to back")
        << QByteArray::fromHex("870147") + QByteArray("\x02**PON\x03")
               + QByteArray::fromHex("31 8141")
        << QStringList{"select device 002", "** PON (power on)", "keypad 1", "execute"};
}

void TestDecoder::describedStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, meanings);
    const QList<LineFrame> frames = LineDecoder::decodeAll(bytes);
    QCOMPARE(Meanings(frames), meanings);
    for (const LineFrame &f : frames)
        QVERIFY2(f.isFrame(), qPrintable(f.meaning));
}

// The encoders take positions in a list, counted from 0, while most bodies carry numbers from 1:
// input 2 is sent as IN3 and user memory 0 as US1.
void TestDecoder::cubeCommands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("fields");

    const QString seven = QStringLiteral("07");
    const QString all = QStringLiteral("**");
    QTest::newRow("input") << Cube::InputSelect(seven, 2) << "07 IN3 (input RGB)"
                           << "cube=07 body=IN3";
    QTest::newRow("standard") << Cube::VideoStandard(all, 1) << "** NTS (standard NTSC)"
                              << "cube=** body=NTS";
    QTest::newRow("user memory") << Cube::UserMemory(seven, 0) << "07 US1 (memory User 1)"
                                 << "cube=07 body=US1";
    QTest::newRow("main down full") << Cube::MainAdjust(seven, 1, Cube::Adjustment::Down, 10)
                                    << "07 CNTDWF (Contrast down FULL)"
                                    << "cube=07 body=CNTDWF";
    // Steps 0 to 8 are sent as the digits 1 to 9, step 9 as the digit 0, meaning 10, and step 10
    // as F for full. The meaning must therefore say 10 where the body ends in 0.
    QTest::newRow("horizontal step 10 is 0")
        << Cube::HorizontalAdjust(seven, 1, Cube::Adjustment::Up, 9) << "07 HSIUP0 (H SIZE up 10)"
        << "cube=07 body=HSIUP0";
    QTest::newRow("vertical") << Cube::VerticalAdjust(seven, 5, Cube::Adjustment::Up, 0)
                              << "07 VPHUP1 (V PHASE up 1)"
                              << "cube=07 body=VPHUP1";
    QTest::newRow("abl gain") << Cube::AblAdjust(seven, 1, Cube::Adjustment::Down, 2)
                              << "07 ABGDW3 (ABL GAIN down 3)"
                              << "cube=07 body=ABGDW3";
    // This encoder returns a list, since its colour argument can name several colours at once.
    // value(0) yields an empty array if the list is empty, so a failing encoder shows as a failed
    // comparison and not as an access out of range.
    QTest::newRow("rgb green")
        << Cube::RgbAdjust(seven, Cube::Colour::Green, 11, Cube::Adjustment::Up, 4).value(0)
        << "07 G12UP5 (green V BOW up 5)"
        << "cube=07 body=G12UP5";
    QTest::newRow("rgb low-light")
        << Cube::RgbAdjust(seven, Cube::Colour::Blue, 59, Cube::Adjustment::Down, 0).value(0)
        << "07 BLWDW1 (blue LOW-LIGHT down 1)"
        << "cube=07 body=BLWDW1";
    QTest::newRow("convergence")
        << Cube::ConvergenceMove(seven, Cube::Colour::Red, 12, Cube::Direction::Left).value(0)
        << "07 R83LE1 (red ADJ 83 left)"
        << "cube=07 body=R83LE1";
    // The body is in lower case here, unlike the others in this table, and must be matched as
    // sent. The address 5 is filled up to two digits, while the three digits of the next row stay
    // as they are.
    QTest::newRow("power off in lower case")
        << Cube::PowerOff(Cube::Address(false, QStringLiteral("5"))) << "05 pof (power off)"
        << "cube=05 body=pof";
    QTest::newRow("three-digit cube")
        << Cube::PowerOn(Cube::Address(false, QStringLiteral("123"))) << "123 PON (power on)"
        << "cube=123 body=PON";
    QTest::newRow("osd off") << Cube::OsdOff(seven) << "07 DOF (OSD off)"
                             << "cube=07 body=DOF";
    QTest::newRow("mode") << Cube::Mode(seven, 1) << "07 AJY (mode Set-up)"
                          << "cube=07 body=AJY";
    QTest::newRow("video mute") << Cube::VideoMute(seven, 0) << "07 VMY (video mute On)"
                                << "cube=07 body=VMY";
    QTest::newRow("channel") << Cube::Channel(seven, Cube::Colour::Blue, Cube::Switch::Off)
                             << "07 BOF (blue channel off)"
                             << "cube=07 body=BOF";
    // A body that is not known is still a cube command with its address and body set, and only the
    // meaning says that it is unknown.
    QTest::newRow("a body no window sends") << QByteArray("\x02"
                                                          "07XYZ"
                                                          "\x03")
                                            << "07 XYZ (unknown command)"
                                            << "cube=07 body=XYZ";
    // Row 12, column 3 and row 1, column 23 would both be sent as 123, so the digits cannot be
    // divided again. The meaning says so, and the whole text is kept as the body with no cube
    // address set.
    QTest::newRow("set address 12 by 3") << Cube::AssignAddresses(12, 3).last()
                                         << "123 IDS (set the address: row and column run together)"
                                         << "body=123IDS";
}

void TestDecoder::cubeCommands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meaning);
    QFETCH(QString, fields);
    const LineFrame f = LineDecoder::decodeItem(bytes, Content::CubeText);
    QCOMPARE(f.kind, Kind::CubeCommand);
    QCOMPARE(f.family, Family::Cube);
    QCOMPARE(f.meaning, meaning);
    QCOMPARE(Fields(f), fields);
    QCOMPARE(Described(LineDecoder::decodeAll(bytes)), Described({f}));
}

void TestDecoder::everyCubeCommandIsRead()
{
    // Every command the cube window can send, through the encoders and
    // back: its address and body, and words for it.
    const QString address = QStringLiteral("42");
    QByteArrayList commands;
    using A = Cube::Adjustment;
    // Every step, in both directions, for every parameter of the five adjustment tables. The
    // bounds come from the tables themselves, so an entry added there is tested here without a
    // change.
    for (int step = 0; step < int(Cube::Steps().size()); ++step) {
        for (A a : {A::Up, A::Down}) {
            for (int p = 0; p < int(Cube::MainParameters().size()); ++p)
                commands << Cube::MainAdjust(address, p, a, step);
            for (int p = 0; p < int(Cube::HorizontalParameters().size()); ++p)
                commands << Cube::HorizontalAdjust(address, p, a, step);
            for (int p = 0; p < int(Cube::VerticalParameters().size()); ++p)
                commands << Cube::VerticalAdjust(address, p, a, step);
            for (int p = 0; p < int(Cube::AblParameters().size()); ++p)
                commands << Cube::AblAdjust(address, p, a, step);
            for (int p = 0; p < int(Cube::RgbParameters().size()); ++p)
                commands << Cube::RgbAdjust(
                    address, Cube::Colour::Red | Cube::Colour::Green | Cube::Colour::Blue, p, a,
                    step);
        }
    }
    for (int p = 0; p < int(Cube::ConvergencePoints().size()); ++p) {
        for (auto d : {Cube::Direction::Up, Cube::Direction::Down, Cube::Direction::Left,
                       Cube::Direction::Right})
            commands << Cube::ConvergenceMove(address, Cube::Colour::Red | Cube::Colour::Blue, p,
                                              d);
    }
    for (auto choice : {Cube::InputSelect, Cube::VideoStandard, Cube::UserMemory, Cube::Mode,
                        Cube::LightCorrection, Cube::Combination, Cube::ColorMode, Cube::ColorOnOff,
                        Cube::VideoMute, Cube::OsdDisplay}) {
        // Choices with fewer than three settings give an empty array for an index past their end.
        // Those are left out, as an empty entry would have no frame in the stream and shift the
        // pairing of commands with frames below.
        for (int i = 0; i < 3; ++i) {
            const QByteArray c = choice(address, i);
            if (!c.isEmpty())
                commands << c;
        }
    }
    commands << Cube::PowerOn(address) << Cube::PowerOff(address) << Cube::OsdOff(address);
    for (auto colour : {Cube::Colour::Red, Cube::Colour::Green, Cube::Colour::Blue}) {
        commands << Cube::Channel(address, colour, Cube::Switch::On)
                 << Cube::Channel(address, colour, Cube::Switch::Off);
    }
    // All commands run together without a gap and must come apart into the same number of frames,
    // which lets the loop below pair them by index.
    const QList<LineFrame> frames = LineDecoder::decodeAll(commands.join());
    QCOMPARE(frames.size(), commands.size());
    QSet<QString> meanings;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const LineFrame &f = frames[i];
        QCOMPARE(f.bytes, commands[i]);
        QCOMPARE(f.kind, Kind::CubeCommand);
        QCOMPARE(f.cubeAddress, QByteArray("42"));
        // Framing the decoded body again with the address must give the original bytes, so the
        // body holds the text between address and end in full.
        QCOMPARE(Cube::Frame(address, f.cubeBody), commands[i]);
        QVERIFY2(!f.meaning.endsWith(QStringLiteral("(unknown command)")), qPrintable(f.meaning));
        meanings.insert(f.meaning);
    }
    // No two commands are told the same.
    QCOMPARE(meanings.size(), QSet<QByteArray>(commands.cbegin(), commands.cend()).size());
}

void TestDecoder::keypadCodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");

    for (char digit = '1'; digit <= '9'; ++digit)
        QTest::addRow("%c", digit)
            << QByteArray(1, digit) << QString(QLatin1Char(digit)) << int(digit);
    // The digits 1 to 9 arrive as their own characters, but 0 arrives as a space and the plus key
    // as an asterisk.
    QTest::newRow("0 is a space") << QByteArray(" ") << "0" << 0x20;
    QTest::newRow("+") << QByteArray("*") << "+" << 0x2A;
    QTest::newRow("-") << QByteArray("-") << "-" << 0x2D;
    QTest::newRow("Text Off") << QByteArray("\x08") << "Text Off" << 0x08;
    QTest::newRow("Return") << QByteArray("/") << "Return" << 0x2F;
    QTest::newRow("Enter") << QByteArray("\r") << "Enter" << 0x0D;
    // These keys send five bytes, 1b 5b 31, a code and 7e, and the fourth is the one reported. Its
    // values overlap the digits: 0x34 is also what key 4 sends on its own. The code alone does not
    // tell which key was pressed, so the key's name is tested next to it.
    QTest::newRow("Pattern Select")
        << QByteArray::fromHex("1b5b31347e") << "Pattern Select" << 0x34;
    QTest::newRow("Menu") << QByteArray::fromHex("1b5b31357e") << "Menu" << 0x35;
    QTest::newRow("R") << QByteArray::fromHex("1b5b31367e") << "R" << 0x36;
    QTest::newRow("G") << QByteArray::fromHex("1b5b31377e") << "G" << 0x37;
    QTest::newRow("B") << QByteArray::fromHex("1b5b31387e") << "B" << 0x38;
    QTest::newRow("Pattern On/Off")
        << QByteArray::fromHex("1b5b31397e") << "Pattern On/Off" << 0x39;
}

void TestDecoder::keypadCodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(int, code);
    const LineFrame f = LineDecoder::decodeItem(bytes, Content::KeypadCode);
    QCOMPARE(f.kind, Kind::KeypadCode);
    QCOMPARE(f.family, Family::Keypad);
    QCOMPARE(f.keypadKey, key);
    QCOMPARE(f.keypadCode, code);
    QCOMPARE(f.meaning, QStringLiteral("keypad ") + key);
    QCOMPARE(Described(LineDecoder::decodeAll(bytes)), Described({f}));
}

// Each row gives bytes that are not whole frames and how they must be divided. The rows together
// settle where a damaged frame ends, so that a good one after it is still read.
void TestDecoder::brokenInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("read"); // "hex: meaning" per frame

    QTest::newRow("a stray byte") << QByteArray::fromHex("41")
                                  << QStringList{"41: unknown byte 0x41"};
    QTest::newRow("stray bytes together")
        << QByteArray::fromHex("414243 8141")
        << QStringList{"41 42 43: 3 unknown bytes", "81 41: execute"};
    QTest::newRow("a lone 0x03") << QByteArray::fromHex("03")
                                 << QStringList{"03: unknown byte 0x03"};
    // The frame has its full length and no other frame begins inside it, so the wrong trailer is
    // taken as part of it and reading goes on at 81.
    QTest::newRow("bad trailer")
        << QByteArray::fromHex("870148 8141")
        << QStringList{"87 01 48: select device frame with trailer 0x48 instead of 0x47",
                       "81 41: execute"};
    // By length alone this frame would reach over 87 and 01. Its trailer does not fit there and a
    // whole frame starts at 87, so it is cut after two bytes and the next one survives.
    QTest::newRow("cut by the next frame")
        << QByteArray::fromHex("a1aa 870147")
        << QStringList{"a1 aa: output 5 HPos frame cut short (2 of 4 bytes)",
                       "87 01 47: select device 002"};
    // The counterpart to the row above: 0x80 is an opcode too, but the trailer 54 stands where 94
    // expects it, so 0x80 remains the high byte of 0x8000.
    QTest::newRow("a data byte that looks like an opcode is not a frame")
        << QByteArray::fromHex("940080 54") << QStringList{"94 00 80 54: row 1 VZoom 0x8000"};
    QTest::newRow("cut at the end of the stream")
        << QByteArray::fromHex("8646 80400000f8ff")
        << QStringList{"86 46: select all",
                       "80 40 00 00 f8 ff: properties frame cut short (6 of 8 bytes)"};
    QTest::newRow("an opcode alone at the end")
        << QByteArray::fromHex("87")
        << QStringList{"87: select device frame cut short (1 of 3 bytes)"};
    // An unknown opcode has no known length. Its trailer would be 0x98 less 0x40, that is 0x58,
    // and finding it makes the two bytes between count as data.
    QTest::newRow("an opcode no splitter takes, with a trailer")
        << QByteArray::fromHex("98123458 8141")
        << QStringList{"98 12 34 58: unknown opcode 0x98 with 2 data bytes", "81 41: execute"};
    QTest::newRow("an opcode no splitter takes, alone")
        << QByteArray::fromHex("c5 870147")
        << QStringList{"c5: unknown byte 0xc5", "87 01 47: select device 002"};
    // Here 58 follows too, but a whole frame lies before it. That frame is read for itself, and
    // both 98 and 58 are left as single unknown bytes.
    QTest::newRow("an unknown opcode's trailer is not looked for past a frame")
        << QByteArray::fromHex("98 8646 58")
        << QStringList{"98: unknown byte 0x98", "86 46: select all", "58: unknown byte 0x58"};
    QTest::newRow("cube command cut by a frame")
        << QByteArray("\x02"
                      "07BR")
               + QByteArray::fromHex("8646")
        << QStringList{"02 30 37 42 52: cube command cut short", "86 46: select all"};
    QTest::newRow("cube command cut at the end")
        << QByteArray("\x02"
                      "07BRTUP")
        << QStringList{"02 30 37 42 52 54 55 50: cube command cut short"};
    QTest::newRow("empty cube command")
        << QByteArray("\x02\x03") << QStringList{"02 03: empty cube command"};
    QTest::newRow("cube text without an address")
        << QByteArray("\x02"
                      "ABC"
                      "\x03")
        << QStringList{"02 41 42 43 03: cube text without an address: \"ABC\""};
    // Digits alone could be an address, but without a body there is no command, so the whole text
    // is quoted instead.
    QTest::newRow("cube text of an address alone")
        << QByteArray("\x02"
                      "07"
                      "\x03")
        << QStringList{"02 30 37 03: cube text without an address: \"07\""};
    // A command without its end is given up at 64 bytes: the 0x02 and 63 letters. The other 7 of
    // the 70 letters then form one run of unknown bytes. Without a limit, a lost end would hold
    // back all that follows.
    QTest::newRow("cube text that never ends")
        << QByteArray("\x02") + QByteArray(70, 'A')
        << QStringList{LineDecoder::hex(QByteArray("\x02") + QByteArray(63, 'A'))
                           + ": cube command without its end (0x03)",
                       "41 41 41 41 41 41 41: 7 unknown bytes"};
    QTest::newRow("keypad sequence cut at the end")
        << QByteArray::fromHex("1b5b31") << QStringList{"1b 5b 31: keypad sequence cut short"};
    QTest::newRow("keypad sequence cut by a frame")
        << QByteArray::fromHex("1b5b 8141")
        << QStringList{"1b 5b: keypad sequence cut short", "81 41: execute"};
    // The sequence has the right length and closing byte, so it is taken whole, and only its code
    // 0x41 matches no key.
    QTest::newRow("keypad sequence of no key")
        << QByteArray::fromHex("1b5b31417e")
        << QStringList{"1b 5b 31 41 7e: keypad sequence of no key (0x41)"};
}

void TestDecoder::brokenInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, read);
    QStringList got;
    QByteArray joined;
    // The bytes are collected next to the texts, since a text could read correctly while a byte
    // was lost or shown twice.
    for (const LineFrame &f : LineDecoder::decodeAll(bytes)) {
        got << LineDecoder::hex(f.bytes) + QStringLiteral(": ") + f.meaning;
        joined += f.bytes;
    }
    QCOMPARE(got, read);
    // Every byte is shown once, in order.
    QCOMPARE(joined.toHex(' '), bytes.toHex(' '));
}

void TestDecoder::piecesMakeNoDifference_data()
{
    QTest::addColumn<QByteArray>("bytes");

    WallModel model;
    model.createWall();
    model.createWall()->rows[1].verticalPosition = 33;
    QTest::newRow("full refresh") << RefreshBytes(model.devices());
    // Whole and broken frames of the three families in one stream, with the breaks next to each
    // other where a cut between pieces can mislead most. It ends in a lone 87, which stays
    // undecided until finish is called.
    QTest::newRow("every kind, whole and broken")
        << QByteArray::fromHex("870147 8646 98123458 c5 870148 a1aa 870147")
               + QByteArray("\x02"
                            "07BRTUP5"
                            "\x03"
                            "\x02"
                            "07BR")
               + QByteArray::fromHex("1b5b31357e 20 1b5b 8141 414243 80400000f8ffff40 87");
    // With 101 bytes this passes the limit of 64, so 37 letters are left over. They must come out
    // as one run however they were fed, so the decoder has to hold a run of unknown bytes back
    // until something ends it.
    QTest::newRow("a cube command that never ends") << QByteArray("\x02") + QByteArray(100, 'A');
}

void TestDecoder::piecesMakeNoDifference()
{
    // However the line was read in pieces, the same frames at the same
    // offsets; a frame split across pieces waits for its rest.
    QFETCH(QByteArray, bytes);
    const QStringList whole = Described(LineDecoder::decodeAll(bytes));

    LineDecoder byteByByte;
    QList<LineFrame> frames;
    // The view points at the loop's own variable, which is gone on the next pass. The decoder
    // therefore has to keep its own copy of the bytes it is still waiting to complete.
    for (char c : bytes)
        frames += byteByByte.feed(QByteArrayView(&c, 1));
    // Checked before finish: the position counts all bytes fed, including those of a frame still
    // held back.
    QCOMPARE(byteByByte.position(), bytes.size());
    frames += byteByByte.finish();
    QCOMPARE(Described(frames), whole);

    // A fixed seed gives the same cuts on every run, so a failure can be repeated.
    QRandomGenerator random(17);
    for (int round = 0; round < 50; ++round) {
        LineDecoder decoder;
        QList<LineFrame> pieces;
        qsizetype at = 0;
        while (at < bytes.size()) {
            // The upper bound of bounded is exclusive, so pieces are 1 to 11 bytes long, or what
            // is left if that is less. At least one byte is taken each time, which ends the loop.
            const qsizetype n = std::min<qsizetype>(bytes.size() - at, random.bounded(1, 12));
            pieces += decoder.feed(QByteArrayView(bytes).sliced(at, n));
            at += n;
        }
        pieces += decoder.finish();
        QCOMPARE(Described(pieces), whole);
    }
}

// An item is one write whose content the sender already knows. The family follows from that
// content even when the bytes turn out to be something else.
void TestDecoder::items_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Content>("content");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("meaning");

    QTest::newRow("a splitter frame")
        << Frames::SelectDevice(4) << Content::SplitterFrame << Kind::SelectDevice
        << Family::Splitter << "select device 005";
    // Each frame is good by itself, but one write should hold one. The item is Broken, and the
    // meaning lists what was found, joined by semicolons.
    QTest::newRow("two frames in one write")
        << QByteArray::fromHex("86468141") << Content::SplitterFrame << Kind::Broken
        << Family::Splitter << "not one splitter frame: select all; execute";
    QTest::newRow("keypad bytes written as a frame")
        << QByteArray("1") << Content::SplitterFrame << Kind::Broken << Family::Splitter
        << "not one splitter frame: keypad 1";
    QTest::newRow("cube text") << Cube::PowerOn(QStringLiteral("**")) << Content::CubeText
                               << Kind::CubeCommand << Family::Cube << "** PON (power on)";
    // The text is framed correctly, so this is Unknown rather than Broken, and it reads the same
    // as it does in a stream.
    QTest::newRow("cube text without an address")
        << QByteArray("\x02"
                      "X"
                      "\x03")
        << Content::CubeText << Kind::Unknown << Family::Cube
        << "cube text without an address: \"X\"";
    QTest::newRow("a keypad code") << QByteArray(" ") << Content::KeypadCode << Kind::KeypadCode
                                   << Family::Keypad << "keypad 0";
    QTest::newRow("a keypad write of no key")
        << QByteArray("A") << Content::KeypadCode << Kind::Broken << Family::Keypad
        << "not one keypad code: unknown byte 0x41";
    // An empty write must give a Broken frame that says so, not an empty result.
    QTest::newRow("nothing") << QByteArray() << Content::KeypadCode << Kind::Broken
                             << Family::Keypad << "not one keypad code: no bytes";
}

void TestDecoder::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Content, content);
    QFETCH(Kind, kind);
    QFETCH(Family, family);
    QFETCH(QString, meaning);
    const LineFrame f = LineDecoder::decodeItem(bytes, content);
    QCOMPARE(f.kind, kind);
    QCOMPARE(f.family, family);
    QCOMPARE(f.meaning, meaning);
    // The frame returned holds the whole write, also when it is Broken: for 86 46 81 41 that is
    // all four bytes and not just the first frame.
    QCOMPARE(f.bytes, bytes);
}

// The decoder needs no window, so the main made here starts only a QCoreApplication and the test
// runs without a display. The moc output is included after it because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
