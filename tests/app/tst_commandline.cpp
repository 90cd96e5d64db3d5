/*
 * Runs the built Panomura executable with different command lines and checks its stdout and
 * stderr, its exit code, the bytes it sends on the serial line and the settings file it leaves
 * behind. Run holds one child process with its own pseudo-terminal and settings directory: a test
 * writes files there, starts the child, reads the line, ends the child with SIGTERM and then looks
 * at the directory. The bytes the windows send at start come first on the line, so a test of
 * loading has to account for them. The tests without a display drive QProcess directly, and the
 * one about names that are no regular files calls OpenFromCommandLine inside the test process,
 * with PipeGuard bounding an open that would block.
 */
#include "app/application.h"
#include "app/commandline.h"
#include "core/effects/effectfile.h"
#include "core/files/nativenames.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "support/settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The real executable with its COM1 a pseudo-terminal and its settings in a
// directory of the test's own.
struct Run
{
    // Members are destroyed in reverse order: QProcess goes first, which kills a child still
    // running and waits for it, then the pseudo-terminal, then the directory. So after a failed
    // check the child is gone before its line and its settings directory disappear.
    QTemporaryDir dir;
    Pty pty;
    QProcess process;

    // Bytes go out unchanged, so the caller supplies the line ends the program expects. QVERIFY
    // expands to a plain return, which is why this helper, start() and terminate() have to stay
    // void. Missing parent directories are not created.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The environment is copied from the test process at this moment, so a variable set with
    // qputenv reaches the child only if it is set before this call. Files the child reads at start
    // must also be in the directory by now.
    void start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the offscreen platform the windows need no display, so the tests also run on a
        // machine without a desktop.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    // A run that only prints: its output, after a clean end.
    QString printed(const QStringList &arguments)
    {
        // A failure comes back as text instead of a failed check, because a function that returns
        // a value cannot use QVERIFY. The caller's comparison then fails and shows, for example,
        // "ended with 1" as the output it got.
        start(arguments);
        if (!process.waitForFinished(10000))
            return QStringLiteral("did not end");
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("ended with %1").arg(process.exitCode());
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    QByteArray read(qsizetype count, int ms) { return pty.receive(count, ms); }
    // SIGTERM has to lead to an orderly end with exit code 0: a child killed by the signal itself
    // would not pass. Since this waits for the end, whatever the program writes while closing is
    // on disk when it returns, so checks of the settings file belong after it.
    void terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }
};

// Should the program open a pipe for reading, the open waits for a writer:
// this one comes after a while, so that the test fails instead of hanging.
class PipeGuard
{
public:
    // The thread starts inside the initializer list and uses the mutex, the condition variable and
    // the flag at once.
    explicit PipeGuard(QByteArray path)
        : m_path(std::move(path)), m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // With a predicate, wait_for gives false only if the ten seconds ran out with
              // m_released still unset. A release that comes early, even before the thread gets
              // here, ends the wait without touching the path.
              if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; })) {
                  // A non-blocking open for writing succeeds on a FIFO only if a reader is there,
                  // including one still waiting in its own open. It wakes that reader, and closing
                  // at once gives it end of file. With no reader the open fails and there is
                  // nothing to close.
                  const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    {}
    ~PipeGuard()
    {
        {
            // The flag is set under the mutex so that the thread cannot miss it between testing
            // the predicate and going to sleep. Joining afterwards means no late open of the path
            // can happen once the guard is gone.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_released = false;
    // Must stay the last member: members are initialized in order of declaration, and the running
    // thread needs the others to exist already.
    std::thread m_thread;
};

// Qt Test calls the private slots in turn. One whose name ends in _data fills a table first, and
// the slot of the same name then runs once for each row, so the two names have to be changed
// together.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void printingOptions_data();
    void printingOptions();
    void listPortsNamesThePseudoTerminal();
    void effectArgument();
    void effectThatDoesNotLoadSendsNothing();
    void sequenceArgument();
    void unknownOptionWithoutDisplay();
    void withoutDisplay_data();
    void withoutDisplay();
    void namesThatAreNoFiles_data();
    void namesThatAreNoFiles();
    void latin1NamedArgument();
    void laterStartRefusesOptionsOfTheFirst_data();
    void laterStartRefusesOptionsOfTheFirst();
    void operateOnlyRunsAndKeepsTheSettings_data();
    void operateOnlyRunsAndKeepsTheSettings();
};

void TestCommandLine::printingOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("version") << "--version" << QStringList{"panomura 2.2.0\n"};
    // For the help only these fragments are looked for, so its wording and layout may change as
    // long as the usage line, the options and the two file patterns remain.
    QTest::newRow("help") << "--help"
                          << QStringList{"Usage:",    "[options] [file]", "--list-ports",
                                         "--version", "--operate-only",   "*.mur",
                                         "*.seq"};
}

void TestCommandLine::printingOptions()
{
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    Run run;
    const QString out = run.printed({option});
    for (const QString &part : expected)
        QVERIFY2(out.contains(part), qPrintable(out));
    // The loop above would accept extra text around the version, so for this option the whole
    // output has to match, including the single line end.
    if (option == QLatin1String("--version"))
        QCOMPARE(out, expected.first());
    // Nothing was started: no settings were written, nothing reached the line.
    QVERIFY(!QFile::exists(run.dir.filePath(QStringLiteral("setup"))));
    // Waits a little before deciding that the line stayed silent, as a byte already sent may take
    // a moment to arrive.
    QVERIFY(run.pty.readAvailable(100).isEmpty());
}

void TestCommandLine::listPortsNamesThePseudoTerminal()
{
    Run run;
    QVERIFY(run.pty.ok());
    // COM2 is mapped to a device that is not expected to exist, to get the note for a mapped but
    // absent port. COM1 is set by the environment variable and COM3 is left alone, so the three
    // lines checked below show the three sources a port can come from.
    run.write(QStringLiteral("ports"), "COM2=/dev/serial/by-id/usb-Maker_UART-if00-port0\n");
    const QStringList lines
        = run.printed({QStringLiteral("--list-ports")}).split(QLatin1Char('\n'));
    const QString tab = QStringLiteral("\t");
    // Each port is one line of two blanks and the name, the device and a note, parted by tabs.
    // Comparing whole lines also catches a change in the separators, on which a script reading
    // this list may depend.
    QVERIFY2(lines.contains(QStringLiteral("  COM1") + tab + run.pty.slavePath() + tab
                            + QStringLiteral("(set by PANOMURA_COM1)")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("  COM2\t/dev/serial/by-id/usb-Maker_UART-if00-port0\t"
                                           "(mapped on the SetUp page, not present)")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // Whether /dev/ttyS2 exists depends on the machine the test runs on, so both notes are
    // accepted.
    QVERIFY(lines.contains(QStringLiteral("  COM3\t/dev/ttyS2\t(default, not present)"))
            || lines.contains(QStringLiteral("  COM3\t/dev/ttyS2\t(default)")));
    QVERIFY(lines.contains(QStringLiteral("Serial ports found:")));
    QVERIFY(run.pty.readAvailable(100).isEmpty());
}

void TestCommandLine::effectArgument()
{
    Run run;
    QVERIFY(run.pty.ok());
    // The 2 must be the same number as in FreshEffectLoadBytes(2) below: one call makes the file,
    // the other the bytes that loading it should put on the line.
    QVERIFY(WriteFreshEffect(run.dir.filePath(QStringLiteral("ARG.MUR")), 2));
    // The default names a file that is not there: nothing else is sent.
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");

    // The windows come first, the cube window writing its commands, then the file.
    const QByteArray expected = CubeStartBytes() + FreshEffectLoadBytes(2);

    run.start({run.dir.filePath(QStringLiteral("ARG.MUR"))});
    // One byte more than expected is asked for, so a stray byte after the load makes the
    // comparison fail instead of staying unread. Hex text makes a difference readable in the
    // report.
    QCOMPARE(run.read(expected.size() + 1, 15000).toHex(' '), expected.toHex(' '));
    run.terminate();
    QCOMPARE(run.setupLines().value(4), QStringLiteral("NONE.MUR"));
    QCOMPARE(run.setupLines().value(5), run.dir.path());
}

void TestCommandLine::effectThatDoesNotLoadSendsNothing()
{
    Run run;
    QVERIFY(run.pty.ok());
    // One record more than a line carries splitters.
    run.write(QStringLiteral("BIG.MUR"), QByteArray(257 * 168, '\0'));
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");
    run.start({run.dir.filePath(QStringLiteral("BIG.MUR"))});
    // The windows' bytes, then nothing: the workspace and the wall stay.
    const QByteArray windows = CubeStartBytes();
    // Exactly the windows' bytes are taken here, so the next read begins where a load would begin.
    // An empty result after 1.5 seconds then means that nothing of the file was sent.
    QCOMPARE(run.read(windows.size(), 15000).toHex(' '), windows.toHex(' '));
    QCOMPARE(run.read(1, 1500).toHex(' '), QByteArray());
    // The signal ends the box that tells why; nothing goes out after it.
    run.terminate();
    // A second silent read covers the end of the program, where closing must not send anything
    // either.
    QCOMPARE(run.read(1, 500).toHex(' '), QByteArray());
    const QString errors = QString::fromLocal8Bit(run.process.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("BIG.MUR: cannot be loaded")), qPrintable(errors));
}

void TestCommandLine::sequenceArgument()
{
    Run run;
    QVERIFY(run.pty.ok());
    // The two files go together: LOOP.SE1 holds the same two items in the same order as LOOP.SEQ,
    // under the same base name.
    run.write(QStringLiteral("LOOP.SEQ"), "00:02 -  PRa- M1\r\n00:02 -  PR0- 1x1\r\n");
    run.write(QStringLiteral("LOOP.SE1"), "x/ PRa- M1\r\nx/ PR0- 1x1\r\n");
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");
    // A relative name is taken from the directory the program starts in.
    run.process.setWorkingDirectory(run.dir.path());
    run.start({QStringLiteral("LOOP.SEQ")});
    // Reads for a time rather than for a known length, because the running sequence goes on
    // sending. The count of 1000 is only an upper limit.
    const QByteArray got = run.read(1000, 2500);
    // The first item is the first recall on the line: preset 16.
    const qsizetype at = got.indexOf("\x86\x46\x83");
    QVERIFY2(at >= 0, got.toHex(' ').constData());
    QCOMPARE(got.mid(at, 7), QByteArray::fromHex("86468310438141"));
    run.terminate();
    QCOMPARE(run.setupLines().value(4), QStringLiteral("NONE.MUR"));
}

void TestCommandLine::unknownOptionWithoutDisplay()
{
    // No display to open: the option must be refused before one is needed.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well as the two display variables: a value such as offscreen,
    // inherited from the test's own run, would let the program start without a display and the
    // test would prove nothing.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--bogus")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // NormalExit together with code 1 tells a deliberate refusal from an abort inside Qt for want
    // of a display, which would count as a crash.
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                .contains(QStringLiteral("Unknown option 'bogus'")));
}

// The rows ending with 1 need a display and have to explain its absence; those ending with 0 only
// print and must work without one. A null display leaves DISPLAY unset.
void TestCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The advice ends with the line end because stderr is compared as a whole. A message of Qt's
    // own before or after the program's line would therefore fail the row.
    const QString advice = QStringLiteral("; run it inside a desktop session, or use --simulate"
                                          " with QT_QPA_PLATFORM=offscreen\n");
    QTest::newRow("none set") << QStringList{} << QString() << 1 << QString()
                              << "panomura: no display found (DISPLAY and WAYLAND_DISPLAY are"
                                 " unset)"
                                     + advice;
    QTest::newRow("with a file") << QStringList{QStringLiteral("WALLA.MUR")} << QString() << 1
                                 << QString()
                                 << "panomura: no display found (DISPLAY and WAYLAND_DISPLAY are"
                                    " unset)"
                                        + advice;
    // A display named but not there: Qt gives up, the program says why.
    QTest::newRow("display not there")
        << QStringList{} << QStringLiteral(":7391") << 1 << QString()
        << "panomura: no display found (could not connect to display :7391)" + advice;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QString() << 0
                          << QStringLiteral("Usage:") << QString();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QString() << 0
                             << QStringLiteral("panomura 2.2.0\n") << QString();
}

void TestCommandLine::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    process.setProcessEnvironment(env);
    // The bare WALLA.MUR of one row is looked up in this empty directory, not in the directory the
    // tests were started from.
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(PANOMURA_EXE), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(printed.startsWith(out) || printed.contains(out), qPrintable(printed));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    // Nothing was started: no settings were written.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("setup"))));
}

// The kind chooses how the test creates the name, and the text is the reason expected in the box.
// The pipe appears under both extensions because effects and sequences both have to be refused
// before anything is read from it.
void TestCommandLine::namesThatAreNoFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("directory") << "FOLDER.MUR"
                               << "directory"
                               << "is a directory, not an effect or sequence file.";
    QTest::newRow("pipe as effect") << "PIPE.MUR"
                                    << "fifo"
                                    << "is a named pipe (FIFO), not an effect or sequence file.";
    QTest::newRow("pipe as sequence") << "PIPE.SEQ"
                                      << "fifo"
                                      << "is a named pipe (FIFO), not an effect or sequence file.";
    QTest::newRow("socket") << "SOCKET.MUR"
                            << "socket"
                            << "is a socket, not an effect or sequence file.";
    QTest::newRow("device") << "NULL.MUR"
                            << "device"
                            << "is a device, not an effect or sequence file.";
}

void TestCommandLine::namesThatAreNoFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    SettingsDirectory settings;
    // The system calls below take bytes, so the name is encoded the way Qt encodes file names. The
    // same name then reaches the program as a QString and leads to the same entry.
    const QByteArray path = QFile::encodeName(settings.dir.filePath(name));
    int socketFd = -1;
    if (kind == QLatin1String("directory")) {
        QVERIFY(::mkdir(path.constData(), 0755) == 0);
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for its closing zero, hence >= and not >. With the 108 bytes Linux
        // gives sun_path, a path of 107 bytes still fits and one of 108 skips the row. The zero
        // itself comes from the {} that cleared the structure.
        if (size_t(path.size()) >= sizeof address.sun_path)
            QSKIP("the temporary directory's path is too long for a socket");
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        // Binding is what creates the socket's entry in the directory. It needs no listen, as
        // nobody is meant to connect.
        QVERIFY(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                == 0);
    } else {
        // The same numbers as the null device, made in the test's own
        // directory.
        if (::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
            // Making a device node usually takes root rights. Only a refusal for lack of them
            // skips the row; a different error is a real failure of the test.
            QVERIFY(errno == EPERM || errno == EACCES);
            QSKIP("making a device node needs privileges this run does not have");
        }
    }
    // Takes the descriptor by value, so it must come after the branches that may set it. For the
    // other kinds it is still -1 and nothing is closed.
    const auto closeSocket = qScopeGuard([socketFd] {
        if (socketFd >= 0)
            ::close(socketFd);
    });

    settings.writeSetup("14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + settings.dir.path().toLocal8Bit()
                        + "\r\n");
    ProgramFixture program;
    program.start(true);
    QWidget *before = program.window()->notebook()->currentWidget();
    // Forgets what was asked while the program started, so that the box about the file is the
    // first and only one in the list below.
    program.boxes.asked.clear();
    QString failed;
    {
        // The extra block ends the guard right after the call. Its thread is joined by then and
        // cannot open the pipe during the checks that follow. The guard is made for the other
        // kinds too, where it is released long before its ten seconds are over.
        const PipeGuard guard(path);
        failed = OpenFromCommandLine(program.objects, program.app, program.boxes,
                                     settings.dir.filePath(name));
    }
    // The reason printed on stderr, and the box.
    QCOMPARE(failed, settings.dir.filePath(name) + QStringLiteral(": ") + text);
    // The box shows the reason alone and has the path as its detail, while the returned text joins
    // the two as "path: reason".
    QCOMPARE(program.boxes.texts(), QStringList{text});
    QCOMPARE(program.boxes.asked.value(0).kind, MessageBoxes::Kind::Error);
    QCOMPARE(program.boxes.asked.value(0).detail, settings.dir.filePath(name));
    // Nothing was loaded or sent, and the page in front stayed.
    QCOMPARE(program.window()->notebook()->currentWidget(), before);
    QVERIFY(program.recording.writes.isEmpty());
    QCOMPARE(program.objects.model.count(), 1);
    if (kind == QLatin1String("fifo")) {
        // Nobody holds the pipe open for reading.
        QCOMPARE(::open(path.constData(), O_WRONLY | O_NONBLOCK), -1);
        // ENXIO is what a non-blocking open for writing gives on a FIFO without a reader. A
        // descriptor left open by the refused load would make the open succeed instead.
        QCOMPARE(errno, ENXIO);
    }
}

void TestCommandLine::latin1NamedArgument()
{
    Run run;
    QVERIFY(run.pty.ok());
    QVERIFY(WriteFreshEffect(run.dir.filePath(QStringLiteral("fresh.mur")), 2));
    const QByteArray dir = QFile::encodeName(run.dir.path());
    // The file is made under a plain name and renamed with raw bytes, because a QString path would
    // turn the é into two bytes of UTF-8. On disk the name holds the single byte 0xE9.
    QVERIFY(::rename((dir + "/fresh.mur").constData(), (dir + "/caf\xe9.mur").constData()) == 0);
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");

    // QProcess would pass the name through UTF-8: the shell hands over the
    // byte itself, as a file manager does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PANOMURA_COM1"), run.pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), run.dir.path());
    run.process.setProcessEnvironment(env);
    run.process.setWorkingDirectory(run.dir.path());
    // The first argument after the script becomes $0, here the program's path. In printf, octal
    // 351 is 3*64 + 5*8 + 1 = 233, or 0xE9, the byte in the file's name. The exec puts the program
    // in the shell's place under the same process id, so terminate() signals the program and not a
    // shell around it.
    run.process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec \"$0\" \"$(printf 'caf\\351.mur')\""),
                       QStringLiteral(PANOMURA_EXE)});
    QVERIFY(run.process.waitForStarted(10000));

    const QByteArray expected = CubeStartBytes() + FreshEffectLoadBytes(2);
    QCOMPARE(run.read(expected.size() + 1, 15000).toHex(' '), expected.toHex(' '));
    run.terminate();
}

// The expected text follows the number of options, "applies" for one and "apply" for two. The
// pairs are given in the opposite order to the one in the message, which shows that the message
// has an order of its own and does not repeat the command line.
void TestCommandLine::laterStartRefusesOptionsOfTheFirst_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("told");
    QTest::newRow("--remote, with an effect")
        << QStringList{"--remote", "0"} << true << "--remote applies";
    QTest::newRow("--port, no file") << QStringList{"--port", "COM2"} << false << "--port applies";
    QTest::newRow("--osc, no file") << QStringList{"--osc", "0"} << false << "--osc applies";
    QTest::newRow("--log and --simulate")
        << QStringList{"--log", "LATER.LOG", "--simulate"} << true << "--simulate and --log apply";
    QTest::newRow("window and boxes") << QStringList{"--unattended", "--fullscreen"} << false
                                      << "--fullscreen and --unattended apply";
    QTest::newRow("operate only, with an effect")
        << QStringList{"--operate-only"} << true << "--operate-only applies";
}

void TestCommandLine::laterStartRefusesOptionsOfTheFirst()
{
    // The running program takes the later start's file, never its options:
    // the later start says they were dropped and ends with 2.
    QFETCH(QStringList, options);
    QFETCH(bool, withFile);
    QFETCH(QString, told);
    Run first;
    QVERIFY(first.pty.ok());
    first.write(QStringLiteral("setup"),
                "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + first.dir.path().toLocal8Bit() + "\r\n");
    first.start({});
    const QByteArray windows = CubeStartBytes();
    // Waiting for the windows' bytes makes sure that the first program is up before the second
    // starts. It also empties the line, so the later read sees only the load.
    QCOMPARE(first.read(windows.size(), 15000).toHex(' '), windows.toHex(' '));

    const QString effect = first.dir.filePath(QStringLiteral("ARG.MUR"));
    QVERIFY(WriteFreshEffect(effect, 2));
    QStringList arguments = options;
    if (withFile)
        arguments << effect;
    QProcess later;
    // Sharing the environment gives both programs the same settings directory, the one the message
    // names. With another directory the later start would have no running program to meet there.
    QProcessEnvironment env = first.process.processEnvironment();
    later.setProcessEnvironment(env);
    later.setWorkingDirectory(first.dir.path());
    later.start(QStringLiteral(PANOMURA_EXE), arguments);
    QVERIFY(later.waitForFinished(15000));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(later.readAllStandardError());
    const QString expected = QStringLiteral("panomura: another Panomura is running for %1; %2"
                                            " only to the program that starts first.\n")
                                 .arg(first.dir.path(), told);
    QVERIFY2(errors.contains(expected), qPrintable(errors));

    // The first runs on, with its file if one was given.
    QCOMPARE(first.process.state(), QProcess::Running);
    if (withFile) {
        const QByteArray load = FreshEffectLoadBytes(2);
        // The effect arrives on the first program's line although the later start ended with 2:
        // the exit code reports the dropped options, not a file that was refused.
        QCOMPARE(first.read(load.size(), 15000).toHex(' '), load.toHex(' '));
    }
    first.terminate();
    // A log the later start named was never opened.
    QVERIFY(!QFile::exists(first.dir.filePath(QStringLiteral("LATER.LOG"))));
}

// The lock can come from the option or from the [Run] section of the ini file. The false row shows
// that the value counts and not the mere presence of the key, and the last row gives the ordinary
// behaviour to compare with.
void TestCommandLine::operateOnlyRunsAndKeepsTheSettings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("runSection");
    QTest::addColumn<bool>("locked");
    QTest::newRow("--operate-only") << QStringList{"--operate-only"} << QByteArray() << true;
    QTest::newRow("[Run] operateOnly=true")
        << QStringList{} << QByteArray("[Run]\noperateOnly=true\n") << true;
    QTest::newRow("[Run] operateOnly=false")
        << QStringList{} << QByteArray("[Run]\noperateOnly=false\n") << false;
    QTest::newRow("neither") << QStringList{} << QByteArray() << false;
}

void TestCommandLine::operateOnlyRunsAndKeepsTheSettings()
{
    // An operate-only run still loads and sends the effect it is given, and
    // leaves the settings file as it found it: an ordinary run writes it
    // again at the end, its flags line "014" as "14".
    QFETCH(QStringList, options);
    QFETCH(QByteArray, runSection);
    QFETCH(bool, locked);
    Run run;
    QVERIFY(run.pty.ok());
    const QByteArray setup
        = "014\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n";
    run.write(QStringLiteral("setup"), setup);
    // The directories have to exist first, since opening a file for writing does not create them.
    QVERIFY(QDir(run.dir.path()).mkpath(QStringLiteral("config/panomura")));
    run.write(QStringLiteral("config/panomura/panomura.ini"), runSection);
    const QByteArray wasConfig = qgetenv("XDG_CONFIG_HOME");
    // Set in the test process because Run::start() copies the environment from there, so it has to
    // come before the start. The guard below puts the earlier value back even if a check returns
    // early, as later children copy the same environment.
    qputenv("XDG_CONFIG_HOME", run.dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const auto restore = qScopeGuard([&wasConfig] { qputenv("XDG_CONFIG_HOME", wasConfig); });
    QVERIFY(WriteFreshEffect(run.dir.filePath(QStringLiteral("ARG.MUR")), 2));

    const QByteArray expected = CubeStartBytes() + FreshEffectLoadBytes(2);
    run.start(options + QStringList{run.dir.filePath(QStringLiteral("ARG.MUR"))});
    QCOMPARE(run.read(expected.size(), 15000).toHex(' '), expected.toHex(' '));
    run.terminate();
    QFile written(run.dir.filePath(QStringLiteral("setup")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray after = written.readAll();
    // A locked run has to leave each byte alone. Otherwise only the first line may differ: "014"
    // becomes "14", which makes the file one byte shorter.
    if (locked)
        QCOMPARE(after, setup);
    else
        QCOMPARE(after, QByteArray(setup).replace("014\r\n", "14\r\n"));
}

// The test about names that are no files builds real windows in this process, so it needs the
// QApplication that this macro makes when Qt Widgets is in use. The moc file is included at the
// end because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// unit, after the class.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
