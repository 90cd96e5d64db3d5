#include "core/schedule/schedulegrammar.h"
#include "core/schedule/schedulerunner.h"
#include "core/schedule/scheduletarget.h"
#include "core/schedule/systemcalendarclock.h"
#include "support/manualcalendarclock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QTimeZone Berlin(QByteArrayLiteral("Europe/Berlin"));

// A time on Berlin's calendar, "2027-01-04 08:00" (a Monday).
QDateTime Local(const char *text)
{
    const QDateTime local
        = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), Berlin).toUTC();
}

QDateTime Utc(const char *text)
{
    QDateTime t
        = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

QList<ScheduleRule> Rules(const char *text)
{
    const ScheduleGrammar::Reading reading = ScheduleGrammar::Read(QString::fromLatin1(text));
    if (!reading.errors.isEmpty())
        qFatal("%s", qPrintable(reading.errors.first().text));
    return reading.rules;
}

const char *const Week = "Mon-Fri 08:00-18:00 sequence lobby.seq\n"
                         "Mon-Fri 18:00 effect night.mur\n"
                         "Sat 10:00-16:00 sequence saturday.seq\n";

// What the runner asked the program to do, each with the Berlin time it
// was asked at: "Mon 08:00 sequence lobby.seq", "Sat 16:00 stop".
struct RecordingTarget : ScheduleTarget
{
    const ManualCalendarClock &clock;
    QStringList asked;
    QString refusal;

    explicit RecordingTarget(const ManualCalendarClock &c) : clock(c) {}

    QString at() const
    {
        return clock.now().toTimeZone(Berlin).toString(QStringLiteral("ddd HH:mm "));
    }
    QString runSequence(const QString &name) override
    {
        asked << at() + QStringLiteral("sequence ") + name;
        return refusal;
    }
    QString runEffect(const QString &name) override
    {
        asked << at() + QStringLiteral("effect ") + name;
        return refusal;
    }
    void stopSequence() override { asked << at() + QStringLiteral("stop"); }
};

struct Fixture
{
    ManualCalendarClock clock;
    RecordingTarget target{clock};
    ScheduleRunner runner{target, clock, Berlin};

    Fixture(const char *rules, QDateTime start)
    {
        clock.time = start;
        runner.setRules(Rules(rules));
    }
};

} // namespace

// The runner on a calendar the test moves, in Berlin's time zone: what it
// asks the program to do, and when.
class TestScheduleRunner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(Berlin.isValid(), "no time zone data (tzdata)"); }

    // A start inside a window (a restart, a power cut) starts what should
    // be running; outside every rule, nothing.
    void startCatchesUp_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("in the weekday window")
            << Local("2027-01-04 10:00") << QStringList{"Mon 10:00 sequence lobby.seq"};
        QTest::newRow("at its first minute")
            << Local("2027-01-04 08:00") << QStringList{"Mon 08:00 sequence lobby.seq"};
        QTest::newRow("after the night's start")
            << Local("2027-01-04 20:00") << QStringList{"Mon 20:00 effect night.mur"};
        QTest::newRow("the night goes on to the morning")
            << Local("2027-01-05 07:59") << QStringList{"Tue 07:59 effect night.mur"};
        QTest::newRow("Friday's night goes on to Saturday's window")
            << Local("2027-01-09 09:00") << QStringList{"Sat 09:00 effect night.mur"};
        QTest::newRow("on Saturday")
            << Local("2027-01-09 15:59") << QStringList{"Sat 15:59 sequence saturday.seq"};
        QTest::newRow("after Saturday's window") << Local("2027-01-09 16:00") << QStringList{};
        QTest::newRow("on Sunday") << Local("2027-01-10 12:00") << QStringList{};
    }
    void startCatchesUp()
    {
        QFETCH(QDateTime, start);
        Fixture f(Week, start);
        QVERIFY(f.target.asked.isEmpty()); // off until switched on
        f.runner.setEnabled(true);
        QTEST(f.target.asked, "asked");
    }

    // A week of the file's rules, each carried out at its minute.
    void followsTheWeek()
    {
        Fixture f(Week, Local("2027-01-04 07:00"));
        f.runner.setEnabled(true);
        QVERIFY(f.target.asked.isEmpty());
        f.clock.advanceTo(Local("2027-01-11 07:00"));
        QStringList week;
        for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri"})
            week << QString::fromLatin1(day) + QStringLiteral(" 08:00 sequence lobby.seq")
                 << QString::fromLatin1(day) + QStringLiteral(" 18:00 effect night.mur");
        week << "Sat 10:00 sequence saturday.seq"
             << "Sat 16:00 stop";
        QCOMPARE(f.target.asked, week);
    }

    void acrossMidnight_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("started before")
            << Local("2027-01-08 21:00")
            << QStringList{"Fri 22:00 sequence late.seq", "Sat 02:00 stop"};
        QTest::newRow("started after midnight")
            << Local("2027-01-09 01:30")
            << QStringList{"Sat 01:30 sequence late.seq", "Sat 02:00 stop"};
        QTest::newRow("started after the end") << Local("2027-01-09 02:00") << QStringList{};
    }
    void acrossMidnight()
    {
        QFETCH(QDateTime, start);
        Fixture f("Fri 22:00-02:00 sequence late.seq", start);
        f.runner.setEnabled(true);
        f.clock.advanceTo(Local("2027-01-09 12:00"));
        QTEST(f.target.asked, "asked");
    }

    // 28 March 2027: Berlin's clocks go from 02:00 to 03:00. What starts or
    // ends in the hour that does not exist does so at 03:00 (01:00 UTC).
    void springGap()
    {
        Fixture f("Sun 02:30 effect spring.mur\n"
                  "Sun 01:30-02:15 sequence early.seq\n"
                  "Sun 02:45-04:00 sequence late.seq\n",
                  Utc("2027-03-27 12:00"));
        f.runner.setEnabled(true);
        QStringList asked;
        f.target.asked.clear();
        while (f.clock.pending() && f.clock.due() <= Utc("2027-03-28 04:00")) {
            f.clock.advanceTo(f.clock.due());
            for (const QString &a : std::as_const(f.target.asked))
                asked << f.clock.now().toString(QStringLiteral("HH:mm'Z' ")) + a.mid(10);
            f.target.asked.clear();
        }
        // 01:30 CET is 00:30 UTC; 02:15, 02:30 and 02:45 are 03:00 CEST
        // (01:00 UTC), where the last line wins over the effect's; 04:00
        // CEST is 02:00 UTC, when the effect, in force until the next rule
        // starts, comes back.
        QCOMPARE(asked, (QStringList{"00:30Z sequence early.seq", "01:00Z sequence late.seq",
                                     "02:00Z effect spring.mur"}));
    }

    // A start alone in the skipped hour: at 03:00, once. (Last Sunday's is
    // still in force at the start, until Saturday's evening.)
    void springGapStart()
    {
        Fixture f("Sat 20:00 effect evening.mur\nSun 02:30 effect spring.mur",
                  Utc("2027-03-27 12:00"));
        f.runner.setEnabled(true);
        f.clock.advanceTo(Utc("2027-03-28 00:59"));
        QCOMPARE(f.target.asked,
                 (QStringList{"Sat 13:00 effect spring.mur", "Sat 20:00 effect evening.mur"}));
        f.clock.advanceTo(Utc("2027-03-28 01:00"));
        QCOMPARE(f.target.asked.last(), QStringLiteral("Sun 03:00 effect spring.mur"));
        f.clock.advanceTo(Utc("2027-03-29 12:00"));
        QCOMPARE(f.target.asked.size(), 3);
    }

    // 31 October 2027: 03:00 CEST becomes 02:00 CET, and 02:00..02:59 come
    // twice. A rule of that hour runs once, the first time.
    void autumnRepeat()
    {
        Fixture f("Sun 02:30 effect autumn.mur\n"
                  "Sun 02:10-02:40 sequence twice.seq\n",
                  Utc("2027-10-30 12:00"));
        f.runner.setEnabled(true);
        f.target.asked.clear();
        QStringList asked;
        while (f.clock.pending() && f.clock.due() <= Utc("2027-10-31 06:00")) {
            f.clock.advanceTo(f.clock.due());
            for (const QString &a : std::as_const(f.target.asked))
                asked << f.clock.now().toString(QStringLiteral("HH:mm'Z' ")) + a.mid(10);
            f.target.asked.clear();
        }
        // 02:10 CEST is 00:10 UTC, 02:40 CEST 00:40 UTC; the effect at 02:30
        // CEST starts under the later window, which wins until it ends, and
        // then holds until the next rule starts, a week on. The second
        // 02:10 and 02:30 (01:10 and 01:30 UTC) start nothing.
        QCOMPARE(asked, (QStringList{"00:10Z sequence twice.seq", "00:40Z effect autumn.mur"}));
        f.clock.advanceTo(Utc("2027-10-31 06:00"));
        QVERIFY(f.target.asked.isEmpty());
    }

    // Overlapping rules: the later line wins while both are in force, and
    // the window says over which.
    void overlapLaterLineWins_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("atNoon");
        QTest::newRow("the lunch after the lobby")
            << "Mon-Fri 08:00-18:00 sequence lobby.seq\nWed 12:00-13:00 effect lunch.mur"
            << QStringList{"Wed 08:00 sequence lobby.seq", "Wed 12:00 effect lunch.mur",
                           "Wed 13:00 sequence lobby.seq", "Wed 18:00 stop"}
            << "Now: effect lunch.mur (line 2, Wed 12:00-13:00), over line 1.";
        QTest::newRow("the lobby after the lunch")
            << "Wed 12:00-13:00 effect lunch.mur\nMon-Fri 08:00-18:00 sequence lobby.seq"
            << QStringList{"Wed 08:00 sequence lobby.seq", "Wed 18:00 stop"}
            << "Now: sequence lobby.seq (line 2, Mon-Fri 08:00-18:00), over line 1.";
    }
    void overlapLaterLineWins()
    {
        QFETCH(QString, rules);
        Fixture f("", Local("2027-01-06 07:00"));
        f.runner.setRules(Rules(rules.toLatin1().constData()));
        f.runner.setEnabled(true);
        f.clock.advanceTo(Local("2027-01-06 12:30"));
        QTEST(f.runner.statusLines().first(), "atNoon");
        f.clock.advanceTo(Local("2027-01-06 20:00"));
        QTEST(f.target.asked, "asked");
    }

    // A person's command during a window holds the schedule until the next
    // rule starts: the end of the lunch does not bring the lobby back, nor
    // does the window's end stop what the person ran.
    void operatorHolds()
    {
        Fixture f("Mon-Fri 08:00-18:00 sequence lobby.seq\nWed 12:00-13:00 effect lunch.mur",
                  Local("2027-01-06 12:00"));
        f.runner.setEnabled(true);
        QCOMPARE(f.target.asked, QStringList{"Wed 12:00 effect lunch.mur"});
        f.clock.advanceTo(Local("2027-01-06 12:20"));
        QSignalSpy changed(&f.runner, &ScheduleRunner::changed);
        f.runner.operatorActed();
        QVERIFY(f.runner.held());
        QCOMPARE(changed.size(), 1);
        QVERIFY(f.runner.statusLines().contains(
            QStringLiteral("Held since an operator's command at Wed 12:20, until Thu 08:00.")));
        f.clock.advanceTo(Local("2027-01-07 07:59"));
        QCOMPARE(f.target.asked.size(), 1);
        QVERIFY(f.runner.held());
        f.clock.advanceTo(Local("2027-01-07 08:00"));
        QVERIFY(!f.runner.held());
        QCOMPARE(f.target.asked.last(), QStringLiteral("Thu 08:00 sequence lobby.seq"));
        QVERIFY(!f.runner.statusLines().join(QLatin1Char('\n')).contains(QStringLiteral("Held")));
    }

    // The rule that starts takes over even when it is what ran before the
    // person acted: what runs now is the person's.
    void holdEndsWithTheSameRule()
    {
        Fixture f("Daily 06:00 effect morning.mur", Local("2027-01-04 07:00"));
        f.runner.setEnabled(true);
        f.runner.operatorActed();
        f.clock.advanceTo(Local("2027-01-06 07:00"));
        QCOMPARE(f.target.asked,
                 (QStringList{"Mon 07:00 effect morning.mur", "Tue 06:00 effect morning.mur"}));
    }

    // Switched off, nothing is carried out and nothing holds; switched on
    // again, what should run now runs, whatever held it before.
    void switchedOffAndOn()
    {
        Fixture f(Week, Local("2027-01-04 10:00"));
        f.runner.operatorActed();
        QVERIFY(!f.runner.held());
        QCOMPARE(f.runner.statusLines(), QStringList{"The schedule is off."});
        f.runner.setEnabled(true);
        f.runner.operatorActed();
        QVERIFY(f.runner.held());
        f.runner.setEnabled(false);
        f.clock.advanceTo(Local("2027-01-04 20:00"));
        QCOMPARE(f.target.asked, QStringList{"Mon 10:00 sequence lobby.seq"});
        f.runner.setEnabled(true);
        QVERIFY(!f.runner.held());
        QCOMPARE(f.target.asked.last(), QStringLiteral("Mon 20:00 effect night.mur"));
    }

    // New rules take effect at once; a rule that goes on unchanged is not
    // started again.
    void newRules()
    {
        Fixture f(Week, Local("2027-01-04 10:00"));
        f.runner.setEnabled(true);
        f.runner.setRules(Rules("# the lobby on its own\nMon-Fri 08:00-18:00 sequence lobby.seq"));
        QCOMPARE(f.target.asked, QStringList{"Mon 10:00 sequence lobby.seq"});
        f.runner.setRules(Rules("Mon-Fri 08:00-17:00 effect early.mur"));
        QCOMPARE(f.target.asked.last(), QStringLiteral("Mon 10:00 effect early.mur"));
        f.runner.setRules({});
        QCOMPARE(f.target.asked.size(), 2); // an effect stays on the wall
        QCOMPARE(f.runner.statusLines(),
                 (QStringList{"Now: nothing is scheduled.", "Next: no change within a week."}));
    }

    // A window every day without a gap is one run, not one a day.
    void abuttingWindowsGoOn()
    {
        Fixture f("Daily 00:00-24:00 sequence always.seq", Local("2027-01-04 10:00"));
        f.runner.setEnabled(true);
        f.clock.advanceTo(Local("2027-01-20 10:00"));
        QCOMPARE(f.target.asked, QStringList{"Mon 10:00 sequence always.seq"});
    }

    // What runs now and next, in the window's words.
    void statusSaysNowAndNext()
    {
        Fixture f(Week, Local("2027-01-08 17:00"));
        f.runner.setEnabled(true);
        QCOMPARE(f.runner.statusLines(),
                 (QStringList{"Now: sequence lobby.seq (line 1, Mon-Fri 08:00-18:00).",
                              "Next: Fri 18:00, effect night.mur (line 2)."}));
        f.clock.advanceTo(Local("2027-01-09 15:00"));
        QCOMPARE(f.runner.statusLines(),
                 (QStringList{"Now: sequence saturday.seq (line 3, Sat 10:00-16:00).",
                              "Next: Sat 16:00, nothing is scheduled."}));
    }

    // What could not run is said with its line, and not tried again until
    // the next change.
    void refusalIsReported()
    {
        Fixture f(Week, Local("2027-01-04 10:00"));
        f.target.refusal = QStringLiteral("there is no \"lobby.seq\" in /shows");
        f.runner.setEnabled(true);
        QCOMPARE(f.runner.problem(), QStringLiteral("line 1: there is no \"lobby.seq\" in /shows"));
        QCOMPARE(f.runner.statusLines().last(),
                 QStringLiteral("Not run: line 1: there is no \"lobby.seq\" in /shows"));
        f.clock.advanceTo(Local("2027-01-04 17:59"));
        QCOMPARE(f.target.asked.size(), 1);
        f.target.refusal.clear();
        f.clock.advanceTo(Local("2027-01-04 18:00"));
        QCOMPARE(f.target.asked.last(), QStringLiteral("Mon 18:00 effect night.mur"));
        QCOMPARE(f.runner.problem(), QString());
    }

    // The system's clock calls the last wake-up asked for once it is due.
    void systemClock()
    {
        SystemCalendarClock clock;
        QCOMPARE(clock.now().timeSpec(), Qt::UTC);
        int first = 0;
        int second = 0;
        clock.wakeAt(clock.now().addSecs(-1), [&] { ++first; });
        clock.wakeAt(clock.now().addSecs(-1), [&] { ++second; });
        QTRY_COMPARE(second, 1);
        QCOMPARE(first, 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduleRunner)
#include "tst_schedulerunner.moc"
