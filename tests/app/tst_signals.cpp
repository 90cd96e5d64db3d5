#include "core/effects/effectfile.h"
#include "core/wall/wallmodel.h"
#include "support/frameboundaries.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

// The real executable with its COM1 a pseudo-terminal, its settings in a
// directory of the test's own, and, when asked, a file-size limit.
struct Run
{
    QTemporaryDir dir;
    Pty pty;
    QProcess process;
    // The device COM1 names, when not the pseudo-terminal.
    QString com1;

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // COM1 and no default file; line 4 differs from line 3, which a write
    // of the settings would make equal, so that the test sees the write.
    void writeSetup(const QString &defaultDirectory) const
    {
        write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n7\r\n*.mur;*.seq\r\n" + defaultDirectory.toLocal8Bit() + "\r\n");
    }
    void writeSetup() const { writeSetup(dir.path()); }
    QStringList writtenSetup() const { return {"14", "0", "0", "0", "*.mur;*.seq", dir.path()}; }
    void start(const QStringList &arguments, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), com1.isEmpty() ? pty.slavePath() : com1);
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        process.setProcessEnvironment(env);
        if (fileSizeLimit != RLIM_INFINITY) {
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    // The cube controller's commands are the last thing the windows'
    // creation writes: whatever start-up does next comes after them.
    void waitForWindows(const QByteArray &cubeStart)
    {
        QCOMPARE(pty.receive(cubeStart.size(), 15000).toHex(' '), cubeStart.toHex(' '));
    }
    // Sends `signal` and waits, bounded, for the end.
    void signalAndWait(int signal)
    {
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY2(process.waitForFinished(10000), "still running after the signal");
    }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()); }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }
};

class TestSignals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void earlySignalEndsTheProgramCleanly_data();
    void earlySignalEndsTheProgramCleanly();
    void signalEndsCommandLineBox_data();
    void signalEndsCommandLineBox();
    void signalledCloseDoesNotWaitOnWriteError_data();
    void signalledCloseDoesNotWaitOnWriteError();
    void fileSizeLimitFailsTheWriteAtClose();
    void signalSendsTheLastChangesFirst_data();
    void signalSendsTheLastChangesFirst();
    void portAbsentAtStartIsOpenedWhenItComes();
    void unattendedCloseTellsStderr();

private:
    QByteArray m_cubeStart;
};

void TestSignals::initTestCase()
{
    m_cubeStart = CubeStartBytes();
    QVERIFY(!m_cubeStart.isEmpty());
}

void TestSignals::earlySignalEndsTheProgramCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Whether the process has mapped a library whose path contains `name`.
bool HasMapped(qint64 pid, const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

void TestSignals::earlySignalEndsTheProgramCleanly()
{
    // Sent while the application object loads its platform, long before
    // the windows: the signal waits for the event loop, and is neither lost
    // nor left to end the program by its default action. (Before main runs
    // at all, while the system loads the libraries, nothing in the program
    // can take it.) Several rounds, since where start-up stands when it
    // comes varies.
    QFETCH(int, signal);
    for (int round = 0; round < 10; ++round) {
        Run run;
        QVERIFY(run.pty.ok());
        run.writeSetup();
        run.start({});
        if (QTest::currentTestFailed())
            return;
        const qint64 pid = run.process.processId();
        // Looked at without pause: the platform loads a moment before the
        // program is ready for the signal.
        const QDeadlineTimer deadline(10000);
        while (!HasMapped(pid, "libqoffscreen"))
            QVERIFY2(!deadline.hasExpired(), "the platform was never loaded");
        run.signalAndWait(signal);
        if (QTest::currentTestFailed())
            return;
        const QString where = QStringLiteral("round %1: %2").arg(round).arg(run.errors());
        QVERIFY2(run.process.exitStatus() == QProcess::NormalExit, qPrintable(where));
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(run.setupLines(), run.writtenSetup());
    }
}

void TestSignals::signalEndsCommandLineBox_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const QString missing = QStringLiteral("NOPE.MUR");
    const QString notFound = QStringLiteral("file does not exist");
    QTest::newRow("SIGTERM, missing effect") << SIGTERM << missing << notFound;
    QTest::newRow("SIGINT, missing effect") << SIGINT << missing << notFound;
    QTest::newRow("SIGHUP, missing effect") << SIGHUP << missing << notFound;
    QTest::newRow("SIGTERM, other kind of file")
        << SIGTERM << QStringLiteral("NOTES.TXT")
        << QStringLiteral("not an effect (*.mur) or a sequence (*.seq)");
    // No companion .SE1 beside it.
    QTest::newRow("SIGTERM, sequence that cannot load")
        << SIGTERM << QStringLiteral("HALF.SEQ")
        << QStringLiteral("cannot be read with its companion .SE1 file");
}

void TestSignals::signalEndsCommandLineBox()
{
    QFETCH(int, signal);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    Run run;
    QVERIFY(run.pty.ok());
    run.writeSetup();
    run.write(QStringLiteral("HALF.SEQ"), "00:02 -  PR0- 1x1\r\n");
    run.start({run.dir.filePath(file)});
    // Past this point the command-line file's box is up or about to be.
    run.waitForWindows(m_cubeStart);
    if (QTest::currentTestFailed())
        return;
    run.signalAndWait(signal);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.errors().contains(reason), qPrintable(reason));
    QCOMPARE(run.setupLines(), run.writtenSetup());
}

void TestSignals::signalledCloseDoesNotWaitOnWriteError_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestSignals::signalledCloseDoesNotWaitOnWriteError()
{
    QFETCH(int, signal);
    Run run;
    QVERIFY(run.pty.ok());
    run.writeSetup();
    run.start({});
    run.waitForWindows(m_cubeStart);
    if (QTest::currentTestFailed())
        return;
    // Read at start; by the close a directory stands in its place.
    QVERIFY(QFile::remove(run.dir.filePath(QStringLiteral("setup"))));
    QVERIFY(QDir(run.dir.path()).mkdir(QStringLiteral("setup")));
    run.signalAndWait(signal);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    const QString errors = run.errors();
    QVERIFY2(errors.contains(QStringLiteral("Error writing setup file")), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("is not a regular file")), qPrintable(errors));
}

void TestSignals::fileSizeLimitFailsTheWriteAtClose()
{
    Run run;
    QVERIFY(run.pty.ok());
    // A long default directory makes the settings longer than the port's
    // lock file, which must still be written for COM1 to open.
    const QString shows = QStringLiteral("shows-") + QString(150, QLatin1Char('x'));
    QVERIFY(QDir(run.dir.path()).mkdir(shows));
    run.writeSetup(run.dir.filePath(shows));
    QFile setup(run.dir.filePath(QStringLiteral("setup")));
    QVERIFY(setup.open(QIODevice::ReadOnly));
    const QByteArray before = setup.readAll();
    setup.close();
    const rlim_t limit = 128;
    QVERIFY(before.size() > qsizetype(limit));
    run.start({}, limit);
    run.waitForWindows(m_cubeStart);
    if (QTest::currentTestFailed())
        return;
    run.signalAndWait(SIGTERM);
    if (QTest::currentTestFailed())
        return;
    // Not ended by the limit's signal: the short write told the save.
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    const QString errors = run.errors();
    QVERIFY2(errors.contains(QStringLiteral("Error writing setup file")), qPrintable(errors));
    // The old file is whole and nothing half written is left beside it.
    QVERIFY(setup.open(QIODevice::ReadOnly));
    QCOMPARE(setup.readAll(), before);
    QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("setup")});
}

// What a piece of code writes to stderr (the descriptor itself).
QByteArray CaptureStderr(const std::function<void()> &run)
{
    QTemporaryFile file;
    if (!file.open())
        return "no capture file";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

void TestSignals::unattendedCloseTellsStderr()
{
    // In process: the same failed write shows its box when the window is
    // closed (see the settings tests), and none when nobody is there.
    SettingsDirectory settings;
    settings.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    ProgramFixture program;
    program.start();
    QVERIFY(program.recording.isOpen());
    QVERIFY(QFile::remove(settings.dir.filePath(QStringLiteral("setup"))));
    QVERIFY(QDir(settings.dir.path()).mkdir(QStringLiteral("setup")));
    const QByteArray told = CaptureStderr(
        [&program] { program.window()->closeProgram(MainWindow::Closing::Unattended); });
    QCOMPARE(program.boxes.asked.size(), 0);
    QVERIFY2(told.startsWith("panomura: Error writing setup file: "), told.constData());
    // The port stays for the last changes; nothing waits, so it closes at once.
    program.app.sendLastChanges();
    QVERIFY(!program.recording.isOpen());
    // Closed once: a later close from the window asks nothing either.
    program.window()->close();
    QCOMPARE(program.boxes.asked.size(), 0);
}

void TestSignals::signalSendsTheLastChangesFirst_data()
{
    QTest::addColumn<int>("sent");
    QTest::newRow("one signal: all of it") << 1;
    QTest::newRow("a second signal: at once") << 2;
}

void TestSignals::signalSendsTheLastChangesFirst()
{
    QFETCH(int, sent);
    Run run;
    QVERIFY(run.pty.ok());
    run.writeSetup();
    WallModel model;
    for (int i = 0; i < 128; ++i)
        model.createWall();
    QFile effect(run.dir.filePath(QStringLiteral("WALL128.MUR")));
    QVERIFY(effect.open(QIODevice::WriteOnly));
    QVERIFY(WriteEffect(effect, model.devices()));
    effect.close();
    const QByteArray refresh = RefreshBytes(model.devices());

    // The far end at 960 bytes/s: the effect's refresh is 22.8 s of line.
    PacedReader reader(run.pty.masterFd(), 960);
    run.start({effect.fileName()});
    QVERIFY(reader.waitFor(m_cubeStart.size() + 500, 15000));
    QCOMPARE(run.process.state(), QProcess::Running);
    for (int i = 0; i < sent; ++i) {
        ::kill(pid_t(run.process.processId()), SIGTERM);
        QTest::qWait(300);
    }
    // It may have ended while the test waited between two signals.
    QVERIFY2(run.process.state() == QProcess::NotRunning || run.process.waitForFinished(40000),
             "still running after the signal");
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(run.setupLines(), run.writtenSetup());
    const QString errors = run.errors();
    reader.waitQuiet(500, 3000);
    const QByteArray out = reader.bytes();
    QVERIFY(out.startsWith(m_cubeStart));
    if (sent == 1) {
        // The load selects each device as it reads it, then the refresh.
        QVERIFY(out.endsWith(refresh));
        const QByteArray selects = out.mid(m_cubeStart.size()).chopped(refresh.size());
        QCOMPARE(selects.size(), 128 * 3);
        QVERIFY(WholeFramesUpTo(selects, selects.size()));
        QVERIFY2(!errors.contains(QStringLiteral("not sent")), qPrintable(errors));
    } else {
        // The rest is said, with its bytes.
        QVERIFY(out.size() < m_cubeStart.size() + refresh.size());
        const QString told = QStringLiteral("bytes were not sent to the wall.");
        QVERIFY2(errors.contains(told), qPrintable(errors));
    }
}

void TestSignals::portAbsentAtStartIsOpenedWhenItComes()
{
    // The settings name COM1, whose adapter is not plugged in at boot.
    Run run;
    QVERIFY(run.pty.ok());
    run.writeSetup();
    run.com1 = run.dir.filePath(QStringLiteral("ttyLATER"));
    run.start({});
    // Its box is up, unanswered, and COM1 is still wanted.
    QTest::qWait(1500);
    QCOMPARE(run.process.state(), QProcess::Running);
    QCOMPARE(run.pty.readAvailable(0), QByteArray());

    // Plugged in: the name leads to the terminal now.
    QVERIFY(::symlink(QFile::encodeName(run.pty.slavePath()).constData(),
                      QFile::encodeName(run.com1).constData())
            == 0);
    WallModel model;
    model.createWall();
    const QByteArray refresh = RefreshBytes(model.devices());
    QCOMPARE(run.pty.receive(refresh.size(), 5000).toHex(' '), refresh.toHex(' '));

    run.signalAndWait(SIGTERM);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    // The boot without it did not cost the port.
    QCOMPARE(run.setupLines().value(1), QStringLiteral("0"));
}

QTEST_MAIN(TestSignals)
#include "tst_signals.moc"
