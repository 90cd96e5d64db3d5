#include "app/application.h"
#include "app/commandline.h"
#include "support/otheruser.h"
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

#include <sys/stat.h>
#include <unistd.h>

// One settings directory and its COM1, a pseudo-terminal, shared by the
// starts of the real executable that a test makes on it. They get a
// temporary directory of their own and no runtime directory unless a test
// gives one.
struct Settings
{
    QTemporaryDir dir;
    QTemporaryDir temp;
    QString runtime;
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
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return env;
    }
    // Where the lock and the socket go when there is no runtime directory.
    QString fallback() const
    {
        return temp.filePath(QStringLiteral("panomura-%1").arg(::getuid()));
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
    QByteArray read(qsizetype count, int ms) { return pty.receive(count, ms); }
};

// The socket a program listens on in `directory`, or empty if none is there.
static QString SocketIn(const QString &directory)
{
    for (const QString &name : QDir(directory).entryList(QDir::System | QDir::Files)) {
        struct stat st;
        const QString path = directory + QLatin1Char('/') + name;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            return path;
    }
    return {};
}

static bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

static mode_t ModeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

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
    void leftOverLockAndSocketAreTakenOver_data();
    void leftOverLockAndSocketAreTakenOver();
    void lockAndSocketGoToAPrivateDirectory_data();
    void lockAndSocketGoToAPrivateDirectory();
    void directoryThatIsNotPrivateIsRefused_data();
    void directoryThatIsNotPrivateIsRefused();
    void otherUsersListenerIsToldNothing();
    void otherUsersStartIsNotHeard();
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

void TestSingleInstance::leftOverLockAndSocketAreTakenOver_data()
{
    QTest::addColumn<QByteArray>("lockContents");
    QTest::newRow("as it left them") << QByteArray();
    // The earlier lock file held its program's process number.
    QTest::newRow("lock holding a process number") << QByteArray("4194304\npanomura\nhost\n");
}

void TestSingleInstance::leftOverLockAndSocketAreTakenOver()
{
    QFETCH(QByteArray, lockContents);
    Settings settings;
    QTemporaryDir run;
    settings.runtime = run.path();
    QProcess crashed;
    startFirst(settings, crashed);
    if (QTest::currentTestFailed())
        return;
    // Killed, it leaves its lock and its socket behind.
    crashed.kill();
    QVERIFY(crashed.waitForFinished(10000));
    const QString socket = SocketIn(run.path());
    QVERIFY(!socket.isEmpty());
    if (!lockContents.isEmpty())
        QVERIFY(WriteFile(socket + QStringLiteral(".lock"), lockContents));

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
    const QString errors = QString::fromLocal8Bit(next.readAllStandardError());
    const QString report
        = QStringLiteral("panomura: taking over the lock a program that ended left in %1\n")
              .arg(run.path());
    QVERIFY2(errors.contains(report), qPrintable(errors));
}

void TestSingleInstance::lockAndSocketGoToAPrivateDirectory_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<mode_t>("runtimeMode");
    QTest::addColumn<bool>("runtimeUsed");
    QTest::newRow("no runtime directory") << QString() << mode_t(0) << false;
    QTest::newRow("private runtime directory") << QStringLiteral("run") << mode_t(0700) << true;
    QTest::newRow("runtime directory open to others")
        << QStringLiteral("run") << mode_t(0755) << false;
    QTest::newRow("runtime directory through a link")
        << QStringLiteral("link") << mode_t(0700) << false;
    QTest::newRow("relative runtime directory")
        << QStringLiteral("relative") << mode_t(0700) << false;
}

void TestSingleInstance::lockAndSocketGoToAPrivateDirectory()
{
    QFETCH(QString, runtime);
    QFETCH(mode_t, runtimeMode);
    QFETCH(bool, runtimeUsed);
    Settings settings;
    const QString run = settings.temp.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(run));
    QCOMPARE(::chmod(QFile::encodeName(run).constData(), runtimeMode), 0);
    if (runtime == QLatin1String("link"))
        QVERIFY(QFile::link(run, settings.temp.filePath(runtime)));
    // Names the private one from where the program starts, "/", and yet
    // names another from anywhere else.
    if (runtime == QLatin1String("relative")) {
        runtime = run.mid(1);
    } else if (!runtime.isEmpty()) {
        runtime = settings.temp.filePath(runtime);
    }
    settings.runtime = runtime;

    QProcess first;
    startFirst(settings, first);
    if (QTest::currentTestFailed())
        return;
    const QString used = runtimeUsed ? run : settings.fallback();
    QVERIFY2(!SocketIn(used).isEmpty(), qPrintable(QDir(used).entryList().join(u' ')));
    if (!runtimeUsed) {
        QCOMPARE(ModeOf(used), mode_t(0700));
        QVERIFY(SocketIn(run).isEmpty());
    }
    // The later start finds it there.
    LaterStart bare;
    QVERIFY(bare.run(settings, {}));
    QCOMPARE(bare.status(), 0);
    QVERIFY2(!bare.errors.contains(QLatin1String("panomura:")), qPrintable(bare.errors));
    end(first);
}

void TestSingleInstance::directoryThatIsNotPrivateIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open to the group")
        << QStringLiteral("0750") << QStringLiteral("mode 0750, not 0700");
    QTest::newRow("open to all") << QStringLiteral("1777") << QStringLiteral("mode 1777, not 0700");
    QTest::newRow("a link to a private one") << QStringLiteral("link") << QStringLiteral("a link");
    QTest::newRow("a dangling link") << QStringLiteral("dangling") << QStringLiteral("a link");
    QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("not a directory");
    QTest::newRow("another user's")
        << QStringLiteral("other")
        << QStringLiteral("owned by uid %1").arg(OtherUsersListener::Uid);
}

void TestSingleInstance::directoryThatIsNotPrivateIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Settings settings;
    const QString fallback = settings.fallback();
    const QByteArray native = QFile::encodeName(fallback);
    const QString elsewhere = settings.temp.filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(QFile::link(elsewhere, fallback));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(elsewhere, fallback));
    } else if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(fallback, ""));
    } else {
        QVERIFY(QDir().mkdir(fallback));
        const bool other = kind == QLatin1String("other");
        QCOMPARE(::chmod(native.constData(), other ? 0700 : kind.toUInt(nullptr, 8)), 0);
        if (other
            && ::chown(native.constData(), OtherUsersListener::Uid, OtherUsersListener::Uid) != 0)
            QSKIP("another user's directory needs root to be made");
    }
    const QByteArray setup = settings.setupBytes();
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("ARG.MUR")), 2));

    LaterStart start;
    QVERIFY2(start.run(settings, {settings.dir.filePath(QStringLiteral("ARG.MUR"))}),
             "the start did not end");
    QCOMPARE(start.status(), 1);
    const QString report
        = QStringLiteral("panomura: %1 is not a private directory of this user (%2);")
              .arg(fallback, reason);
    QVERIFY2(start.errors.contains(report), qPrintable(start.errors));
    // It started nothing and left the directory as it was.
    QCOMPARE(settings.setupBytes(), setup);
    QCOMPARE(settings.read(1, 100), QByteArray());
    QVERIFY(SocketIn(kind == QLatin1String("link") ? elsewhere : fallback).isEmpty());
}

void TestSingleInstance::otherUsersListenerIsToldNothing()
{
    if (::geteuid() != 0)
        QSKIP("a listener of another user needs root to be made");
    Settings settings;
    QTemporaryDir run;
    settings.runtime = run.path();
    // Where the program listens: learnt from one that ran and ended.
    QString socket;
    {
        QProcess first;
        startFirst(settings, first);
        if (QTest::currentTestFailed())
            return;
        socket = SocketIn(run.path());
        end(first);
    }
    QVERIFY(!socket.isEmpty());
    QVERIFY(SocketIn(run.path()).isEmpty());
    OtherUsersListener listener;
    QVERIFY(listener.start(socket));

    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("ARG.MUR")), 2));
    const QByteArray setup = settings.setupBytes();
    LaterStart later;
    QVERIFY2(later.run(settings, {settings.dir.filePath(QStringLiteral("ARG.MUR"))}),
             "the start did not end");
    QCOMPARE(later.status(), 1);
    const QString report = QStringLiteral("panomura: %1 is held by a program of another user"
                                          " (uid %2); nothing was handed over to it.\n")
                               .arg(socket)
                               .arg(OtherUsersListener::Uid);
    QVERIFY2(later.errors.contains(report), qPrintable(later.errors));
    QCOMPARE(listener.received(), 0);
    QCOMPARE(settings.setupBytes(), setup);
}

void TestSingleInstance::otherUsersStartIsNotHeard()
{
    if (::geteuid() != 0)
        QSKIP("a start of another user needs root to be made");
    Settings settings;
    QTemporaryDir run;
    settings.runtime = run.path();
    QProcess first;
    startFirst(settings, first);
    if (QTest::currentTestFailed())
        return;
    // Were the directory and the socket ever opened to others, the program
    // would still not listen to them.
    const QString socket = SocketIn(run.path());
    QVERIFY(!socket.isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(run.path()).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(socket).constData(), 0666), 0);
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("THEIRS.MUR")), 2));
    QCOMPARE(GreetingForOtherUser(socket, settings.dir.filePath(QStringLiteral("THEIRS.MUR"))), 0);

    // Its own user's start is still heard, and its effect is the first thing
    // on the line.
    QCOMPARE(::chmod(QFile::encodeName(run.path()).constData(), 0700), 0);
    QVERIFY(WriteFreshEffect(settings.dir.filePath(QStringLiteral("OURS.MUR")), 3));
    LaterStart later;
    QVERIFY(later.run(settings, {settings.dir.filePath(QStringLiteral("OURS.MUR"))}));
    QCOMPARE(later.status(), 0);
    const QByteArray expected = FreshEffectLoadBytes(3);
    QCOMPARE(sentUntilEnd(settings, first, expected.size()).toHex(' '), expected.toHex(' '));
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
