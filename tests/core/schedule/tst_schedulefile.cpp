/*
 * Writes a rules' file to a temporary directory, has ScheduleFile read it, and compares rules,
 * errors and signal counts after each change on disk. One case asks for the readings with
 * reload(), another waits for the object to notice by itself. The settings case hands one ini file
 * from object to object and to plain QSettings writers, so that a value stored by one has to be
 * seen by the next.
 */
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulesettings.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The file closes as the function returns, so the bytes are flushed before the caller goes on
    // to have them read.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// The rules' file: a file with errors keeps the last good rules and says
// which lines are bad; the settings say where it is and whether it runs.
class TestScheduleFile : public QObject
{
    Q_OBJECT
private slots:
    void errorsKeepTheLastGoodRules()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.txt"));
        QVERIFY(Write(path, "Mon-Fri 08:00-18:00 sequence lobby.seq\n"
                            "Mon-Fri 18:00 effect night.mur\n"));
        ScheduleFile file;
        // Made before setPath(), so that the first reading's signal is counted too.
        QSignalSpy rules(&file, &ScheduleFile::rulesChanged);
        file.setPath(path);
        QCOMPARE(rules.size(), 1);
        QCOMPARE(file.rules().size(), 2);
        QVERIFY(file.errors().isEmpty());
        QCOMPARE(file.unreadable(), QString());
        const QList<ScheduleRule> good = file.rules();

        QVERIFY(Write(path, "Mon-Fri 08:00-18:00 sequence lobby.seq\n"
                            "Mon-Fri 18:00 effect\n"
                            "Sat 10:00-26:00 sequence saturday.seq\n"));
        QSignalSpy changed(&file, &ScheduleFile::changed);
        file.reload();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rules.size(), 1);
        QCOMPARE(file.rules(), good);
        QCOMPARE(file.lines().size(), 3);
        QCOMPARE(file.lines()[1], QStringLiteral("Mon-Fri 18:00 effect"));
        QCOMPARE(file.errors().size(), 2);
        QCOMPARE(file.errors()[0].line, 2);
        QCOMPARE(file.errors()[1].line, 3);
        QVERIFY(file.errors()[1].text.startsWith(QStringLiteral("line 3: \"10:00-26:00\"")));

        // Mended: taken.
        QVERIFY(Write(path, "Sat 10:00-16:00 sequence saturday.seq\n"));
        file.reload();
        QCOMPARE(rules.size(), 2);
        QCOMPARE(file.rules().size(), 1);
        QVERIFY(file.errors().isEmpty());

        // Gone: the rules stay, and why is said.
        QVERIFY(QFile::remove(path));
        file.reload();
        QCOMPARE(file.rules().size(), 1);
        QCOMPARE(file.unreadable(), QStringLiteral("There is no schedule file %1.").arg(path));
    }

    // An edit saved on disk is read without a word from anyone.
    void followsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.txt"));
        QVERIFY(Write(path, "# nothing yet\n"));
        ScheduleFile file;
        file.setPath(path);
        QVERIFY(file.rules().isEmpty());
        // Saved as editors do: a new file renamed over the old one.
        const QString saved = dir.filePath(QStringLiteral("schedule.txt.new"));
        QVERIFY(Write(saved, "Daily 06:00 effect morning.mur\n"));
        // QFile::rename() refuses to replace an existing file; the C function replaces it in one
        // step.
        QVERIFY(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData())
                == 0);
        // Runs the event loop until the rule arrives or the wait times out; nothing here calls
        // reload().
        QTRY_COMPARE(file.rules().size(), 1);
        // Written in place this time: the file must still be followed after it was replaced.
        QVERIFY(Write(path, "Daily 06:00 effect morning.mur\nDaily 07:00 effect day.mur\n"));
        QTRY_COMPARE(file.rules().size(), 2);
    }

    void settings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
        {
            // The block destroys this object first, so the next one can know the switch only from
            // what was stored.
            ScheduleSettings settings(ini);
            QVERIFY(!settings.enabled());
            QCOMPARE(settings.file(), dir.filePath(QStringLiteral("schedule.txt")));
            QSignalSpy switched(&settings, &ScheduleSettings::enabledChanged);
            settings.setEnabled(true);
            settings.setEnabled(true);
            // The second setEnabled(true) changes nothing and so signals nothing.
            QCOMPARE(switched.size(), 1);
        }
        QSettings(ini, QSettings::IniFormat)
            .setValue(QStringLiteral("Schedule/file"), QStringLiteral("shows/week.txt"));
        ScheduleSettings again(ini);
        QVERIFY(again.enabled());
        // A relative name is taken from the ini file's directory.
        QCOMPARE(again.file(), dir.filePath(QStringLiteral("shows/week.txt")));
        QSettings(ini, QSettings::IniFormat)
            .setValue(QStringLiteral("Schedule/file"), QStringLiteral("/srv/week.txt"));
        // An absolute path stands as it is, and the same object gives the new value: file() must
        // not keep what it found when constructed.
        QCOMPARE(again.file(), QStringLiteral("/srv/week.txt"));
    }
};

QTEST_GUILESS_MAIN(TestScheduleFile)
#include "tst_schedulefile.moc"
