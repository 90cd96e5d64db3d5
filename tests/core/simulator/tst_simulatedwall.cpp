/*
 * Feeds frames, and bytes that form none, to a SimulatedWall and checks what its splitters hold.
 * Each splitter has two sets of settings: a value frame changes pending on the selected splitters,
 * and an execute brings pending into shown on those selected at that moment. Storing a memory
 * takes shown, while recalling a memory or preset fills pending, so a recall needs an execute
 * before it is seen. Selecting a device puts its splitter on the line. Counters keep the frames
 * taken apart from bytes not understood and bytes sent at the wrong rate.
 */
#include "core/line/frames.h"
#include "core/simulator/simulatedwall.h"

#include <QSignalSpy>
#include <QTest>

// The simulated splitters fed byte sequences as the line carries them.
class TestSimulatedWall : public QObject
{
    Q_OBJECT
private slots:
    void valuesTakeEffectAtExecute_data();
    void valuesTakeEffectAtExecute();
    void executeGoesToTheSplittersSelected();
    void pendingValuesWaitAcrossSelections();
    void memoriesStoreWhatIsShown();
    void presetsByTheirLayouts_data();
    void presetsByTheirLayouts();
    void presetsFollowTheInputsLines();
    void piecesMakeNoDifference();
    void bytesTheSplittersCannotTakeChangeNothing_data();
    void bytesTheSplittersCannotTakeChangeNothing();
};

namespace {

constexpr qint32 Splitters = 9600;

// One field of the settings by name, for the tables.
int Field(const SplitterSettings &s, const QString &name)
{
    // The last character is a hexadecimal index: "vpos2" is row 2 and "hposf" output 15. For names
    // without an index the number means nothing, but they return before it is used.
    const int n = name.right(1).toInt(nullptr, 16);
    if (name == QLatin1String("properties"))
        return s.properties;
    if (name == QLatin1String("wash"))
        return s.washColour;
    if (name == QLatin1String("mask"))
        return s.outputMask;
    if (name.startsWith(QLatin1String("vpos")))
        return s.rows[std::size_t(n)].vpos;
    if (name.startsWith(QLatin1String("vzoom")))
        return s.rows[std::size_t(n)].vzoom;
    if (name.startsWith(QLatin1String("hpos")))
        return s.outputs[std::size_t(n)].hpos;
    if (name.startsWith(QLatin1String("hzoom")))
        return s.outputs[std::size_t(n)].hzoom;
    // No row of the table expects -1, so a mistyped field name fails instead of passing.
    return -1;
}

} // namespace

// value is what pending holds after the frame and shown after the execute; before is what a
// splitter starts with, such as 0x8000 for a zoom and 0 for a position.
void TestSimulatedWall::valuesTakeEffectAtExecute_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("before");
    QTest::newRow("properties") << Frames::DeviceProperties(0x0109, 0x07E0, 0xF0FF) << "properties"
                                << 0x0149 << 0;
    QTest::newRow("wash colour") << Frames::DeviceProperties(0, 0x07E0, 0xFFFF) << "wash" << 0x07E0
                                 << 0xF800;
    QTest::newRow("output mask") << Frames::DeviceProperties(0, 0xF800, 0xFF7F) << "mask" << 0xFF7F
                                 << 0xFFFF;
    // The lowest bit of a vertical position is dropped: 279 is 0x117 and becomes 0x116, which is
    // 278.
    QTest::newRow("row 2 VPos, odd") << Frames::RowVPos(2, 279) << "vpos2" << 278 << 0;
    QTest::newRow("row 1 VZoom") << Frames::RowVZoom(1, 0x4000) << "vzoom1" << 0x4000 << 0x8000;
    // Output 6 is row 1, column 2: opcode 0xA9 numbers it column first.
    QTest::newRow("output 6 HPos") << Frames::OutputHPos(1, 2, 341) << "hpos6" << 341 << 0;
    // The index is row times 4 plus column: 3 x 4 + 3 = 15, the f in the field's name, and in the
    // next row 3 x 4 + 0 = 12, the c.
    QTest::newRow("output 15 HPos 511") << Frames::OutputHPos(3, 3, 511) << "hposf" << 511 << 0;
    QTest::newRow("output 12 HZoom")
        << Frames::OutputHZoom(3, 0, 0x2AAA) << "hzoomc" << 0x2AAA << 0x8000;
    // A byte out of its range still goes in: a wrong picture shows it.
    QTest::newRow("HPos below 0x1000")
        << QByteArray::fromHex("a0 00 0f 60") << "hpos0" << 0xFF00 << 0;
}

void TestSimulatedWall::valuesTakeEffectAtExecute()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, before);
    SimulatedWall wall;
    QSignalSpy shown(&wall, &SimulatedWall::splitterShown);
    wall.receive(Frames::SelectDevice(1) + frame, Splitters);
    const SplitterState *s = wall.splitter(1);
    QVERIFY(s);
    QCOMPARE(Field(s->pending, field), value);
    QCOMPARE(Field(s->shown, field), before);
    QVERIFY(s->hasPending());
    // Waiting values are not announced; the signal comes with the execute, once, and carries the
    // splitter's address.
    QCOMPARE(shown.count(), 0);
    wall.receive(Frames::Execute(), Splitters);
    QCOMPARE(Field(s->shown, field), value);
    QVERIFY(!s->hasPending());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 1);
    // Only the selected splitter is on the line.
    QCOMPARE(wall.splitters().size(), std::size_t(1));
}

void TestSimulatedWall::executeGoesToTheSplittersSelected()
{
    SimulatedWall wall;
    // Selecting 2 takes the selection away from 0, so the one execute reaches 2 alone and the
    // 0x4000 of splitter 0 goes on waiting.
    wall.receive(Frames::SelectDevice(0) + Frames::RowVZoom(0, 0x4000) + Frames::SelectDevice(2)
                     + Frames::RowVZoom(0, 0x2000) + Frames::Execute(),
                 Splitters);
    QCOMPARE(wall.splitter(2)->shown.rows[0].vzoom, quint16(0x2000));
    // Device 001 was not selected at the execute.
    QCOMPARE(wall.splitter(0)->shown.rows[0].vzoom, quint16(0x8000));
    QCOMPARE(wall.splitter(0)->pending.rows[0].vzoom, quint16(0x4000));
    QVERIFY(!wall.splitter(1));
    // The value is not sent again; an execute with splitter 0 among those selected is enough to
    // show it.
    wall.receive(Frames::SelectAllDevices() + Frames::Execute(), Splitters);
    QCOMPARE(wall.splitter(0)->shown.rows[0].vzoom, quint16(0x4000));
    // Select all and a value frame: every splitter on the line takes it.
    wall.receive(Frames::SelectAllDevices() + Frames::DeviceProperties(0x0010, 0xF800, 0xFFFF)
                     + Frames::Execute(),
                 Splitters);
    QVERIFY(wall.splitter(0)->shown.freeze());
    QVERIFY(wall.splitter(2)->shown.freeze());
    QVERIFY(wall.allSelected());
}

// A full refresh selects each device in turn and executes once at the end.
void TestSimulatedWall::pendingValuesWaitAcrossSelections()
{
    SimulatedWall wall;
    QByteArray refresh;
    for (int a = 0; a < 3; ++a) {
        refresh += Frames::SelectDevice(qint16(a));
        // Each device gets a position of its own, 100, 101 or 102, so a value that landed on the
        // wrong splitter would be noticed.
        refresh += Frames::OutputHPos(0, 1, quint16(100 + a));
        refresh += Frames::DeviceProperties(quint16(a), 0xF800, 0xFFFF);
    }
    wall.receive(refresh, Splitters);
    for (int a = 0; a < 3; ++a)
        QCOMPARE(wall.splitter(a)->shown.outputs[1].hpos, quint16(0));
    wall.receive(Frames::SelectAllDevices() + Frames::Execute(), Splitters);
    for (int a = 0; a < 3; ++a) {
        QCOMPARE(wall.splitter(a)->shown.outputs[1].hpos, quint16(100 + a));
        // The column count is one more than the number passed as properties: 0, 1 and 2 give 1, 2
        // and 3.
        QCOMPARE(wall.splitter(a)->shown.columns(), a + 1);
    }
}

void TestSimulatedWall::memoriesStoreWhatIsShown()
{
    SimulatedWall wall;
    wall.receive(Frames::SelectDevice(0) + Frames::RowVPos(0, 100) + Frames::Execute()
                     + Frames::RowVPos(0, 200),
                 Splitters);
    // Stored with a value still waiting: the memory keeps what is shown.
    wall.receive(Frames::StoreMemory(2), Splitters);
    const SplitterState *s = wall.splitter(0);
    QVERIFY(s->memories[2].has_value());
    QCOMPARE(s->memories[2]->rows[0].vpos, quint16(100));
    QVERIFY(!s->memories[0].has_value());
    // The first execute shows the 200 that was waiting, and 300 then replaces it, so 100 is left
    // in the memory only.
    wall.receive(Frames::Execute() + Frames::RowVPos(0, 300) + Frames::Execute(), Splitters);
    QCOMPARE(s->shown.rows[0].vpos, quint16(300));

    // "M3" recalls 18 into what waits; the execute shows it.
    wall.receive(Frames::SelectAllDevices() + Frames::Recall(18), Splitters);
    // Memories are recalled from 16 on: 18 - 16 = 2, the index that StoreMemory(2) filled.
    QCOMPARE(s->pending.rows[0].vpos, quint16(100));
    QCOMPARE(s->shown.rows[0].vpos, quint16(300));
    QCOMPARE(s->lastRecall, 18);
    wall.receive(Frames::Execute(), Splitters);
    QCOMPARE(s->shown.rows[0].vpos, quint16(100));

    // An empty memory recalls nothing, and says so.
    wall.receive(Frames::Recall(16) + Frames::Execute(), Splitters);
    QCOMPARE(s->shown.rows[0].vpos, quint16(100));
    QCOMPARE(s->note, QStringLiteral("memory 1 is empty"));
    // A number that is no preset or memory changes nothing either.
    wall.receive(Frames::Recall(46) + Frames::Execute(), Splitters);
    QCOMPARE(s->shown.rows[0].vpos, quint16(100));
    QCOMPARE(s->note, QStringLiteral("recall 46 is no preset or memory"));

    // Each splitter keeps its own memories: "Download to all devices".
    wall.receive(Frames::SelectDevice(1) + Frames::RowVPos(0, 50) + Frames::Execute()
                     + Frames::SelectAllDevices() + Frames::StoreMemory(7),
                 Splitters);
    // One store frame gives two results: splitter 1 was selected alone for its 50, so splitter 0
    // still shows 100 when both store.
    QCOMPARE(wall.splitter(0)->memories[7]->rows[0].vpos, quint16(100));
    QCOMPARE(wall.splitter(1)->memories[7]->rows[0].vpos, quint16(50));
}

// output counts from zero although the row names count from one: "output 6" is index 5, which is
// row 1 and column 1.
void TestSimulatedWall::presetsByTheirLayouts_data()
{
    QTest::addColumn<int>("recall");
    QTest::addColumn<int>("output");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<bool>("wash");
    const double third = 1.0 / 3;
    // Comes to about 0.3333: 0x2AAA is 10922, and a zoom of 0x8000, or 32768, is the whole
    // picture.
    const double sixth = 0x2AAA / 32768.0;
    // Crops in fractions of the picture: x, y, width, height.
    QTest::newRow("1x1, output 16: the whole picture") << 0 << 15 << QRectF(0, 0, 1, 1) << false;
    QTest::newRow("4x4, output 6") << 4 << 5 << QRectF(0.25, 0.25, 0.25, 0.25) << false;
    QTest::newRow("4x4, output 16") << 4 << 15 << QRectF(0.75, 0.75, 0.25, 0.25) << false;
    QTest::newRow("2x2 hi res, output 4") << 1 << 3 << QRectF(0.5, 0, 0.5, 0.5) << false;
    // Four pictures: the lower right quarter shows the top left of its own.
    QTest::newRow("2x2 hi res, output 11") << 1 << 10 << QRectF(0, 0, 0.5, 0.5) << false;
    QTest::newRow("4x3, output 9") << 5 << 8 << QRectF(0, 372 / 558.0, 0.25, sixth) << false;
    QTest::newRow("4x3, bottom row whole") << 5 << 13 << QRectF(0, 0, 1, 1) << false;
    // Index 7 is column 3, and at a third of the picture per column 3 x 1/3 = 1, so the crop
    // begins one whole picture width along.
    QTest::newRow("3x3 roll, right column")
        << 3 << 7 << QRectF(1, 186 / 558.0, sixth, sixth) << false;
    QTest::newRow("3x3 + 3x1, tall right column")
        << 6 << 11 << QRectF(0, 372 / 558.0, 1, sixth) << false;
    QTest::newRow("3x3 colour, centre")
        << 2 << 5 << QRectF(170 / 512.0, third, sixth, sixth) << false;
    QTest::newRow("3x3 colour, right column red") << 2 << 3 << QRectF(0, 0, 1, sixth) << true;
    QTest::newRow("3x3 colour, bottom row red") << 2 << 12 << QRectF(0, 0, 1, 1) << true;
    // The middle four outputs share one picture: index 6, at row 1 and column 2, is its upper
    // right quarter.
    QTest::newRow("2x2 centre, output 7") << 7 << 6 << QRectF(0.5, 0, 0.5, 0.5) << false;
    QTest::newRow("2x2 centre, output 11") << 7 << 10 << QRectF(0.5, 0.5, 0.5, 0.5) << false;
    QTest::newRow("2x2 centre, corner whole") << 7 << 0 << QRectF(0, 0, 1, 1) << false;
}

void TestSimulatedWall::presetsByTheirLayouts()
{
    QFETCH(int, recall);
    QFETCH(int, output);
    QFETCH(QRectF, crop);
    QFETCH(bool, wash);
    SimulatedWall wall;
    // Interpolation and the RGB input are kept; columns are the preset's.
    wall.receive(Frames::SelectDevice(0) + Frames::DeviceProperties(0x0024, 0xF800, 0xFFFF)
                     + Frames::Execute() + Frames::SelectAllDevices()
                     + Frames::Recall(quint8(recall)) + Frames::Execute(),
                 Splitters);
    const SplitterSettings &s = wall.splitter(0)->shown;
    const QRectF got = s.crop(output, wall.verticalLines());
    // 0.002 lets through a position cut to a whole step, 1/512 = 0.00195, or an odd line lowered
    // by one, 1/558 = 0.0018, yet is far too narrow to take a quarter for a third.
    auto near = [](double a, double b) { return std::abs(a - b) < 0.002; };
    QVERIFY2(near(got.x(), crop.x()) && near(got.y(), crop.y()) && near(got.width(), crop.width())
                 && near(got.height(), crop.height()),
             qPrintable(CropText(got) + QStringLiteral(" expected ") + CropText(crop)));
    QCOMPARE(s.showsWash(output), wash);
    // The properties sent before the recall stand for a single column, so the 4 has to come from
    // the preset.
    QCOMPARE(s.columns(), 4);
    QVERIFY(s.interpolation());
    QVERIFY(s.rgbInput());
    QCOMPARE(s.roll(), recall == 3);
    if (wash)
        QCOMPARE(s.washColour, quint16(0x001F));
}

void TestSimulatedWall::presetsFollowTheInputsLines()
{
    SimulatedWall wall;
    // Has to come before the recall, because the preset works out its positions from the line
    // count: 4x4 puts row 2 at 470 x 2 / 4 = 235.
    wall.setVerticalLines(470);
    wall.receive(Frames::SelectDevice(0) + Frames::Recall(4) + Frames::Execute(), Splitters);
    QCOMPARE(wall.splitter(0)->shown.rows[2].vpos, quint16(235));
    QCOMPARE(wall.splitter(0)->shown.crop(8, 470).y(), 0.5);
}

void TestSimulatedWall::piecesMakeNoDifference()
{
    // Recall(1) is preset 1 and not the memory just stored, which would be recall 17, so the
    // comparisons below cover a memory and a preset.
    QByteArray bytes = Frames::SelectDevice(3) + Frames::OutputHZoom(2, 1, 0x4000)
                       + Frames::DeviceProperties(0x0181, 0x1234, 0x0FF0) + Frames::Execute()
                       + Frames::StoreMemory(1) + Frames::Recall(1) + Frames::Execute();
    SimulatedWall whole;
    whole.receive(bytes, Splitters);
    // A frame cut at any byte has to be kept across separate calls of receive until the rest of it
    // comes.
    SimulatedWall bytewise;
    for (char c : bytes)
        bytewise.receive(QByteArray(1, c), Splitters);
    const SplitterState *a = whole.splitter(3);
    const SplitterState *b = bytewise.splitter(3);
    QVERIFY(a && b);
    QVERIFY(a->shown == b->shown);
    QVERIFY(a->memories[1] == b->memories[1]);
    // Row 2, column 1 is output 2 x 4 + 1 = 9. The memory was stored before the preset was
    // recalled, so it has the zoom sent in the frame.
    QCOMPARE(a->memories[1]->outputs[9].hzoom, quint16(0x4000));
    QCOMPARE(whole.counts().frames, qint64(7));
    QCOMPARE(bytewise.counts(), whole.counts());
}

// unknown and unheard both count bytes, not frames: the two frames of the first row make 4 + 2 =
// 6.
void TestSimulatedWall::bytesTheSplittersCannotTakeChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("baud");
    QTest::addColumn<qint64>("unknown");
    QTest::addColumn<qint64>("unheard");
    const QByteArray frames = Frames::RowVZoom(0, 0x1000) + Frames::Execute();
    // The splitters listen at 9600 baud only: at the cubes' rate they are noise.
    QTest::newRow("at 4800 baud") << frames << 4800 << qint64(0) << qint64(6);
    QTest::newRow("bad trailer") << QByteArray::fromHex("94 00 10 55 81 40") << 9600 << qint64(6)
                                 << qint64(0);
    QTest::newRow("stray bytes") << QByteArray::fromHex("00 41 7f") << 9600 << qint64(3)
                                 << qint64(0);
}

void TestSimulatedWall::bytesTheSplittersCannotTakeChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, baud);
    QFETCH(qint64, unknown);
    QFETCH(qint64, unheard);
    SimulatedWall wall;
    wall.receive(Frames::SelectDevice(0), Splitters);
    const SplitterState before = *wall.splitter(0);
    wall.receive(bytes, baud);
    // The counts are compared after the restart, and the frame that follows has to be read from
    // its first byte, whatever came before it.
    wall.restartLine();
    QVERIFY(wall.splitter(0)->shown == before.shown);
    QVERIFY(wall.splitter(0)->pending == before.pending);
    QCOMPARE(wall.counts().unknown, unknown);
    QCOMPARE(wall.counts().unheard, unheard);
    // The next whole frame at 9600 is taken again.
    wall.receive(Frames::RowVZoom(0, 0x1000) + Frames::Execute(), Splitters);
    QCOMPARE(wall.splitter(0)->shown.rows[0].vzoom, quint16(0x1000));
}

QTEST_GUILESS_MAIN(TestSimulatedWall)
#include "tst_simulatedwall.moc"
