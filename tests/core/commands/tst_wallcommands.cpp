/*
 * Carries out wall commands over a recorded line and compares the bytes written with the frames
 * expected. A row of the main table holds its command as a function on a Fixture, so one table
 * serves two tests: with the line enabled the bytes must match, with it muted there must be none.
 * Each run builds its own Fixture, so bytes, devices and sequence items do not pass from one row
 * to the next. Frames for a refresh or an effect are rebuilt from a model by RefreshFrames instead
 * of being spelled out. The remaining tests cover refused captions, files that do not load, and a
 * sequence stopped and resumed on a clock moved by hand.
 */
#include "core/commands/wallcommands.h"
#include "core/effects/document.h"
#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/files/sourcedirectory.h"
#include "core/line/frames.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequenceplayer.h"
#include "core/wall/wallmodel.h"
#include "support/manualclock.h"
#include "support/recordedline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The command service over a recording line, with the objects it drives:
// a workspace of two fresh devices, an effect loader, and a sequence played
// on a clock the test moves. Files lie in a temporary directory.
struct Fixture : RecordedLine
{
    QTemporaryDir dir;
    WallModel model;
    Document document;
    SourceDirectory directory;
    Sequence sequence{boxes, directory};
    ManualClock clock;
    EffectFiles effects{model, splitter, document, boxes, directory};
    // Made before the player, which recalls through it.
    WallCommands commands{splitter, model, sequence, player};
    // Members are built in the order they are declared, so commands is given player before player
    // exists. Nothing may reach the player through commands until this line is done, and swapping
    // the two would only turn the problem round.
    SequencePlayer player{sequence, commands, document, boxes, &clock};

    // Tests compare all bytes recorded since construction, so set-up that wrote to the line would
    // break them, beginning with those that expect nothing.
    Fixture()
    {
        // A directly run effect goes through commands and a sequence through player, so both are
        // given the same loader, which fills the one model here.
        commands.setEffectFiles(&effects);
        player.setEffectFiles(&effects);
        model.setCurrentWall(*model.createWall());
        model.createWall();
        link.openSplitterPort(1);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray hex() const { return backend.all().toHex(' '); }
};

// An effect unlike the fixture's workspace: three devices, a few screens in
// use, values of their own.
void FillEffect(WallModel &model)
{
    // The values depend on i alone, so a second call on another empty model gives the same effect;
    // the file and the expected frames rely on that. Device 1, for example, shows outputs 1 and
    // 14, has properties 0x0202 and wash colour 0x003E, and has its row 1 at 41 and output 1 at
    // 101.
    for (int i = 0; i < 3; ++i) {
        Device &wall = *model.createWall();
        model.showOutput(wall, i);
        model.showOutput(wall, 15 - i);
        model.setProperties(wall, quint16(0x0101 * (i + 1)));
        model.setWashColor(wall, quint16(0x001F << i));
        wall.rows[1].verticalPosition = quint16(40 + i);
        wall.output(i).horizontalPosition = quint16(100 + i);
    }
}

bool WriteEffectFile(const QString &path)
{
    WallModel model;
    FillEffect(model);
    QFile f(path);
    // If the file does not open, nothing is written and the result is false. The destructor of f
    // closes the file, so a caller can load it once this returns.
    return f.open(QIODevice::WriteOnly) && WriteEffect(f, model.devices());
}

// The full refresh of `model`, frame by frame from the single-frame
// encoders: each device's select, row values, outputs in row order and
// properties, then select all and execute.
QByteArray RefreshFrames(const WallModel &model)
{
    QByteArray bytes;
    for (const auto &wall : model.devices()) {
        // The select takes the device's own address, not its place in the list.
        bytes += Frames::SelectDevice(wall->address);
        for (int row = 0; row < 4; ++row) {
            bytes += Frames::RowVPos(row, wall->rows[std::size_t(row)].verticalPosition);
            bytes += Frames::RowVZoom(row, wall->rows[std::size_t(row)].verticalZoom);
        }
        for (int n = 0; n < 16; ++n) {
            // Outputs count through the rows four at a time: n = 6 is row 1, column 2.
            const Monitor &m = wall->output(n);
            bytes += Frames::OutputHPos(n / 4, n % 4, m.horizontalPosition);
            bytes += Frames::OutputHZoom(n / 4, n % 4, m.horizontalZoom);
        }
        bytes += Frames::DeviceProperties(wall->properties, wall->washColor,
                                          Frames::OutputMask(*wall));
    }
    // These two frames go once, after the last device, and not once per device.
    return bytes + Frames::SelectAllDevices() + Frames::Execute();
}

// A sequence of one preset item, saved as `path`.
bool SavePresetSequence(Fixture &f, const QString &path, const char *entry)
{
    // Gives the item its time, 00:05, and so has to come before the save.
    f.sequence.setSeconds(QStringLiteral("05"));
    // The steps stop at the first failure. Clearing at the end leaves no item in memory, so a
    // later run by file name can only play what it loaded.
    return f.sequence.appendEntry(QString::fromLatin1(entry), f.dir.path())
           && f.sequence.save(path) == Sequence::SaveOutcome::Saved && f.sequence.clear();
}

} // namespace

using Command = std::function<void(Fixture &)>;
// QTest columns and QFETCH carry values of these types by their metatype. The macro has to stand
// outside any namespace, which is why Command is not declared in the unnamed one above.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(WallCommands::SequenceStart)

class TestWallCommands : public QObject
{
    Q_OBJECT
private slots:
    void commandsWriteTheirFrames_data();
    void commandsWriteTheirFrames();
    // The expected column goes unused here, but the checks inside the rows' functions still run: a
    // muted layout must still return true, a muted effect must still load its three devices, and a
    // muted sequence must still report Running.
    void mutedCommandsWriteNothing_data() { commandsWriteTheirFrames_data(); }
    void mutedCommandsWriteNothing();
    void aLayoutByAnUnknownCaptionWritesNothing();
    void anEffectThatDoesNotLoadWritesNothing();
    void theSequenceRunsAndStops();
    void aSequenceThatCannotRunSaysWhy_data();
    void aSequenceThatCannotRunSaysWhy();
};

// The functions are only stored here and run later on the test's own Fixture. A QVERIFY inside one
// leaves that function, not the test around it.
void TestWallCommands::commandsWriteTheirFrames_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("expected");
    // fromHex skips the blanks, so they can separate the frames for the reader.
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };

    // Built-in presets count from 1 and the frame's middle byte from 0: preset 1 goes as 00,
    // preset 8 as 07.
    QTest::newRow("built-in preset 1")
        << Command([](Fixture &f) { f.commands.recallBuiltInPreset(1); })
        << hex("8646 830043 8141");
    QTest::newRow("built-in preset 8")
        << Command([](Fixture &f) { f.commands.recallBuiltInPreset(8); })
        << hex("8646 830743 8141");
    // A recall value goes out unchanged, 5 as 05, with no 1 taken off.
    QTest::newRow("a button's recall value")
        << Command([](Fixture &f) { f.commands.recallPreset(5); }) << hex("8646 830543 8141");
    // Memories are recalled from 0x10 up: memory 1 is 10, memory 3 is 12 and memory 8 is 17.
    QTest::newRow("memory 1") << Command([](Fixture &f) { f.commands.recallMemory(1); })
                              << hex("8646 831043 8141");
    QTest::newRow("memory 3") << Command([](Fixture &f) { f.commands.recallMemory(3); })
                              << hex("8646 831243 8141");
    QTest::newRow("memory 8") << Command([](Fixture &f) { f.commands.recallMemory(8); })
                              << hex("8646 831743 8141");
    // A store has no execute frame.
    QTest::newRow("store memory 4 on device 2")
        << Command([](Fixture &f) { f.commands.storeMemory(4, 1); }) << hex("870147 890349");
    // The device argument counts from 0, so 255 is device 256 and fills the address byte as ff.
    QTest::newRow("store memory 8 on device 256")
        << Command([](Fixture &f) { f.commands.storeMemory(8, 255); }) << hex("87ff47 890749");
    // Without a device the store selects all. Its number has no 0x10 added, unlike a recall:
    // memory 1 is stored as 00 but recalled as 10.
    QTest::newRow("store memory 1 on all")
        << Command([](Fixture &f) { f.commands.storeMemory(1); }) << hex("8646 890049");
    QTest::newRow("store memory 8 on all")
        << Command([](Fixture &f) { f.commands.storeMemory(8); }) << hex("8646 890749");
    // A fixed layout addresses devices 0 to 3 although the fixture's model has only two. The 3x3
    // half takes two devices, with 2e and 3e, and the 1x1 half sends 00 to both of its own.
    QTest::newRow("layout 3x3+1x1") << Command([](Fixture &f) {
        QVERIFY(f.commands.sendFixedLayout(QStringLiteral("3x3+1x1")));
    }) << hex("870047 832e43 870147 833e43 870247 830043 870347 830043 8646 8141");
    QTest::newRow("layout 3x3 HiRes") << Command([](Fixture &f) {
        QVERIFY(f.commands.sendFixedLayout(QStringLiteral("3x3 HiRes")));
    }) << hex("870047 832e43 870147 833e43 870247 832e43 870347 833e43 8646 8141");
    QTest::newRow("layout 1x1+3x3") << Command([](Fixture &f) {
        QVERIFY(f.commands.sendFixedLayout(QStringLiteral("1x1+3x3")));
    }) << hex("870047 830043 870147 830043 870247 832e43 870347 833e43 8646 8141");

    // Has to match the workspace the Fixture constructor makes: two devices with their initial
    // values.
    WallModel fresh;
    fresh.createWall();
    fresh.createWall();
    QTest::newRow("refresh") << Command([](Fixture &f) { f.commands.refresh(); })
                             << RefreshFrames(fresh);

    // A load tells the splitters of each device, then the whole effect goes.
    WallModel effect;
    FillEffect(effect);
    // The count goes from 2 to 3, not to 5, because loading replaces the workspace's devices
    // instead of adding to them.
    QTest::newRow("run an effect") << Command([](Fixture &f) {
        const QString file = f.path("show.mur");
        QVERIFY(WriteEffectFile(file));
        QVERIFY(f.commands.runEffect(file));
        QCOMPARE(f.model.count(), 3);
    })
                                   << Frames::SelectDevice(0) + Frames::SelectDevice(1)
                                          + Frames::SelectDevice(2) + RefreshFrames(effect);

    // The sequence's first item is carried out as it starts, through the
    // same recall as the buttons'.
    QTest::newRow("run a sequence file") << Command([](Fixture &f) {
        const QString file = f.path("show.seq");
        QVERIFY(SavePresetSequence(f, file, " PR7- 2x2 Center"));
        QCOMPARE(f.commands.runSequence(file), WallCommands::SequenceStart::Running);
    }) << hex("8646 830743 8141");
    // No file is named, so the item in memory is played. The character after PR picks the recall
    // value: c gives 12, the same as memory 3.
    QTest::newRow("run the sequence loaded") << Command([](Fixture &f) {
        f.sequence.appendEntry(QStringLiteral(" PRc- M3"), f.dir.path());
        QCOMPARE(f.commands.runSequence(), WallCommands::SequenceStart::Running);
    }) << hex("8646 831243 8141");
}

void TestWallCommands::commandsWriteTheirFrames()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, expected);
    Fixture f;
    command(f);
    QCOMPARE(f.hex(), expected.toHex(' '));
    // Each frame is one write.
    for (const QByteArray &write : f.backend.writes)
        QVERIFY2(write.size() <= 8, write.toHex(' ').constData());
    // A command that succeeds does not put a question or message to the operator.
    QVERIFY(f.boxes.asked.isEmpty());
}

void TestWallCommands::mutedCommandsWriteNothing()
{
    QFETCH(Command, command);
    Fixture f;
    // The port stays open, so the silence comes from this switch and not from a missing port.
    f.link.serialEnabled = false;
    command(f);
    QCOMPARE(f.hex(), QByteArray());
}

void TestWallCommands::aLayoutByAnUnknownCaptionWritesNothing()
{
    Fixture f;
    // The caption has to match exactly: a hyphen in place of the blank in "3x3 HiRes" is enough to
    // be refused.
    QVERIFY(!f.commands.sendFixedLayout(QStringLiteral("3x3-HiRes")));
    QVERIFY(!f.commands.sendFixedLayout(QString()));
    QCOMPARE(f.hex(), QByteArray());
}

void TestWallCommands::anEffectThatDoesNotLoadWritesNothing()
{
    Fixture f;
    // A directory with an effect's name exists but cannot be read as a file, which makes this a
    // different failure from the missing file below.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.mur")));
    QVERIFY(!f.commands.runEffect(f.path("folder.mur")));
    QVERIFY(!f.commands.runEffect(f.path("missing.mur")));
    QCOMPARE(f.hex(), QByteArray());
    // The workspace stays as it was, and the operator is told each time.
    QCOMPARE(f.model.count(), 2);
    QCOMPARE(f.boxes.asked.size(), 2);
}

// Follows one player through start, stop and resume by counting writes. A recall is three frames,
// so the total goes from 6 after two items to 9 after the resume.
void TestWallCommands::theSequenceRunsAndStops()
{
    Fixture f;
    f.sequence.setSeconds(QStringLiteral("02"));
    f.sequence.appendEntry(QStringLiteral(" PRa- M1"), f.dir.path());
    f.sequence.appendEntry(QStringLiteral(" PR4- 4x4"), f.dir.path());
    QCOMPARE(f.commands.runSequence(), WallCommands::SequenceStart::Running);
    QVERIFY(f.player.runner().running());
    // 00:02 stays for three ticks; the next item goes on the third.
    f.clock.advance(3000);
    QCOMPARE(f.hex(), QByteArray("86 46 83 10 43 81 41 86 46 83 04 43 81 41"));
    f.commands.stopSequence();
    QVERIFY(!f.player.runner().running());
    // Far longer than an item's time: a timer left running after the stop would add writes here.
    f.clock.advance(60000);
    QCOMPARE(f.backend.writes.size(), 6);
    // "Go" carries out the item it stopped on at once, and runs on from it.
    f.commands.resumeSequence();
    QVERIFY(f.player.runner().running());
    QCOMPARE(f.backend.writes.size(), 9);
    // The last seven bytes take 20 characters: 14 digits and 6 blanks between them.
    QCOMPARE(f.hex().mid(f.hex().size() - 20), QByteArray("86 46 83 04 43 81 41"));
}

void TestWallCommands::aSequenceThatCannotRunSaysWhy_data()
{
    QTest::addColumn<Command>("prepare");
    QTest::addColumn<QString>("file");
    QTest::addColumn<WallCommands::SequenceStart>("outcome");
    QTest::newRow("no item") << Command([](Fixture &) {}) << QString()
                             << WallCommands::SequenceStart::Empty;
    QTest::newRow("no such file") << Command([](Fixture &) {}) << QStringLiteral("missing.seq")
                                  << WallCommands::SequenceStart::NotLoaded;
    // The file loads but holds no items, so the outcome is Empty and not NotLoaded.
    QTest::newRow("an empty file") << Command([](Fixture &f) {
        QVERIFY(f.sequence.save(f.path("empty.seq")) == Sequence::SaveOutcome::Saved);
    }) << QStringLiteral("empty.seq")
                                   << WallCommands::SequenceStart::Empty;
}

void TestWallCommands::aSequenceThatCannotRunSaysWhy()
{
    QFETCH(Command, prepare);
    QFETCH(QString, file);
    QFETCH(WallCommands::SequenceStart, outcome);
    Fixture f;
    prepare(f);
    f.boxes.asked.clear();
    // A row without a file passes its string on as it is, to run the sequence in memory; joining
    // it to dir would name the directory instead.
    QCOMPARE(f.commands.runSequence(file.isEmpty() ? file : f.dir.filePath(file)), outcome);
    QVERIFY(!f.player.runner().running());
    QCOMPARE(f.hex(), QByteArray());
}

// Runs with a core application and no GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestWallCommands)
#include "tst_wallcommands.moc"
