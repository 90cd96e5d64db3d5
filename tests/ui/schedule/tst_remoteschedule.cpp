/*
 * Runs one program through three stages: a rules file with an error at start-up, a corrected file
 * after a reload, and a remote command that puts the schedule on hold. Each stage is judged by the
 * JSON of the state request, and the first bytes sent confirm that the sequence really ran. The
 * sequence, the setting and the rules must be on disk before the program is built, because it
 * reads them as it starts.
 */
#include "core/sequence/sequence.h"
#include "remote/remotefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Truncating lets a shorter text fully replace a longer one, as the second rules file here does. A
// failed open or a short write gives false.
bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Returns a snapshot, so it has to be called again after every change. A reply that is not JSON,
// or has no schedule, gives an empty object, and the checks on its values then fail.
QJsonObject Schedule(const RemoteProgram &program)
{
    const HttpReply reply = program.call("GET", "/api/v1/state");
    return QJsonDocument::fromJson(reply.body)
        .object()
        .value(QStringLiteral("schedule"))
        .toObject();
}

} // namespace

// The remote control shows the schedule's state, and a call of a person
// holds the schedule as a button does.
class TestRemoteSchedule : public QObject
{
    Q_OBJECT
private slots:
    void stateAndHold()
    {
        QTemporaryDir shows;
        {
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
        // The temporary QSettings is destroyed at the end of the statement and writes its value
        // out then, in time for the program to read it.
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Schedule/enabled"), true);
        const QString rules = QFileInfo(ini).absolutePath() + QStringLiteral("/schedule.txt");
        // The first line is valid by itself; hour 25 in the second is enough to keep the whole
        // file from being taken.
        QVERIFY(Write(rules, "Daily 00:00-24:00 sequence lobby.seq\nMon 25:00 effect x.mur\n"));

        RemoteProgram program({{QStringLiteral("sequencesDirectory"), shows.path()}});
        QVERIFY(program.ready());
        QJsonObject schedule = Schedule(program);
        QCOMPARE(schedule.value(QStringLiteral("enabled")), QJsonValue(true));
        QCOMPARE(schedule.value(QStringLiteral("file")).toString(), rules);
        // A file with errors is not taken: no rule yet, and the bad line said.
        QCOMPARE(schedule.value(QStringLiteral("now")), QJsonValue());
        const QJsonArray errors = schedule.value(QStringLiteral("errors")).toArray();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].toObject().value(QStringLiteral("line")).toInt(), 2);

        QVERIFY(Write(rules, "Daily 00:00-24:00 sequence lobby.seq\n"));
        program.objects().scheduleFile.reload();
        schedule = Schedule(program);
        const QJsonObject now = schedule.value(QStringLiteral("now")).toObject();
        QCOMPARE(now.value(QStringLiteral("line")).toInt(), 1);
        QCOMPARE(now.value(QStringLiteral("action")).toString(), QStringLiteral("sequence"));
        QCOMPARE(now.value(QStringLiteral("file")).toString(), QStringLiteral("lobby.seq"));
        QCOMPARE(now.value(QStringLiteral("when")).toString(), QStringLiteral("Daily 00:00-24:00"));
        QVERIFY(schedule.value(QStringLiteral("errors")).toArray().isEmpty());
        QCOMPARE(schedule.value(QStringLiteral("held")), QJsonValue(false));
        // QJsonValue() is null, while a missing key gives undefined, which is not equal to it. The
        // key must therefore be present and hold null.
        QCOMPARE(schedule.value(QStringLiteral("problem")), QJsonValue());
        QVERIFY(schedule.value(QStringLiteral("status"))
                    .toArray()
                    .first()
                    .toString()
                    .startsWith(QStringLiteral("Now: sequence lobby.seq (line 1")));
        // The sequence's first item went out: "M3".
        QCOMPARE(program.sent(3).toHex(' '), QByteArray("86 46 83 12 43 81 41"));

        QCOMPARE(program.post("/api/v1/memory/1").status, 200);
        schedule = Schedule(program);
        QCOMPARE(schedule.value(QStringLiteral("held")), QJsonValue(true));
        // Until the next day's window starts, at midnight.
        const QDateTime until = QDateTime::fromString(
            schedule.value(QStringLiteral("heldUntil")).toString(), Qt::ISODate);
        QVERIFY(until.isValid());
        // The only rule runs all day, so its next start is 00:00. Converting to local time first
        // makes the check independent of the offset in the text.
        QCOMPARE(until.toLocalTime().time(), QTime(0, 0));

        // The rules and the settings lie outside the temporary directory, so they are removed by
        // hand, lest a later start find the schedule switched on.
        QVERIFY(QFile::remove(rules));
        QSettings(ini, QSettings::IniFormat).remove(QStringLiteral("Schedule"));
    }
};

QTEST_MAIN(TestRemoteSchedule)
#include "tst_remoteschedule.moc"
