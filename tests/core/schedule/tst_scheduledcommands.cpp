#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/line/frames.h"
#include "core/schedule/schedulegrammar.h"
#include "core/startup/linerecovery.h"
#include "core/startup/programobjects.h"
#include "support/manualcalendarclock.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QTimeZone Berlin(QByteArrayLiteral("Europe/Berlin"));
// Monday 4 January 2027, 10:00 and 18:00 in Berlin.
const QDateTime MondayTen(QDate(2027, 1, 4), QTime(10, 0), Berlin);
const QDateTime MondayEvening(QDate(2027, 1, 4), QTime(18, 0), Berlin);

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program's objects over a recording line with COM1 open, the effects
// and sequences in a temporary directory (the default file's), and a
// schedule runner of the test's own on a calendar it moves, told of a
// person's commands as the program's is.
struct Fixture
{
    QTemporaryDir dir;
    RecordingBackend recording;
    ScriptedBoxes boxes;
    ProgramObjects objects{boxes, recording};
    EffectFiles effects{objects.model, objects.splitter, objects.document, objects.boxes,
                        objects.sourceDirectory};
    ManualCalendarClock clock{MondayTen};
    ScheduleRunner runner{objects.scheduleTarget, clock, Berlin};

    Fixture()
    {
        objects.preferences.setDefaultDirectory(dir.path());
        // The first device, as the main window makes it.
        objects.model.setCurrentWall(*objects.model.createWall());
        objects.commands.setEffectFiles(&effects);
        objects.sequencePlayer.setEffectFiles(&effects);
        objects.commands.setOnOperatorCommand([this] { runner.operatorActed(); });
        objects.link.openSplitterPort(1);
        recording.writes.clear();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void start(const char *rules)
    {
        runner.setRules(ScheduleGrammar::Read(QString::fromLatin1(rules)).rules);
        runner.setEnabled(true);
    }
    bool writeSequence(const char *name, const char *entry)
    {
        Sequence &s = objects.sequence;
        s.setSeconds(QStringLiteral("05"));
        return s.appendEntry(QString::fromLatin1(entry), dir.path())
               && s.save(path(name)) == Sequence::SaveOutcome::Saved && s.clear();
    }
    bool writeEffect(const char *name)
    {
        WallModel model;
        for (int i = 0; i < 2; ++i) {
            Device &wall = *model.createWall();
            model.showOutput(wall, i * 3);
            model.setProperties(wall, quint16(0x0202 * (i + 1)));
        }
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && WriteEffect(f, model.devices());
    }
};

} // namespace

// The schedule's rules carried out through the program's command service:
// the bytes the buttons send, a person's command holding the schedule, and
// the reasons a rule did not run.
class TestScheduledCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(Berlin.isValid(), "no time zone data (tzdata)"); }

    // A sequence rule runs the sequence as "Run" does: its first item, the
    // memory recall "M3", goes out at once; the window's end stops it.
    void sequenceRule()
    {
        Fixture f;
        QVERIFY(f.writeSequence("lobby.seq", " PRc- M3"));
        f.start("Mon-Fri 08:00-18:00 sequence lobby");
        QCOMPARE(f.runner.problem(), QString());
        QCOMPARE(f.recording.all(),
                 Frames::SelectAllDevices() + Frames::Recall(18) + Frames::Execute());
        SequenceRunner &sequence = f.objects.sequencePlayer.runner();
        QVERIFY(sequence.running());
        // Its next round, the item's five seconds counted out: the sequence's own recalls are
        // no person's commands.
        for (int i = 0; i < 6; ++i)
            sequence.tick();
        QCOMPARE(f.recording.all(),
                 (Frames::SelectAllDevices() + Frames::Recall(18) + Frames::Execute()).repeated(2));
        QVERIFY(!f.runner.held());
        f.clock.advanceTo(MondayEvening);
        QVERIFY(!f.objects.sequencePlayer.runner().running());
        QVERIFY(!f.runner.held());
    }

    // An effect rule sends what the Effects page's "Run" of the same file
    // sends, and stops a sequence that would overwrite it.
    void effectRule()
    {
        Fixture button;
        QVERIFY(button.writeEffect("night.mur"));
        QVERIFY(button.objects.commands.runEffect(button.path("night.mur")));
        QVERIFY(!button.recording.all().isEmpty());

        Fixture f;
        QVERIFY(f.writeEffect("night.mur"));
        QVERIFY(f.writeSequence("lobby.seq", " PRc- M3"));
        f.start("Mon-Fri 08:00-18:00 sequence lobby.seq\nMon-Fri 18:00 effect night.mur");
        f.recording.writes.clear();
        f.clock.advanceTo(MondayEvening);
        QCOMPARE(f.runner.problem(), QString());
        QVERIFY(!f.objects.sequencePlayer.runner().running());
        QCOMPARE(f.recording.all(), button.recording.all());
        QCOMPARE(f.objects.document.currentFileName, f.path("night.mur"));
        QVERIFY(f.boxes.asked.isEmpty());
    }

    // A person's command through the service holds the schedule; the line's
    // recovery, which the program does by itself, does not.
    void personHolds_data()
    {
        QTest::addColumn<std::function<void(Fixture &)>>("act");
        QTest::addColumn<bool>("holds");
        using Act = std::function<void(Fixture &)>;
        QTest::newRow("a memory") << Act([](Fixture &f) { f.objects.commands.recallMemory(1); })
                                  << true;
        QTest::newRow("a preset button")
            << Act([](Fixture &f) { f.objects.commands.recallPreset(3); }) << true;
        QTest::newRow("a layout") << Act([](Fixture &f) {
            f.objects.commands.sendFixedLayout(QStringLiteral("3x3 HiRes"));
        }) << true;
        QTest::newRow("Refresh") << Act([](Fixture &f) { f.objects.commands.refresh(); }) << true;
        QTest::newRow("Stop") << Act([](Fixture &f) { f.objects.commands.stopSequence(); }) << true;
        QTest::newRow("an edit of the workspace")
            << Act([](Fixture &f) { f.objects.commands.editorLine().sendSelectDevice(0); }) << true;
        QTest::newRow("the line's recovery") << Act([](Fixture &f) {
            LineRecovery recovery(f.objects.link, f.objects.commands,
                                  f.objects.sequencePlayer.runner());
            emit f.objects.link.portRestored(1);
        }) << false;
        QTest::newRow("a memory stored")
            << Act([](Fixture &f) { f.objects.commands.storeMemory(2); }) << false;
    }
    void personHolds()
    {
        QFETCH(std::function<void(Fixture &)>, act);
        QFETCH(bool, holds);
        Fixture f;
        QVERIFY(f.writeSequence("lobby.seq", " PRc- M3"));
        f.start("Mon-Fri 08:00-18:00 sequence lobby.seq");
        QVERIFY(!f.runner.held());
        act(f);
        QCOMPARE(f.runner.held(), holds);
        const bool running = f.objects.sequencePlayer.runner().running();
        // Held, the window's end stops nothing.
        f.clock.advanceTo(MondayEvening);
        QCOMPARE(f.objects.sequencePlayer.runner().running(), holds && running);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no such file") << "Daily 08:00 sequence gone.seq"
                                      << "line 1: there is no \"gone.seq\" in %1";
        QTest::newRow("a link out of the directory") << "Daily 08:00 effect out.mur"
                                                     << "line 1: \"out.mur\" leads out of %1";
        // The box the Sequence page would show is the reason.
        QTest::newRow("not a sequence") << "Daily 08:00 sequence broken.seq"
                                        << "line 1: Error Reading Seq File";
    }
    // What does not run is said with its line, sends nothing and shows no box.
    void refusals()
    {
        QFETCH(QString, rule);
        QFETCH(QString, problem);
        Fixture f;
        QTemporaryDir elsewhere;
        QVERIFY(Write(elsewhere.filePath(QStringLiteral("out.mur")), "x"));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("out.mur")), f.path("out.mur")));
        QVERIFY(Write(f.path("broken.seq"), QByteArray(70'000, '\x01')));
        f.start(rule.toLatin1().constData());
        QCOMPARE(f.runner.problem(), problem.arg(f.dir.path()));
        QVERIFY(f.recording.all().isEmpty());
        QVERIFY(f.boxes.asked.isEmpty());
    }

    // The program's own schedule objects: read from the file the settings
    // name, off until switched on, and held by a person's command.
    void programObjects()
    {
        RecordingBackend recording;
        ScriptedBoxes boxes;
        ProgramObjects objects(boxes, recording);
        QVERIFY(QDir().mkpath(QFileInfo(objects.scheduleSettings.file()).absolutePath()));
        QVERIFY(Write(objects.scheduleSettings.file(), "Daily 00:00-24:00 effect day.mur\n"));
        objects.startSchedule();
        QCOMPARE(objects.scheduleRunner.rules().size(), 1);
        QVERIFY(!objects.scheduleRunner.enabled());
        objects.commands.recallMemory(1);
        QVERIFY(!objects.scheduleRunner.held());
        objects.scheduleSettings.setEnabled(true);
        QVERIFY(objects.scheduleRunner.enabled());
        QVERIFY(objects.scheduleRunner.problem().contains(QStringLiteral("\"day.mur\"")));
        objects.commands.recallMemory(1);
        QVERIFY(objects.scheduleRunner.held());
        objects.scheduleSettings.setEnabled(false);
        QVERIFY(QFile::remove(objects.scheduleSettings.file()));
    }
};

QTEST_GUILESS_MAIN(TestScheduledCommands)
#include "tst_scheduledcommands.moc"
