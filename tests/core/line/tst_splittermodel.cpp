/*
 * Feeds SplitterModel the frames that Frames builds and checks what it then holds for a device: a
 * pending value, which a value frame sets for the selected devices, and a shown value, which an
 * execute takes over from pending. The table test starts from a model that knows nothing, so
 * whatever its frames have not told reads as unknown. The other two check that each value frame
 * has a slot of its own, and that a model made with Fresh::Defaults starts from DefaultValues().
 */
#include "core/line/frames.h"
#include "core/line/splittermodel.h"

#include <QTest>

namespace {

using Values = SplitterModel::Values;

constexpr int VPos1 = SplitterModel::RowVPos + 1;
// The slots go column by column: 2 * 4 + 1 = 9. The row called "output 6" counts the other way, 1
// * 4 + 2 = 6.
constexpr int HPos6 = SplitterModel::OutputHPos + 9; // row 1, column 2

// A braced list cannot stand to the right of <<, so the rows use this to get a cell of the
// column's type.
QByteArrayList Sequence(std::initializer_list<QByteArray> frames)
{
    return QByteArrayList(frames);
}

} // namespace

// The line's picture of the splitters: what each frame makes known, and
// what it leaves unknown.
class TestSplitterModel : public QObject
{
    Q_OBJECT
private slots:
    void framesAndWhatTheyLeaveKnown_data();
    void framesAndWhatTheyLeaveKnown();
    void slotsOfTheFrames();
    void splittersThatKnowEverything();
};

void TestSplitterModel::framesAndWhatTheyLeaveKnown_data()
{
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("slot");
    // -1: not known.
    QTest::addColumn<qint64>("pending");
    QTest::addColumn<qint64>("shown");

    const QByteArray select2 = Frames::SelectDevice(2);
    const QByteArray select3 = Frames::SelectDevice(3);
    const QByteArray vpos = Frames::RowVPos(1, 100);
    const QByteArray execute = Frames::Execute();
    // After the frames come the device and slot to look at, then pending and shown. The qint64
    // casts are needed: QTest takes a cell only if its type is exactly that of its column.
    QTest::newRow("a value waits for the execute")
        << Sequence({select2, vpos}) << 2 << VPos1 << qint64(100) << qint64(-1);
    QTest::newRow("execute makes it shown")
        << Sequence({select2, vpos, execute}) << 2 << VPos1 << qint64(100) << qint64(100);
    // Only device 3 is selected when the execute comes, so the 100 of device 2 goes on waiting.
    QTest::newRow("another device is not touched")
        << Sequence({select2, vpos, select3, Frames::RowVPos(1, 200), execute}) << 2 << VPos1
        << qint64(100) << qint64(-1);
    QTest::newRow("select all reaches every device known")
        << Sequence({select2, select3, Frames::SelectAllDevices(), vpos, execute}) << 2 << VPos1
        << qint64(100) << qint64(100);
    QTest::newRow("the position goes as sent, bit 0 clear")
        << Sequence({select2, Frames::RowVPos(1, 101)}) << 2 << VPos1 << qint64(100) << qint64(-1);
    QTest::newRow("output 6 by its opcode") << Sequence({select2, Frames::OutputHPos(1, 2, 5)}) << 2
                                            << HPos6 << qint64(0x1005) << qint64(-1);
    // Three arguments share one value: the first with bit 6 set as well (0x0103 becomes 0x0143),
    // the colour from bit 16 and the mask from bit 32. That gives 0xF0FF001F0143, still positive
    // as qint64, so it cannot be mistaken for -1.
    QTest::newRow("properties with colour and mask")
        << Sequence({select2, Frames::DeviceProperties(0x0103, 0x001F, 0xF0FF)}) << 2
        << SplitterModel::Properties
        << qint64(0x0143 | quint64(0x001F) << 16 | quint64(0xF0FF) << 32) << qint64(-1);
    QTest::newRow("a recall forgets what waited")
        << Sequence({select2, vpos, execute, Frames::Recall(3)}) << 2 << VPos1 << qint64(-1)
        << qint64(100);
    // The last execute carries the unknown over to shown and so wipes out the 100 that the first
    // one put there.
    QTest::newRow("a recall to all forgets every device's")
        << Sequence(
               {select2, vpos, execute, Frames::SelectAllDevices(), Frames::Recall(16), execute})
        << 2 << VPos1 << qint64(-1) << qint64(-1);
    QTest::newRow("a store changes nothing")
        << Sequence({select2, vpos, execute, Frames::StoreMemory(1)}) << 2 << VPos1 << qint64(100)
        << qint64(100);
    QTest::newRow("a frame no splitter takes forgets all")
        << Sequence({select2, vpos, execute, QByteArray::fromHex("8f4f")}) << 2 << VPos1
        << qint64(-1) << qint64(-1);
}

void TestSplitterModel::framesAndWhatTheyLeaveKnown()
{
    QFETCH(QByteArrayList, frames);
    QFETCH(int, address);
    QFETCH(int, slot);
    QFETCH(qint64, pending);
    QFETCH(qint64, shown);
    SplitterModel model;
    for (const QByteArray &frame : frames)
        model.take(frame);
    const SplitterModel::Device *device = model.device(address);
    // A device the model does not have also ends up as -1 below, so the rows do not tell it from
    // an unknown value.
    const auto known = [](const std::optional<quint64> &v) { return v ? qint64(*v) : -1; };
    QCOMPARE(device ? known(device->pending.value(slot)) : -1, pending);
    QCOMPARE(device ? known(device->shown.value(slot)) : -1, shown);
}

void TestSplitterModel::slotsOfTheFrames()
{
    // Every value frame a device's layout and properties are sent in has a
    // slot of its own, so that no value can be taken for another.
    QSet<int> seen;
    QList<QByteArray> frames;
    for (int r = 0; r < 4; ++r)
        frames << Frames::RowVPos(r, 0) << Frames::RowVZoom(r, 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            frames << Frames::OutputHPos(r, c, 0) << Frames::OutputHZoom(r, c, 0);
    }
    frames << Frames::DeviceProperties(0, 0, 0);
    // There are 8 row frames, 32 output frames and one for the properties, 41 in all. As no slot
    // may repeat or leave the range, the size check at the end proves that no slot number is left
    // unused.
    for (const QByteArray &frame : frames) {
        const int slot = SplitterModel::SlotOf(frame);
        QVERIFY2(slot >= 0 && slot < SplitterModel::Slots, frame.toHex().constData());
        QVERIFY2(!seen.contains(slot), frame.toHex().constData());
        seen.insert(slot);
    }
    QCOMPARE(seen.size(), SplitterModel::Slots);
    for (const QByteArray &frame : {Frames::SelectDevice(1), Frames::SelectAllDevices(),
                                    Frames::Execute(), Frames::Recall(1), Frames::StoreMemory(1)})
        QCOMPARE(SplitterModel::SlotOf(frame), -1);
}

void TestSplitterModel::splittersThatKnowEverything()
{
    // As the simulated wall keeps them: switched on with every value known,
    // and nobody selected, so that a value frame reaches no one.
    SplitterModel model(SplitterModel::Fresh::Defaults);
    model.take(Frames::RowVPos(1, 100));
    model.take(Frames::SelectDevice(4));
    QCOMPARE(model.devices().size(), size_t(1));
    const SplitterModel::Device *device = model.device(4);
    QVERIFY(device);
    // Still the defaults: the 100 sent before the selection reached nobody.
    QCOMPARE(device->pending, SplitterModel::DefaultValues());
    QVERIFY(device->pending.known.all());
    model.take(Frames::OutputHPos(0, 0, 7));
    // Without an execute only pending moves to 0x1007, and shown keeps its default of 0x1000.
    QCOMPARE(model.device(4)->pending.value(SplitterModel::OutputHPos), quint64(0x1007));
    QCOMPARE(model.device(4)->shown.value(SplitterModel::OutputHPos), quint64(0x1000));
}

QTEST_GUILESS_MAIN(TestSplitterModel)
#include "tst_splittermodel.moc"
