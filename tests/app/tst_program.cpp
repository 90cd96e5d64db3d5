#include "app/application.h"
#include "core/effects/effectfile.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "support/settingsfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real executable, started as a user starts it: offscreen, its COM1 a
// pseudo-terminal, its settings in a directory of the test's own.
struct Run
{
    QTemporaryDir dir;
    Pty pty;
    QProcess process;

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(PANOMURA_EXE), QStringList());
        QVERIFY(process.waitForStarted(10000));
    }
    // What arrives on the line until `count` bytes are there or `ms` pass.
    QByteArray read(qsizetype count, int ms)
    {
        return pty.receive(count, ms);
    }
    void terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
    }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }
};

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void defaultEffectThenSigterm();
    void defaultSequenceKeepsTime();
    void firstStartEndsOnSigterm();
};

void TestProgram::defaultEffectThenSigterm()
{
    Run run;
    QVERIFY(run.pty.ok());
    QVERIFY(WriteFreshEffect(run.dir.filePath(QStringLiteral("SHOW.MUR")), 2));
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");

    // The load's select frames, the full refresh, then the cube window.
    const QByteArray expected = FreshEffectLoadBytes(2) + CubeStartBytes();

    run.start();
    const QByteArray got = run.read(expected.size() + 1, 15000);
    QCOMPARE(got.toHex(' '), expected.toHex(' '));

    run.terminate();
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(run.setupLines(), QStringList({"14", "0", "0", "0", "SHOW.MUR", run.dir.path()}));
}

void TestProgram::defaultSequenceKeepsTime()
{
    Run run;
    QVERIFY(run.pty.ok());
    // 00:02 stays three ticks: recall 0 at once, recall 16 after 3 s, recall
    // 0 again after 6 s.
    run.write(QStringLiteral("LOOP.SEQ"), "00:02 -  PR0- 1x1\r\n00:02 -  PRa- M1\r\n");
    run.write(QStringLiteral("LOOP.SE1"), "x/ PR0- 1x1\r\nx/ PRa- M1\r\n");
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nLOOP.SEQ\r\n" + run.dir.path().toLocal8Bit() + "\r\n");
    run.start();

    QElapsedTimer timer;
    QList<qint64> at;
    QList<int> recalls;
    QByteArray pending;
    timer.start();
    while (recalls.size() < 3 && timer.elapsed() < 15000) {
        pending += run.pty.readAvailable(20);
        qsizetype i;
        while ((i = pending.indexOf("\x86\x46\x83")) >= 0 && pending.size() >= i + 7) {
            at << timer.elapsed();
            recalls << quint8(pending[i + 3]);
            QCOMPARE(pending.mid(i + 4, 3), QByteArray::fromHex("438141"));
            pending.remove(0, i + 7);
        }
    }
    QCOMPARE(recalls, QList<int>({0, 16, 0}));
    // Generous bounds: this only shows that the seconds are the item's, the
    // soak program measures the precision.
    QVERIFY2(qAbs(at[1] - at[0] - 3000) < 500, qPrintable(QString::number(at[1] - at[0])));
    QVERIFY2(qAbs(at[2] - at[0] - 6000) < 500, qPrintable(QString::number(at[2] - at[0])));

    run.terminate();
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(run.setupLines().value(4), QStringLiteral("LOOP.SEQ"));
}

void TestProgram::firstStartEndsOnSigterm()
{
    // No settings yet: start-up waits in "Setup file not present!" when the
    // signal comes, as on a fresh account started at login.
    Run run;
    run.start();
    QTest::qWait(1500);
    QCOMPARE(run.process.state(), QProcess::Running);
    run.terminate();
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(run.setupLines().mid(0, 2), QStringList({"14", "-1"}));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
