/*
 * Runs the whole start-up against a temporary directory and checks where it leaves the program:
 * which page is asked for, whether a sequence runs or is held, how many devices there are, what
 * was sent and the state of the line. Each row writes a settings file and the files it may name,
 * then calls run once and looks at the result without waiting. A smaller table checks how a
 * default file's kind is told from its name.
 */
#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/startup/portchoice.h"
#include "core/startup/programobjects.h"
#include "core/startup/startup.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The start-up over a set of state objects of its own, a recording line and
// a directory that holds the settings file and the default files.
struct Starting
{
    QTemporaryDir dir;
    RecordingBackend backend;
    ScriptedBoxes boxes;
    ProgramObjects objects{boxes, backend};
    EffectFiles effects{objects.model, objects.splitter, objects.document, objects.boxes,
                        objects.sourceDirectory};
    PortChoice ports{objects.preferences, objects.link};
    // Comes last because it takes references to the members above, which are constructed in the
    // order declared.
    StartUp startUp{objects.preferences,
                    objects.link,
                    ports,
                    objects.sequence,
                    objects.sequencePlayer.runner(),
                    effects,
                    objects.boxes};

    // As the main window's first steps leave them: one device, 001.
    Starting()
    {
        objects.model.monitorWidth = 32;
        objects.model.monitorHeight = 24;
        objects.model.setCurrentWall(*objects.model.createWall());
        objects.sequencePlayer.setEffectFiles(&effects);
    }

    // The checks return from this helper only, which is why it is void: a failure is recorded, but
    // run() still goes on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // An effect of two fresh devices.
    void writeEffect(const QString &name) const
    {
        // A separate model, so that the one under test keeps its single device. A count of 2 after
        // the start-up then proves the effect was loaded, and 1 that it was not.
        WallModel model;
        model.createWall();
        model.createWall();
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(WriteEffect(f, model.devices()));
    }
    // Anything at all reached the line, waits for it or never went.
    bool sentAnything() const
    {
        // Looks beyond the record because a line that is closed or offline writes nothing: what
        // was meant for it shows up only in the link's own counts.
        return !backend.all().isEmpty() || objects.link.backlogBytes() > 0
               || objects.link.unsentBytes() > 0;
    }
};

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void kindOf_data();
    void kindOf();
    void run_data();
    void run();
};

void TestStartUp::kindOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<StartUp::DefaultFile>("kind");
    using K = StartUp::DefaultFile;
    QTest::newRow("effect") << "/shows/SHOW.MUR" << K::Effect;
    QTest::newRow("effect, lower case") << "/shows/show.mur" << K::Effect;
    QTest::newRow("effect, mixed case") << "/shows/Show.Mur" << K::Effect;
    QTest::newRow("sequence") << "/shows/LOOP.SEQ" << K::Sequence;
    QTest::newRow("sequence, lower case") << "/shows/loop.seq" << K::Sequence;
    // The name field's mask, stored instead of a name, ends in ".seq".
    QTest::newRow("the mask") << "/shows/*.mur;*.seq" << K::Sequence;
    // Only what follows the last dot decides, so .MUR in the middle of a name does not make it an
    // effect.
    QTest::newRow("the last extension counts") << "/shows/SHOW.MUR.BAK" << K::Nothing;
    QTest::newRow("companion file") << "/shows/LOOP.SE1" << K::Nothing;
    QTest::newRow("no extension") << "/shows/SHOW" << K::Nothing;
    // The extension is sought in the file name, not in the whole path, or this directory would
    // turn SHOW into an effect.
    QTest::newRow("a dot in the directory only") << "/shows.mur/SHOW" << K::Nothing;
    QTest::newRow("other extension") << "/shows/NOTES.TXT" << K::Nothing;
    QTest::newRow("empty") << "" << K::Nothing;
}

void TestStartUp::kindOf()
{
    QFETCH(QString, path);
    QTEST(StartUp::kindOf(path), "kind");
}

void TestStartUp::run_data()
{
    // The settings file with `@` for the directory; empty for none at all.
    QTest::addColumn<QByteArray>("setup");
    // The files in the directory: effects end in .MUR, the rest are a
    // sequence's two files.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("com1Fails");
    QTest::addColumn<bool>("setUpPage");
    QTest::addColumn<bool>("sequencePage");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<Link::State>("line");
    // Empty means the boxes are not checked, not that none may appear.
    QTest::addColumn<QString>("firstBox");

    const QStringList sequence{"LOOP.SEQ", "LOOP.SE1"};
    using S = Link::State;
    // With no settings there is no port to open, so LOOP.SEQ is left alone though it is there.
    QTest::newRow("no settings file")
        << QByteArray() << sequence << false << true << false << false << false << 1 << false
        << S::Closed << "Setup file not present!";
    // The second line gives the port counted from 0, so 0 is COM1; -1 in a later row means none.
    // The last two lines are the file's name and its directory.
    QTest::newRow("effect on COM1")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n@\r\n") << QStringList{"SHOW.MUR"} << false
        << false << false << false << false << 2 << true << S::Open << "";
    // The case differs from the file on disk, so the file has to be found even where the file
    // system tells the two apart.
    QTest::newRow("effect named in another case")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nSHOW.mur\r\n@\r\n") << QStringList{"SHOW.MUR"} << false
        << false << false << false << false << 2 << true << S::Open << "";
    // The effect is loaded without a line, and its frames count as sent because they wait in the
    // link. The set-up page is asked for since no port is open.
    QTest::newRow("effect without a port")
        << QByteArray("14\r\n-1\r\n0\r\n0\r\nSHOW.MUR\r\n@\r\n") << QStringList{"SHOW.MUR"} << false
        << true << false << false << false << 2 << true << S::Closed << "";
    QTest::newRow("effect that is not there")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n@\r\n") << QStringList{"SHOW.MUR"} << false
        << false << false << false << false << 1 << false << S::Open << "";
    QTest::newRow("sequence on COM1")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n@\r\n") << sequence << false << false
        << true << true << false << 1 << true << S::Open << "";
    // Both files are needed: with LOOP.SE1 gone, neither the page nor the runner is started,
    // though COM1 opens.
    QTest::newRow("sequence without its companion")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n@\r\n") << QStringList{"LOOP.SEQ"} << false
        << false << false << false << false << 1 << false << S::Open << "";
    // Running and held are both true: the sequence has started but waits for the port. Both pages
    // are asked for, and the line is Offline rather than Closed because the port chosen in the
    // settings is kept and tried again.
    QTest::newRow("sequence while COM1 is away")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n@\r\n") << sequence << true << true << true
        << true << true << 1 << true << S::Offline << "";
    // The mask counts as a sequence by its ending, but no file has that name, so nothing starts.
    QTest::newRow("the mask as the name")
        << QByteArray("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n@\r\n") << sequence << false << false
        << false << false << false << 1 << false << S::Open << "";
    // LOOP.SE1 does exist here; it is passed over for its extension alone.
    QTest::newRow("other kind of file")
        << QByteArray("14\r\n0\r\n0\r\n0\r\nLOOP.SE1\r\n@\r\n") << sequence << false << false
        << false << false << false << 1 << false << S::Open << "";
    // The reading stops before the port line: no port, nothing started.
    QTest::newRow("settings that stop early")
        << QByteArray("x\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n@\r\n") << sequence << false << true << false
        << false << false << 1 << false << S::Closed << "";
}

void TestStartUp::run()
{
    QFETCH(QByteArray, setup);
    QFETCH(QStringList, files);
    QFETCH(bool, com1Fails);
    QFETCH(QString, firstBox);
    Starting s;
    QVERIFY(s.dir.isValid());
    for (const QString &name : files) {
        // These endings are compared with case, so a row has to list its files in capitals: a name
        // in .mur would get the companion's text instead of an effect.
        if (name.endsWith(QLatin1String(".MUR")))
            s.writeEffect(name);
        else if (name.endsWith(QLatin1String(".SEQ")))
            s.write(name, "00:05 -  PRc- M3\r\n00:03 -  PR0- 1x1\r\n");
        else
            s.write(name, "x\\ PRc- M3\r\nx\\ PR0- 1x1\r\n");
    }
    // An empty setup writes no file, so run() below is given a path where nothing exists.
    if (!setup.isEmpty())
        s.write(QStringLiteral("setup"), setup.replace('@', s.dir.path().toLocal8Bit()));
    // Must come before run(), which opens the port itself.
    if (com1Fails)
        s.backend.failing = {1};
    // Both spies are in place before run(), as the signals come while it is working.
    QSignalSpy setUpPage(&s.startUp, &StartUp::setUpPageWanted);
    QSignalSpy sequencePage(&s.startUp, &StartUp::sequencePageWanted);
    // The sequence runs only once its page is in front, or a page change
    // would stop it.
    bool runningWhenShown = false;
    // Samples the runner at the moment the signal arrives, since after run() it would be too late
    // to tell which came first. In rows that never ask for the page, it stays false.
    connect(&s.startUp, &StartUp::sequencePageWanted, this,
            [&] { runningWhenShown = s.objects.sequencePlayer.runner().running(); });

    s.startUp.run(s.dir.filePath(QStringLiteral("setup")));

    QTEST(!setUpPage.isEmpty(), "setUpPage");
    QVERIFY(setUpPage.size() <= 1);
    QTEST(!sequencePage.isEmpty(), "sequencePage");
    QVERIFY(!runningWhenShown);
    QTEST(s.objects.sequencePlayer.runner().running(), "running");
    QTEST(s.objects.sequencePlayer.runner().held(), "held");
    QTEST(s.objects.model.count(), "devices");
    QTEST(s.sentAnything(), "sent");
    QTEST(s.objects.link.state(), "line");
    if (!firstBox.isEmpty()) {
        QVERIFY(!s.boxes.texts().isEmpty());
        QCOMPARE(s.boxes.texts().first(), firstBox);
    }
    // Once the settings are read, a port that fails goes back to the open one.
    s.backend.failing = {1, 4};
    // Port 4 can't open, so the choice must fall back to currentPort. If it stayed at 4, the
    // start-up would have left the port choice in its settings-reading state, where a failing port
    // is kept.
    s.objects.preferences.setSplitterPort(4);
    QCOMPARE(s.objects.preferences.splitterPort(), int(s.objects.link.currentPort));
}

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
