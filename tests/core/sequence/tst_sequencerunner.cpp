/*
 * Runs a SequenceRunner on a clock moved by hand and checks what it carries out, when, and which
 * titles it shows. Fixture joins a real Sequence and the runner to FakeHost, which records presets
 * and effects with the time, and to boxes that keep their messages. The tests add items, start the
 * run, advance the clock and compare the record. The timing they share is that an item stays one
 * second longer than its written time, because the countdown is shown down to 00: "00:02" lasts 3
 * s.
 */
#include "core/files/sourcedirectory.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequencerunner.h"
#include "support/manualclock.h"
#include "support/scriptedboxes.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

// The rest of the program as the runner sees it, recording what it was told.
struct FakeHost : SequenceHost
{
    QString title;
    QString fileName = QStringLiteral("untitled.mur");
    QStringList titles;
    // The time is taken on entry, before duringEffect can move the clock, so it tells when the
    // item was begun and not when it was finished.
    struct Done
    {
        qint64 at;
        QString what; // "recall N" or the effect's path
    };
    QList<Done> done;
    // Set by Fixture; both recording methods read it, so it must be there before a run starts.
    ManualClock *clock = nullptr;
    // Stands in for what happens while an effect loads. Left empty, loading takes no time.
    std::function<void()> duringEffect;

    void recallPreset(quint8 recall) override
    {
        done.append({clock->now(), QStringLiteral("recall %1").arg(recall)});
    }
    void runEffect(const QString &path) override
    {
        done.append({clock->now(), path});
        // Called after the entry is recorded, so the hook can tell from done.size() which effect
        // is loading.
        if (duringEffect)
            duringEffect();
    }
    void setTitle(const QString &t) override
    {
        title = t;
        titles << t;
    }
    QString titleFileName() const override { return fileName; }
};

struct Fixture
{
    // The order of these members matters: the sequence takes the boxes and the directory, and the
    // runner takes the sequence, the host, the clock and the boxes. Each is declared before its
    // user, so it is built earlier and destroyed later.
    ManualClock clock;
    ScriptedBoxes boxes;
    SourceDirectory here;
    Sequence sequence{boxes, here};
    FakeHost host;
    SequenceRunner runner{sequence, host, clock, boxes};
    Fixture() { host.clock = &clock; }

    void add(const QString &time, const QString &entry)
    {
        // The companion is the path that runEffect() is later given, while the text is what the
        // countdown and the title come from.
        addLine(time + QStringLiteral(" - ") + entry, QStringLiteral("C:\\walls\\") + entry);
    }
    void addLine(const QString &text, const QString &companion)
    {
        QVERIFY(sequence.insertItem(sequence.count(), {text, companion}));
    }
    QStringList order() const
    {
        QStringList out;
        // Cuts off the nine characters of "C:\walls\", so this works for effects only; "recall 18"
        // would come out empty.
        for (const auto &d : host.done)
            out << d.what.mid(9);
        return out;
    }
};

class TestSequenceRunner : public QObject
{
    Q_OBJECT
private slots:
    void runCountsDownAndLoops();
    void goStartsAtTheSelectedItem();
    void presetItems_data();
    void presetItems();
    void titles_data();
    void titles();
    void stopRestoresTitle();
    void emptySequenceDoesNothing();
    void badTimesAreReportedOnceAndSkipped();
    void noItemWithATimeStops();
    void slowItemStartsItsCountdownAfterwards();
    void dayLongRunKeepsTime();
    void runLocksTheSequence();
    void heldWhileTheLineIsAway();
    void operatorChoicesDuringARun();
};

void TestSequenceRunner::runCountsDownAndLoops()
{
    Fixture f;
    f.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    f.add(QStringLiteral("00:02"), QStringLiteral("B.MUR"));
    f.runner.start();
    QVERIFY(f.runner.running());
    // The first item is carried out inside start(), at time 0, without waiting for a tick.
    QCOMPARE(f.host.done.size(), 1);
    QCOMPARE(f.host.done[0].what, QStringLiteral("C:\\walls\\A.MUR"));
    QCOMPARE(f.host.done[0].at, 0);

    f.clock.advanceTo(6000);
    const QStringList aTitles{"05", "04", "03", "02", "01", "00"};
    // Six titles for six ticks: neither start() nor the change to B sets one of its own.
    QCOMPARE(f.host.titles.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.host.titles[i], QStringLiteral("Korvan Panomura - A.MUR - 00:") + aTitles[i]);
    // B on the tick that showed 00:00, six seconds after the start.
    QCOMPARE(f.host.done.size(), 2);
    QCOMPARE(f.host.done[1].what, QStringLiteral("C:\\walls\\B.MUR"));
    QCOMPARE(f.host.done[1].at, 6000);
    QCOMPARE(f.sequence.selected(), 1);

    // B stays for its three ticks, then A again.
    f.clock.advanceTo(8999);
    // B began at 6000 and "00:02" takes three ticks, so one millisecond before 9000 it must still
    // be there.
    QCOMPARE(f.host.done.size(), 2);
    f.clock.advanceTo(9000);
    QCOMPARE(f.host.done.size(), 3);
    QCOMPARE(f.host.done[2].what, QStringLiteral("C:\\walls\\A.MUR"));
    QCOMPARE(f.sequence.selected(), 0);
}

void TestSequenceRunner::goStartsAtTheSelectedItem()
{
    Fixture f;
    for (const char *name : {"ONE.MUR", "TWO.MUR", "THREE.MUR"})
        f.add(QStringLiteral("00:02"), QString::fromLatin1(name));
    f.sequence.select(1);
    f.runner.resume();
    // With 3 s each, TWO comes at 0, THREE at 3000 and ONE, after the wrap, at 6000.
    f.clock.advanceTo(6000);
    QCOMPARE(f.order(), QStringList({"TWO.MUR", "THREE.MUR", "ONE.MUR"}));
}

void TestSequenceRunner::presetItems_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("sent");
    QTest::newRow("M3") << " PRc- M3"
                        << "recall 18";
    QTest::newRow("2x2 centre") << " PR7- 2x2 Center"
                                << "recall 7";
    QTest::newRow("1x1") << " PR0- 1x1"
                         << "recall 0";
    QTest::newRow("M8") << " PRh- M8"
                        << "recall 23";
    QTest::newRow("unknown code sends nothing") << " PRz- M9"
                                                << "";
}

void TestSequenceRunner::presetItems()
{
    QFETCH(QString, entry);
    QFETCH(QString, sent);
    Fixture f;
    f.add(QStringLiteral("00:03"), entry);
    f.runner.start();
    QCOMPARE(f.host.done.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(f.host.done[0].what, sent);
    // An item that sends nothing still keeps its time.
    QVERIFY(f.runner.running());
    // No tick has come yet, so the countdown is still the written 3 plus 1. The first tick brings
    // it to 3, the value that is shown first.
    QCOMPARE(f.runner.countdown(), 4);
}

void TestSequenceRunner::titles_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    // The two blanks after the dash are the separator's and the entry's own.
    QTest::newRow("preset keeps its leading space") << " PR0- 1x1"
                                                    << "Korvan Panomura -  PR0- 1x1 - 01:30";
    QTest::newRow("at most 15 characters") << "AVERYLONGEFFECTNAME.MUR"
                                           << "Korvan Panomura - AVERYLONGEFFECT - 01:30";
}

void TestSequenceRunner::titles()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    Fixture f;
    f.add(QStringLiteral("01:30"), entry);
    f.runner.start();
    // The first tick takes the countdown from 91 to 90, shown as 01:30.
    f.clock.advance(1000);
    QCOMPARE(f.host.title, title);
}

void TestSequenceRunner::stopRestoresTitle()
{
    Fixture f;
    f.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    // The fake does not follow the effects it is told to run, so the name that stop() asks for is
    // set by hand.
    f.host.fileName = QStringLiteral("A.MUR");
    f.runner.start();
    f.clock.advance(2000);
    f.runner.stop();
    QVERIFY(!f.runner.running());
    // Stopping must also disarm the clock; the minute that follows shows that no late tick carries
    // anything out.
    QVERIFY(!f.clock.pending());
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - A.MUR"));
    f.clock.advance(60000);
    QCOMPARE(f.host.done.size(), 1);
    // The selection stays, so "Go" resumes there.
    QCOMPARE(f.sequence.selected(), 0);
}

void TestSequenceRunner::emptySequenceDoesNothing()
{
    Fixture f;
    f.runner.start();
    f.runner.resume();
    QVERIFY(!f.runner.running());
    QVERIFY(!f.clock.pending());
    // Not even the plain title is set, since no run began that would have to restore it.
    QVERIFY(f.host.titles.isEmpty());
}

void TestSequenceRunner::badTimesAreReportedOnceAndSkipped()
{
    Fixture f;
    f.add(QStringLiteral("00:02"), QStringLiteral("A.MUR"));
    f.addLine(QStringLiteral("xx:yy - B.MUR"), QStringLiteral("C:\\walls\\B.MUR"));
    f.add(QStringLiteral("00:02"), QStringLiteral("C.MUR"));
    f.runner.start();
    f.clock.advanceTo(12000);
    // The skipped item takes no time: A and C alternate every 3 s, at 0, 3000, 6000, 9000 and
    // 12000. The run passes B twice by then, but one box is all that may appear.
    QCOMPARE(f.order(), QStringList({"A.MUR", "C.MUR", "A.MUR", "C.MUR", "A.MUR"}));
    QCOMPARE(f.boxes.texts(),
             QStringList{QStringLiteral("The sequence item \"xx:yy - B.MUR\" has"
                                        " no valid waiting time; it is skipped.")});
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Warning);
    QVERIFY(f.runner.running());
}

void TestSequenceRunner::noItemWithATimeStops()
{
    Fixture f;
    f.addLine(QStringLiteral("garbage"), QString());
    f.addLine(QStringLiteral("ab:cd - X.MUR"), QString());
    f.runner.start();
    // Skipping has to end after one round without a usable time, or start() would go round for
    // ever. Both items are reported, and the sequence is unlocked again.
    QVERIFY(!f.runner.running());
    QVERIFY(f.host.done.isEmpty());
    QCOMPARE(f.boxes.asked.size(), 2);
    QVERIFY(!f.sequence.locked());
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - untitled.mur"));
}

void TestSequenceRunner::slowItemStartsItsCountdownAfterwards()
{
    Fixture f;
    f.add(QStringLiteral("00:02"), QStringLiteral("A.MUR"));
    f.add(QStringLiteral("00:02"), QStringLiteral("B.MUR"));
    f.runner.start();
    // Loading B shows a box that the operator leaves open for 10 s; no tick
    // may carry out anything meanwhile.
    f.host.duringEffect = [&] {
        // Acts on B alone, the second effect; when A is loaded again the size is 3 and the hook
        // returns at once.
        if (f.host.done.size() != 2)
            return;
        // Moves the clock from inside the runner's own tick, as the event loop of an open box
        // would, so the ticks due meanwhile reach a runner that is still busy.
        f.clock.advance(10000);
        QCOMPARE(f.host.done.size(), 2);
    };
    f.clock.advanceTo(3000);
    QCOMPARE(f.host.done.size(), 2);
    // 3000 at B's start plus the 10000 spent in the box.
    QCOMPARE(f.clock.time, 13000);
    // B's countdown runs from the end of its load: A again 3 s later, not
    // in a burst of the ticks that fell due while the box was open.
    f.clock.advanceTo(15999);
    QCOMPARE(f.host.done.size(), 2);
    f.clock.advanceTo(16000);
    QCOMPARE(f.host.done.size(), 3);
    QCOMPARE(f.host.done[2].at, 16000);
}

void TestSequenceRunner::dayLongRunKeepsTime()
{
    Fixture f;
    // 00:07, 00:13 and 01:00 stay 8, 14 and 61 s: 83 s a round.
    f.add(QStringLiteral("00:07"), QStringLiteral("A.MUR"));
    f.add(QStringLiteral("00:13"), QStringLiteral(" PRa- M1"));
    f.add(QStringLiteral("01:00"), QStringLiteral("C.MUR"));
    // Every wake-up comes 0..40 ms late and every load takes 25 ms, which
    // a clock re-armed from the last tick would pile up into minutes.
    QRandomGenerator random(20261222);
    // The seed is fixed, so the same delays come in each run and a failure can be repeated.
    f.clock.lateness = [&] { return qint64(random.bounded(41)); };
    // Adds to the time directly instead of calling advance(), so no tick fires during the load.
    f.host.duringEffect = [&] { f.clock.time += 25; };
    f.runner.start();
    const qint64 day = 24LL * 3600 * 1000;
    f.clock.advanceTo(day);

    const qint64 stays[3] = {8000, 14000, 61000};
    qint64 due = 0;
    qint64 worst = 0;
    for (int i = 0; i < f.host.done.size(); ++i) {
        // due adds up the nominal stays from 0 and takes nothing from the recorded times, so
        // lateness that carried over from one item to the next would show as a growing gap.
        worst = std::max(worst, f.host.done[i].at - due);
        QVERIFY2(f.host.done[i].at >= due, qPrintable(QString::number(i)));
        due += stays[i % 3];
    }
    // A wake-up may be 40 ms late, which leaves 10 ms to spare. The 25 ms of a load must not add
    // up, in contrast to the long box above, which moves the whole schedule.
    QVERIFY2(worst <= 50, qPrintable(QStringLiteral("worst %1 ms").arg(worst)));
    // Every change due within the day happened, and no other.
    const qint64 expected = (day / 83000) * 3
                            + (day % 83000 >= 22000  ? 3
                               : day % 83000 >= 8000 ? 2
                                                     : 1);
    // A day holds 1040 rounds of 83 s and 80 s more, in which all three items come due: 3123
    // changes. The count also catches a run that ended early, which the loop would let pass.
    QCOMPARE(qint64(f.host.done.size()), expected);
}

void TestSequenceRunner::heldWhileTheLineIsAway()
{
    Fixture f;
    f.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    f.add(QStringLiteral("00:02"), QStringLiteral("B.MUR"));
    f.runner.start();
    // Half of A's six seconds are gone here; release() must not go on from the remaining three.
    f.clock.advanceTo(3000);
    f.runner.hold();
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - A.MUR - offline"));
    // An hour away: nothing counts, nothing is carried out.
    f.clock.advanceTo(3'603'000);
    QCOMPARE(f.order(), QStringList{"A.MUR"});
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - A.MUR - offline"));
    QVERIFY(f.runner.running());

    // Back: A again, with its whole time from now, then B.
    f.runner.release();
    QVERIFY(!f.runner.held());
    QCOMPARE(f.order(), (QStringList{"A.MUR", "A.MUR"}));
    QCOMPARE(f.host.done.last().at, 3'603'000);
    // A full six seconds are needed again, so B may come at the last millisecond and not before.
    f.clock.advance(5999);
    QCOMPARE(f.host.done.size(), 2);
    f.clock.advance(1);
    QCOMPARE(f.order(), (QStringList{"A.MUR", "A.MUR", "B.MUR"}));

    // A stopped run is not started by the line's return.
    f.runner.hold();
    // Stopping while held must also drop the hold's claim to go on, or release() would carry out
    // an item again.
    f.runner.stop();
    f.runner.release();
    QVERIFY(!f.runner.running());
    QCOMPARE(f.host.done.size(), 3);
}

void TestSequenceRunner::runLocksTheSequence()
{
    Fixture f;
    f.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    f.add(QStringLiteral("00:05"), QStringLiteral("B.MUR"));
    // Made before start(), or the first of the two signals would be missed.
    QSignalSpy locks(&f.sequence, &Sequence::lockedChanged);
    f.runner.start();
    QVERIFY(f.sequence.locked());
    // The changes are refused by their return value, and the count below shows that nothing was
    // altered all the same.
    QVERIFY(!f.sequence.appendEntry(QStringLiteral("C.MUR"), QStringLiteral("/w")));
    QVERIFY(!f.sequence.removeSelected());
    QVERIFY(!f.sequence.clear());
    QCOMPARE(f.sequence.count(), 2);
    // "Go" during the run keeps it locked; only "Stop" opens it again.
    f.sequence.select(1);
    f.runner.resume();
    QVERIFY(f.sequence.locked());
    f.runner.stop();
    QVERIFY(!f.sequence.locked());
    // The second resume() must not report a lock that is already in place, so there is one signal
    // for the start and one for the stop.
    QCOMPARE(locks.size(), 2);
    QCOMPARE(locks[0].at(0).toBool(), true);
    QCOMPARE(locks[1].at(0).toBool(), false);
}

void TestSequenceRunner::operatorChoicesDuringARun()
{
    Fixture f;
    for (const char *name : {"ONE.MUR", "TWO.MUR", "THREE.MUR"})
        f.add(QStringLiteral("00:02"), QString::fromLatin1(name));
    f.runner.start();
    f.clock.advanceTo(1000);
    // The operator picks TWO and gives it 5 seconds: ONE's countdown goes
    // on, the run carries on after TWO, and TWO waits its new time the next
    // time it comes.
    f.sequence.select(1);
    // Unlike adding and removing, changing the time of an item is allowed while the run holds the
    // lock.
    f.sequence.setSeconds(QStringLiteral("05"));
    QCOMPARE(f.sequence.item(1), QStringLiteral("00:05 - TWO.MUR"));
    f.clock.advanceTo(2999);
    QCOMPARE(f.order(), QStringList{"ONE.MUR"});
    f.clock.advanceTo(15000);
    // ONE ends at 3000 and the run goes on behind the selected TWO, with THREE. When TWO comes at
    // 9000 it stays 5 + 1 seconds, so THREE follows at 15000.
    QCOMPARE(f.order(), QStringList({"ONE.MUR", "THREE.MUR", "ONE.MUR", "TWO.MUR", "THREE.MUR"}));
    const qint64 at[] = {0, 3000, 6000, 9000, 15000};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f.host.done[i].at, at[i]);
}

// The tests need no window, so a main without the GUI is enough. The moc file is included because
// the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestSequenceRunner)
#include "tst_sequencerunner.moc"
