/*
 * Tests the schedule window at two levels. The first two tests join a rules file, settings and a
 * runner by signals, as Fixture does, and put a hand-moved calendar and a recording target at the
 * ends, so exact texts and starts can be compared. The last test starts the whole program on real
 * files and opens the window from its button. Time zone data is needed throughout the Fixture
 * tests, so it is checked before any test runs.
 */
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulerunner.h"
#include "core/schedule/schedulesettings.h"
#include "core/schedule/scheduletarget.h"
#include "support/manualcalendarclock.h"
#include "support/programfixture.h"
#include "ui/schedule/schedulewindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed zone, given to both the clock and the runner, keeps weekdays and hours the same whatever
// zone the machine is set to.
const QTimeZone Berlin(QByteArrayLiteral("Europe/Berlin"));

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Notes each request in order instead of carrying it out. Tests compare the whole list, so a
// repeated or unwanted start fails as surely as a missing one.
struct NamesTarget : ScheduleTarget
{
    QStringList asked;
    QString runSequence(const QString &name) override
    {
        asked << QStringLiteral("sequence ") + name;
        return {};
    }
    QString runEffect(const QString &name) override
    {
        asked << QStringLiteral("effect ") + name;
        return {};
    }
    void stopSequence() override { asked << QStringLiteral("stop"); }
};

// The window over the schedule's own objects: a file and settings in a
// temporary directory, a runner on a calendar the test moves.
struct Fixture
{
    QTemporaryDir dir;
    // Members are initialised in the order they are declared, so dir must stay above settings, and
    // target and clock above runner.
    ScheduleSettings settings{dir.filePath(QStringLiteral("panomura.ini"))};
    ScheduleFile file;
    // Wednesday 6 January 2027, 12:30 in Berlin.
    ManualCalendarClock clock{QDateTime(QDate(2027, 1, 6), QTime(12, 30), Berlin)};
    NamesTarget target;
    ScheduleRunner runner{target, clock, Berlin};
    std::unique_ptr<ScheduleWindow> window;

    explicit Fixture(const QByteArray &rules)
    {
        // Connected before setPath() below, so that the first rules read from the file reach the
        // runner. The window comes last, over objects that are already filled.
        QObject::connect(&file, &ScheduleFile::rulesChanged, &runner, &ScheduleRunner::setRules);
        QObject::connect(&settings, &ScheduleSettings::enabledChanged, &runner,
                         &ScheduleRunner::setEnabled);
        // settings.file() is the path of the rules file, not of the ini file given to settings.
        Write(settings.file(), rules);
        file.setPath(settings.file());
        window = std::make_unique<ScheduleWindow>(runner, file, settings);
        window->show();
    }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < window->rulesList()->count(); ++i)
            out << window->rulesList()->item(i)->text();
        return out;
    }
    QString status() const { return window->statusLabel()->text(); }
};

const QByteArray Overlap = "# weekdays\n"
                           "Mon-Fri 08:00-18:00 sequence lobby.seq\n"
                           "Wed 12:00-13:00 effect lunch.mur\n";

} // namespace

// The "Schedule" window shows the rules, marks the bad lines, says what
// runs now and next and over which rule, and switches the schedule.
class TestScheduleWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(Berlin.isValid(), "no time zone data (tzdata)"); }

    void switchesAndShowsNowAndNext()
    {
        Fixture f(Overlap);
        QVERIFY(!f.window->enabledBox()->isChecked());
        QVERIFY(f.status().contains(QStringLiteral("The schedule is off.")));
        QCOMPARE(f.rows(),
                 (QStringList{"  1  # weekdays", "  2  Mon-Fri 08:00-18:00 sequence lobby.seq",
                              "  3  Wed 12:00-13:00 effect lunch.mur"}));

        // Switched on with the keyboard, as by anyone at the screen.
        f.window->enabledBox()->setFocus();
        QTest::keyClick(f.window->enabledBox(), Qt::Key_Space);
        // The box changes the settings, and their signal switches the runner; both ends of that
        // path are checked.
        QVERIFY(f.settings.enabled());
        QVERIFY(f.runner.enabled());
        QCOMPARE(f.target.asked, QStringList{"effect lunch.mur"});
        QCOMPARE(f.rows()[1], QStringLiteral("  2  Mon-Fri 08:00-18:00 sequence lobby.seq"
                                             "    <- in force, line 3 wins"));
        QCOMPARE(f.rows()[2],
                 QStringLiteral("  3  Wed 12:00-13:00 effect lunch.mur    <- runs now"));
        QCOMPARE(f.status(),
                 QStringLiteral("Now: effect lunch.mur (line 3, Wed 12:00-13:00), over line 2.\n"
                                "Next: Wed 13:00, sequence lobby.seq (line 2)."));

        // The calendar moves on: the window follows without a word.
        f.clock.advanceTo(QDateTime(QDate(2027, 1, 6), QTime(13, 0), Berlin));
        // The end of a window is exclusive: at exactly 13:00 the rule for 12:00-13:00 no longer
        // applies.
        QCOMPARE(f.status(),
                 QStringLiteral("Now: sequence lobby.seq (line 2, Mon-Fri 08:00-18:00).\n"
                                "Next: Wed 18:00, nothing is scheduled."));
        QCOMPARE(f.rows()[1], QStringLiteral("  2  Mon-Fri 08:00-18:00 sequence lobby.seq"
                                             "    <- runs now"));

        // A hold lasts until the next start of a window, not the end of the present one. From
        // Wednesday 13:00 that is Thursday 08:00, so the 18:00 end does not lift it.
        f.runner.operatorActed();
        QVERIFY(f.status().contains(
            QStringLiteral("Held since an operator's command at Wed 13:00, until Thu 08:00.")));

        QTest::mouseClick(f.window->enabledBox(), Qt::LeftButton);
        QVERIFY(!f.settings.enabled());
        QVERIFY(!f.runner.enabled());
        QCOMPARE(f.status(), QStringLiteral("The schedule is off."));
    }

    // A file with errors: the bad lines marked with their reasons, the
    // rules in force still the last good ones, and said so.
    void marksBadLines()
    {
        Fixture f(Overlap);
        // Switched on while the good rules are in force, so the effect is already running when the
        // bad file arrives.
        f.settings.setEnabled(true);
        QVERIFY(Write(f.settings.file(), "# weekdays\n"
                                         "Mon-Fri 08:00-18:00 sequence lobby.seq\n"
                                         "Wed 12:00-13:00 effect\n"
                                         "Wed 25:00 effect x.mur\n"));
        QTest::mouseClick(f.window->reloadButton(), Qt::LeftButton);
        // The list shows the file as it now stands, all four lines, while the status and the
        // runner stay with the earlier rules.
        QCOMPARE(f.rows().size(), 4);
        QCOMPARE(f.rows()[2],
                 QStringLiteral("  3  Wed 12:00-13:00 effect    <- not taken: the file's name is "
                                "missing"));
        QVERIFY(f.rows()[3].startsWith(
            QStringLiteral("  4  Wed 25:00 effect x.mur    <- not taken: \"25:00\" is no time")));
        QCOMPARE(f.window->rulesList()->item(2)->foreground().color(), QColor(Qt::red));
        // Not marked "runs now": the lines shown are not the rules in force.
        QVERIFY(!f.rows()[1].contains(QStringLiteral("<-")));
        QVERIFY(f.status().startsWith(
            QStringLiteral("Not taken: line 3, 4. The rules in force are those last read "
                           "without an error.\nNow: effect lunch.mur (line 3")));
        // The two rules of Overlap; its comment line is not a rule.
        QCOMPARE(f.runner.rules().size(), 2);
        // Still a single request: a file that is not taken must not start the running effect
        // again.
        QCOMPARE(f.target.asked, QStringList{"effect lunch.mur"});
    }

    // The whole program: the SetUp page's "Schedule..." opens the window,
    // and a start inside a window, with the schedule on, runs what should
    // be running after the start-up.
    void program()
    {
        QTemporaryDir shows;
        QVERIFY(Write(shows.filePath(QStringLiteral("lobby.seq")), ""));
        {
            // A sequence of one memory recall, saved as the Sequence page does.
            ScriptedBoxes boxes;
            SourceDirectory directory;
            Sequence sequence(boxes, directory);
            sequence.setSeconds(QStringLiteral("05"));
            QVERIFY(sequence.appendEntry(QStringLiteral(" PRc- M3"), shows.path()));
            QCOMPARE(sequence.save(shows.filePath(QStringLiteral("lobby.seq"))),
                     Sequence::SaveOutcome::Saved);
        }
        const QString ini = RemoteSettings::defaultIniFile();
        QVERIFY(QDir().mkpath(QFileInfo(ini).absolutePath()));
        {
            // The block ends the QSettings object, which writes both keys to disk before the
            // program starts.
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Schedule/enabled"), true);
            settings.setValue(QStringLiteral("remote/sequencesDirectory"), shows.path());
        }
        const QString rules = QFileInfo(ini).absolutePath() + QStringLiteral("/schedule.txt");
        QVERIFY(Write(rules, "Daily 00:00-24:00 sequence lobby.seq\n"));
        {
            // Its own block closes the program before the files it works with are removed below.
            ProgramFixture program;
            program.start();
            // Nothing has been clicked yet: start() alone must get the scheduled sequence running.
            QVERIFY(program.objects.sequencePlayer.runner().running());
            QCOMPARE(program.objects.scheduleRunner.problem(), QString());
            QVERIFY(!program.objects.scheduleRunner.held());

            auto *button = program.find<QPushButton>(QStringLiteral("Schedule"));
            QVERIFY(button);
            // The window is made on first use, so there is none before the click.
            QVERIFY(!program.app.scheduleWindow());
            QTest::mouseClick(button, Qt::LeftButton);
            ScheduleWindow *window = program.app.scheduleWindow();
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QVERIFY(window->enabledBox()->isChecked());
            QVERIFY(window->statusLabel()->text().startsWith(
                QStringLiteral("Now: sequence lobby.seq (line 1, Daily 00:00-24:00).")));
            // "Stop" is a person's: the schedule holds.
            program.objects.commands.stopSequence();
            // The hold comes by way of the program's commands here, not by a direct call to the
            // runner, and the open window must show it without being reopened.
            QVERIFY(program.objects.scheduleRunner.held());
            QVERIFY(window->statusLabel()->text().contains(QStringLiteral("Held since")));
            window->close();
        }
        QVERIFY(QFile::remove(rules));
        QVERIFY(QFile::remove(ini));
    }
};

QTEST_MAIN(TestScheduleWindow)
#include "tst_schedulewindow.moc"
