#include "app/application.h"
#include "app/commandline.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// One settings directory and its COM1, a pseudo-terminal, shared by the
// starts of the real executable that a test makes on it.
struct Settings
{
    QTemporaryDir dir;
    Pty pty;

    Settings()
    {
        // COM1 and a default file that is not there: only what a test asks
        // for reaches the line.
        write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n7\r\nNONE.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QByteArray setupBytes() const
    {
        QFile f(dir.filePath(QStringLiteral("setup")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        return env;
    }
    // Starts the program, from `workingDirectory` when one is given.
    void start(QProcess &process, const QStringList &arguments,
               const QString &workingDirectory = {}) const
    {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(workingDirectory.isEmpty() ? QStringLiteral("/")
                                                               : workingDirectory);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    // Up to `count` bytes from the line, waiting at most `ms`.
    QByteArray read(qsizetype count, int ms)
    {
        return pty.receive(count, ms);
    }
};

// A later start, run to its end.
struct LaterStart
{
    QProcess process;
    QString errors;

    bool run(const Settings &settings, const QStringList &arguments,
             const QString &workingDirectory = {})
    {
        settings.start(process, arguments, workingDirectory);
        if (!process.waitForFinished(15000))
            return false;
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit;
    }
    int status() const { return process.exitCode(); }
};

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterStartHandsItsEffectOver_data();
    void laterStartHandsItsEffectOver();
    void laterStartWithoutFileLeavesTheProgramRunning();
    void programThatDoesNotAnswerIsReported();
    void leftOverLockAndSocketAreTakenOver();
    void otherSettingsDirectoryRunsBesideIt();
    void handedOverStartBringsTheWindowToTheFront_data();
    void handedOverStartBringsTheWindowToTheFront();

private:
    // Starts the first program and waits for its windows.
    void startFirst(Settings &settings, QProcess &first);
    // Ends the first program with SIGTERM, cleanly.
    static void end(QProcess &first);
    // What the program sends: `count` bytes as they come, then ends it and
    // adds whatever else it sent up to its end.
    static QByteArray sentUntilEnd(Settings &settings, QProcess &program, qsizetype count);

    QByteArray m_cubeStart;
};

void TestSingleInstance::initTestCase()
{
    m_cubeStart = CubeStartBytes();
    QVERIFY(!m_cubeStart.isEmpty());
}

void TestSingleInstance::startFirst(Settings &settings, QProcess &first)
{
    QVERIFY(settings.pty.ok());
    settings.start(first, {});
    if (QTest::currentTestFailed())
        return;
    // The cube controller's commands are the last thing the windows'
    // creation writes.
    QCOMPARE(settings.read(m_cubeStart.size(), 15000).toHex(' '), m_cubeStart.toHex(' '));
}

void TestSingleInstance::end(QProcess &first)
{
    QCOMPARE(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(15000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

QByteArray TestSingleInstance::sentUntilEnd(Settings &settings, QProcess &program, qsizetype count)
{
    QByteArray got = settings.read(count, 15000);
    end(program);
    return got + settings.pty.readAvailable(100);
}

void TestSingleInstance::laterStartHandsItsEffectOver_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute name") << QByteArray("ARG.MUR") << false;
    // Made absolute where the later start was started, not where the
    // running program is.
    QTest::newRow("relative name") << QByteArray("ARG.MUR") << true;
    // Handed over as the system's bytes, not as text.
    QTest::newRow("Latin-1 name") << QByteArray("caf\xe9.mur") << true;
}

void TestSingleInstance::laterStartHandsItsEffectOver()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, relative);
    Settings settings;
    QProcess first;
    startFirst(settings, first);
    if (QTest::currentTestFailed())
        return;
    // Not the running program's current directory, which is the default
    // directory of its settings.
    QVERIFY(QDir(settings.dir.path()).mkdir(QStringLiteral("shows")));
    const QString shows = settings.dir.filePath(QStringLiteral("shows"));
    const QByteArray dir = QFile::encodeName(shows);
    QVERIFY(WriteFreshEffect(shows + QStringLiteral("/fresh.mur"), 2));
    QCOMPARE(::rename((dir + "/fresh.mur").constData(), (dir + '/' + name).constData()), 0);
    const QByteArray setup = settings.setupBytes();

    // QProcess would pass the name through UTF-8: the shell hands over the
    // bytes themselves, as a file manager does.
    const QByteArray argument = relative ? name : dir + '/' + name;
    QByteArray octal;
    for (const char c : argument)
        octal += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    LaterStart later;
    later.process.setProcessEnvironment(settings.environment());
    later.process.setWorkingDirectory(shows);
    later.process.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(QString::fromLatin1(octal)),
         QStringLiteral(PANOMURA_EXE)});
    QVERIFY(later.process.waitForFinished(15000));
    QCOMPARE(later.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.process.exitCode(), 0);

    // The later start wrote no settings.
    QCOMPARE(settings.setupBytes(), setup);

    // The running program loads it and sends it, as from its own command
    // line; nothing else reaches the line.
    const QByteArray expected = FreshEffectLoadBytes(2);
    QCOMPARE(sentUntilEnd(settings, first, expected.size()).toHex(' '), expected.toHex(' '));
    // It wrote its settings at its end, the default file untouched.
    QCOMPARE(ReadSetupLines(settings.dir.path()).value(4), QStringLiteral("NONE.MUR"));
}

void TestSingleInstance::laterStartWithoutFileLeavesTheProgramRunning()
{
    Settings settings;
    QProcess first;
    startFirst(settings, first);
    if (QTest::currentTestFailed())
        return;
    LaterStart bare;
    QVERIFY(bare.run(settings, {}));
    QCOMPARE(bare.status(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // Still the one program, and still answering: the next start's effect
    // is the first thing on the line since the windows were made.
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("NEXT.MUR")), 3));
    LaterStart next;
    QVERIFY(next.run(settings, {settings.dir.filePath(QStringLiteral("NEXT.MUR"))}));
    QCOMPARE(next.status(), 0);
    const QByteArray expected = FreshEffectLoadBytes(3);
    QCOMPARE(sentUntilEnd(settings, first, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestSingleInstance::programThatDoesNotAnswerIsReported()
{
    Settings settings;
    QProcess first;
    startFirst(settings, first);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("LOST.MUR")), 2));
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("NEXT.MUR")), 3));
    const QByteArray setup = settings.setupBytes();

    ::kill(pid_t(first.processId()), SIGSTOP);
    LaterStart later;
    const bool ended = later.run(settings, {settings.dir.filePath(QStringLiteral("LOST.MUR"))});
    ::kill(pid_t(first.processId()), SIGCONT);
    QVERIFY2(ended, "the later start did not end while the first was stopped");
    QCOMPARE(later.status(), 1);
    const QString report = QStringLiteral("panomura: another Panomura is running for %1"
                                          " but does not answer.\n")
                               .arg(settings.dir.path());
    QVERIFY2(later.errors.contains(report), qPrintable(later.errors));
    // It started nothing: no settings written, nothing on the line.
    QCOMPARE(settings.setupBytes(), setup);

    // Woken, the first program never opens what the start gave up on: the
    // next start's effect is the first thing it sends.
    LaterStart next;
    QVERIFY(next.run(settings, {settings.dir.filePath(QStringLiteral("NEXT.MUR"))}));
    QCOMPARE(next.status(), 0);
    const QByteArray expected = FreshEffectLoadBytes(3);
    QCOMPARE(sentUntilEnd(settings, first, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestSingleInstance::leftOverLockAndSocketAreTakenOver()
{
    Settings settings;
    QProcess crashed;
    startFirst(settings, crashed);
    if (QTest::currentTestFailed())
        return;
    // Killed, it leaves its lock and its socket behind.
    crashed.kill();
    QVERIFY(crashed.waitForFinished(10000));

    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("ARG.MUR")), 2));
    QProcess next;
    settings.start(next, {settings.dir.filePath(QStringLiteral("ARG.MUR"))});
    // It runs itself: windows, then its file.
    const QByteArray expected = m_cubeStart + FreshEffectLoadBytes(2);
    QByteArray got = settings.read(expected.size(), 15000);

    // And it answers the start after it.
    LaterStart bare;
    QVERIFY(bare.run(settings, {}));
    QCOMPARE(bare.status(), 0);
    end(next);
    got += settings.pty.readAvailable(100);
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
}

void TestSingleInstance::otherSettingsDirectoryRunsBesideIt()
{
    Settings one;
    Settings other;
    QProcess first;
    QProcess second;
    startFirst(one, first);
    if (QTest::currentTestFailed())
        return;
    startFirst(other, second);
    if (QTest::currentTestFailed())
        return;
    // Each program takes the files of its own directory's later starts.
    QVERIFY(WriteFreshEffect(other.dir.filePath(QStringLiteral("ARG.MUR")), 2));
    LaterStart later;
    QVERIFY(later.run(other, {other.dir.filePath(QStringLiteral("ARG.MUR"))}));
    QCOMPARE(later.status(), 0);
    const QByteArray expected = FreshEffectLoadBytes(2);
    QCOMPARE(sentUntilEnd(other, second, expected.size()).toHex(' '), expected.toHex(' '));
    // The first program, still running, got nothing of it.
    QCOMPARE(sentUntilEnd(one, first, 0).toHex(' '), QByteArray());
}

void TestSingleInstance::handedOverStartBringsTheWindowToTheFront_data()
{
    QTest::addColumn<bool>("minimized");
    QTest::newRow("behind another window") << false;
    QTest::newRow("minimized") << true;
}

void TestSingleInstance::handedOverStartBringsTheWindowToTheFront()
{
    QFETCH(bool, minimized);
    SettingsDirectory settings;
    settings.writeSetup("14\r\n-1\r\n0\r\n0\r\nNONE.MUR\r\n.\r\n");
    ProgramFixture program;
    program.start();
    MainWindow *window = program.window();
    window->show();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (minimized)
        window->showMinimized();
    QVERIFY(!window->isActiveWindow());

    OpenFromLaterStart(program.objects, program.app, program.boxes, QString());
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());
    QVERIFY(program.boxes.asked.isEmpty());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
