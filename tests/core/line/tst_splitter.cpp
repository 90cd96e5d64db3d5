/*
 * Checks the exact bytes Splitter puts on the line for each of its routines. A test makes a Line,
 * calls a routine, often with a WallModel whose values it has set, and reads what the recording
 * backend got. Pacing is not switched on here, so the bytes can be read straight after the call
 * with no clock to move. In the expected bytes a frame starts with its opcode and ends with that
 * opcode XOR 0xC0, and values of two bytes go low byte first.
 */
#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/presets/presettable.h"
#include "core/wall/wallmodel.h"
#include "support/recordedline.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

using Recalls = std::array<quint8, 4>;
// The alias is needed: the comma in std::array<quint8, 4> would split the macro's argument in two.
Q_DECLARE_METATYPE(Recalls)

namespace {

// The recalls of the fixed layout with that caption.
Recalls LayoutRecalls(const char *caption)
{
    const Presets::FixedLayout *layout = Presets::FixedLayoutOf(QString::fromLatin1(caption));
    // A caption not in the table gives four zeros, so a row of fixedLayouts fails on its bytes
    // instead of reading through a null pointer.
    return layout ? layout->recalls : Recalls{};
}

} // namespace

// A link on a recording line with COM1 open.
struct Line : RecordedLine
{

    // The port has to be open before a test sends anything, so no test needs to do it.
    Line() { link.openSplitterPort(1); }
    QByteArray hex() const { return backend.all().toHex(' '); }
};

class TestSplitter : public QObject
{
    Q_OBJECT
private slots:
    void routines_data();
    void routines();
    void everyFrameIsOneWrite();
    void deviceLayoutOrder();
    void fullRefreshOfTwoDevices();
    void fixedLayouts_data();
    void fixedLayouts();
    void mutedWritesNothing();
};

using Action = std::function<void(Splitter &, WallModel &)>;
// Lets a table row hold the call to test, with the splitter and the model it works on.
Q_DECLARE_METATYPE(Action)

void TestSplitter::routines_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("select device 2")
        << Action([](Splitter &s, WallModel &) { s.sendSelectDevice(2); })
        << QByteArray::fromHex("870247");
    QTest::newRow("execute all") << Action([](Splitter &s, WallModel &) { s.sendExecuteAll(); })
                                 << QByteArray::fromHex("86468141");
    // The memory number goes out as one plain byte: 18 is 0x12.
    QTest::newRow("recall") << Action([](Splitter &s, WallModel &) { s.sendRecallMemory(18); })
                            << QByteArray::fromHex("831243");
    QTest::newRow("store") << Action([](Splitter &s, WallModel &) { s.sendStoreMemory(3); })
                           << QByteArray::fromHex("890349");
    QTest::newRow("properties of a new wall")
        << Action([](Splitter &s, WallModel &m) { s.sendDeviceProperties(m.wall(0)); })
        << QByteArray::fromHex("80400000f8ffff40");
    // Properties 2 turns the second byte from 0x40 into 0x42. A colour flag that is set clears its
    // bit, so flags on outputs 0 to 3 turn the seventh byte from ff into f0.
    QTest::newRow("properties with row 0 flagged") << Action([](Splitter &s, WallModel &m) {
        for (int n = 0; n < 4; ++n)
            m.wall(0).output(n).colorFlag = true;
        m.wall(0).properties = 2;
        s.sendDeviceProperties(m.wall(0));
    }) << QByteArray::fromHex("80420000f8fff040");
    // The row number is added to the opcode: row 1 gives 91 for the position and 95 for the zoom.
    // 279 goes out as 16 01, which is 278, while the zoom 0x4000 goes unchanged as 00 40.
    QTest::newRow("row values of row 1") << Action([](Splitter &s, WallModel &m) {
        m.wall(0).rows[1].verticalPosition = 279;
        m.wall(0).rows[1].verticalZoom = 0x4000;
        s.sendRowValues(m.wall(0), 1);
    }) << QByteArray::fromHex("91160151 95004055");
    // Output 6 is row 1, column 2, and opcodes count down the columns: 4 x 2 + 1 = 9 gives a9 and
    // b9. The position 341 is 0x155, and 0x1000 is set on top of it in the bytes sent.
    QTest::newRow("monitor values of tag 6") << Action([](Splitter &s, WallModel &m) {
        m.wall(0).output(6).horizontalPosition = 341;
        m.wall(0).output(6).horizontalZoom = 0x2AAA;
        s.sendMonitorValues(m.wall(0).output(6));
    }) << QByteArray::fromHex("a9551169 b9aa2a79");
    // The vertical values belong to the row, so asking for them through output 9 sends the frames
    // of row 2, 92 and 96. The horizontal ones are the output's own, a6 and b6.
    QTest::newRow("each monitor value") << Action([](Splitter &s, WallModel &m) {
        Monitor &mon = m.wall(0).output(9); // row 2, column 1
        mon.horizontalPosition = 1;
        mon.horizontalZoom = 0x1000;
        m.wall(0).rows[2].verticalPosition = 7;
        m.wall(0).rows[2].verticalZoom = 0x2000;
        for (MonitorValue value :
             {MonitorValue::HPos, MonitorValue::HZoom, MonitorValue::VPos, MonitorValue::VZoom})
            s.sendMonitorParameter(mon, value);
    }) << QByteArray::fromHex("a6011066 b6001076 92060052 96002056");
}

void TestSplitter::routines()
{
    QFETCH(Action, action);
    QFETCH(QByteArray, expected);
    Line line;
    WallModel model;
    // One wall, so an action may use m.wall(0) and nothing beyond it.
    model.createWall();
    action(line.splitter, model);
    QCOMPARE(line.hex(), expected.toHex(' '));
}

void TestSplitter::everyFrameIsOneWrite()
{
    Line line;
    WallModel model;
    model.createWall();
    model.createWall();
    line.splitter.fullRefresh(model.devices());
    // 2 x (select + 8 row frames + 32 output frames + properties) + select all + execute.
    QCOMPARE(line.backend.writes.size(), 2 * 42 + 2);
    for (const QByteArray &w : line.backend.writes) {
        QVERIFY2(w.size() == 2 || w.size() == 3 || w.size() == 4 || w.size() == 8, w.toHex(' '));
        // For a select the first byte 0x87 requires 0x47 at the end. Together with the length
        // check it shows that a write starts and ends where a frame does.
        QCOMPARE(quint8(w.back()), quint8(quint8(w.front()) ^ 0xC0));
    }
}

void TestSplitter::deviceLayoutOrder()
{
    Line line;
    WallModel model;
    Device &wall = *model.createWall();
    line.splitter.sendDeviceLayout(wall);
    const QByteArrayList &w = line.backend.writes;
    // Rows and outputs only: a select or a properties frame would raise the count above 40, so
    // those are the caller's to send.
    QCOMPARE(w.size(), 8 + 32);
    // Rows 0..3, each position then zoom.
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(quint8(w[2 * r][0]), quint8(0x90 + r));
        QCOMPARE(quint8(w[2 * r + 1][0]), quint8(0x94 + r));
    }
    // Outputs in row-major order, opcode numbering them column by column.
    for (int n = 0; n < 16; ++n) {
        // n % 4 is the column and n / 4 the row. Output 6 gives 4 x 2 + 1 = 9, and its two writes
        // are at 8 + 12 = 20 and 21, behind the 8 row frames.
        const int code = 4 * (n % 4) + n / 4;
        QCOMPARE(quint8(w[8 + 2 * n][0]), quint8(0xA0 + code));
        QCOMPARE(quint8(w[8 + 2 * n + 1][0]), quint8(0xB0 + code));
    }
}

void TestSplitter::fullRefreshOfTwoDevices()
{
    Line line;
    WallModel model;
    model.createWall();
    model.createWall();
    line.splitter.fullRefresh(model.devices());
    const QByteArray bytes = line.backend.all();
    // A device takes 3 bytes of select, 40 frames of 4 bytes and 8 of properties, 171 in all; two
    // of them and the closing 4 make 346.
    QCOMPARE(bytes.size(), 346);
    QCOMPARE(bytes.left(3).toHex(' '), QByteArray("87 00 47"));
    QCOMPARE(bytes.mid(171, 3).toHex(' '), QByteArray("87 01 47"));
    // The properties are the last 8 of the first device's 171 bytes, right before the second
    // device's select.
    QCOMPARE(bytes.mid(163, 8).toHex(' '), QByteArray("80 40 00 00 f8 ff ff 40"));
    QCOMPARE(bytes.right(4).toHex(' '), QByteArray("86 46 81 41"));
}

void TestSplitter::fixedLayouts_data()
{
    QTest::addColumn<Recalls>("recalls");
    QTest::addColumn<QByteArray>("expected");
    // Recall 0 goes out as 83 00 43 like any other and is not skipped as empty.
    QTest::newRow("3x3+1x1") << LayoutRecalls("3x3+1x1")
                             << QByteArray::fromHex("870047 832e43 870147 833e43 870247 830043"
                                                    " 870347 830043 8646 8141");
    QTest::newRow("3x3 HiRes") << LayoutRecalls("3x3 HiRes")
                               << QByteArray::fromHex("870047 832e43 870147 833e43 870247 832e43"
                                                      " 870347 833e43 8646 8141");
    QTest::newRow("1x1+3x3") << LayoutRecalls("1x1+3x3")
                             << QByteArray::fromHex("870047 830043 870147 830043 870247 832e43"
                                                    " 870347 833e43 8646 8141");
}

void TestSplitter::fixedLayouts()
{
    QFETCH(Recalls, recalls);
    QFETCH(QByteArray, expected);
    Line line;
    // No model is needed: the four recalls go to devices 0 to 3 by position, whatever walls exist.
    line.splitter.sendFixedLayout(recalls);
    QCOMPARE(line.hex(), expected.toHex(' '));
}

void TestSplitter::mutedWritesNothing()
{
    Line line;
    WallModel model;
    Device &wall = *model.createWall();
    // Muted after the port is open, so it is the switch and not a closed port that stops the
    // bytes.
    line.link.serialEnabled = false;
    line.splitter.fullRefresh(model.devices());
    line.splitter.sendFixedLayout(LayoutRecalls("3x3 HiRes"));
    line.splitter.sendDeviceProperties(wall);
    line.splitter.sendMonitorParameter(wall.output(0), MonitorValue::HPos);
    line.splitter.sendRecallMemory(1);
    line.splitter.sendStoreMemory(1);
    // Checked before the text is sent, so that the single write counted at the end can only be the
    // text.
    QVERIFY(line.backend.writes.isEmpty());
    // Cube text is not muted.
    line.link.sendText("\x02"
                       "07BRTUP5\x03");
    QCOMPARE(line.backend.writes.size(), 1);
}

QTEST_GUILESS_MAIN(TestSplitter)
#include "tst_splitter.moc"
