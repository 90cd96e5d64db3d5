#include "app/runoptions.h"
#include "support/endbysignal.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/settingsfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real executable, as an unattended show PC starts it: its settings and
// its per-user configuration in directories of the test's own, COM1 and
// COM2 pseudo-terminals, and boxes that close after a tenth of a second.
struct Show
{
    QTemporaryDir dir;
    QTemporaryDir config;
    Pty com1;
    Pty com2;
    Pty other;
    QProcess process;
    QString errors;

    bool ok() const
    {
        return dir.isValid() && config.isValid() && com1.ok() && com2.ok() && other.ok();
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Line 4 differs from line 3, which a write of the settings makes equal.
    void writeSetup(const QByteArray &portLine) const
    {
        write(dir.filePath(QStringLiteral("setup")), "14\r\n" + portLine
                                                         + "\r\n0\r\n7\r\n*.mur;*.seq\r\n"
                                                         + dir.path().toLocal8Bit() + "\r\n");
    }
    QStringList writtenSetup(const QString &portLine) const
    {
        return {QStringLiteral("14"),          portLine,  QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("*.mur;*.seq"), dir.path()};
    }
    void start(const QStringList &arguments, const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("PANOMURA_BOX_TIMEOUT_MS"), QStringLiteral("100"));
        env.insert(QStringLiteral("PANOMURA_COM1"), com1.slavePath());
        env.insert(QStringLiteral("PANOMURA_COM2"), com2.slavePath());
        env.remove(QStringLiteral("PANOMURA_COM3"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    // Reads stderr until it holds `text` or the program ends; bounded.
    bool waitForError(const QString &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!errors.contains(text) && timer.elapsed() < 15000
               && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return errors.contains(text);
    }
    // The cube controller's commands, the last the windows' creation writes.
    static QByteArray waitForBytes(Pty &pty, qsizetype count) { return pty.receive(count, 15000); }
    void terminate()
    {
        QCOMPARE(process.state(), QProcess::Running);
        EndBySigterm(process);
        if (QTest::currentTestFailed())
            return;
        errors += QString::fromLocal8Bit(process.readAllStandardError());
    }
};

// The line an unattended box leaves: local time to the millisecond with its
// offset, the kind, the text and the detail.
QRegularExpression BoxLinePattern(const QString &rest)
{
    return QRegularExpression(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d ")
            + QRegularExpression::escape(QStringLiteral("panomura: ") + rest) + QStringLiteral("$"),
        QRegularExpression::MultilineOption);
}

class TestUnattended : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void boxClosesItselfAndTellsStderr_data();
    void boxClosesItselfAndTellsStderr();
    void portForThisRun_data();
    void portForThisRun();
    void simulateForThisRun_data();
    void simulateForThisRun();
    void portValues_data();
    void portValues();
    void wrongOptionsAreRefused_data();
    void wrongOptionsAreRefused();
    void windowShowsAsAsked_data();
    void windowShowsAsAsked();

private:
    QByteArray m_cubeStart;
};

void TestUnattended::initTestCase()
{
    m_cubeStart = CubeStartBytes();
    QVERIFY(!m_cubeStart.isEmpty());
}

void TestUnattended::boxClosesItselfAndTellsStderr_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("--unattended") << true;
    QTest::newRow("the setting") << false;
}

void TestUnattended::boxClosesItselfAndTellsStderr()
{
    QFETCH(bool, option);
    Show show;
    QVERIFY(show.ok());
    show.writeSetup("0");
    if (!option) {
        show.write(show.config.filePath(QStringLiteral("panomura/panomura.ini")),
                   "[General]\nunattended=true\n");
    }
    const QString missing = show.dir.filePath(QStringLiteral("NOPE.MUR"));
    QStringList arguments{missing};
    if (option)
        arguments.prepend(QStringLiteral("--unattended"));
    show.start(arguments);
    QCOMPARE(Show::waitForBytes(show.com1, m_cubeStart.size()).toHex(' '), m_cubeStart.toHex(' '));
    // Told once the box has been answered: nobody answered it here.
    const QString afterBox = QStringLiteral("panomura: %1: file does not exist").arg(missing);
    QVERIFY2(show.waitForError(afterBox), qPrintable(show.errors));
    const QRegularExpressionMatch line
        = BoxLinePattern(QStringLiteral("Error: file does not exist.: ") + missing)
              .match(show.errors);
    QVERIFY2(line.hasMatch(), qPrintable(show.errors));
    QVERIFY(line.capturedStart() < show.errors.indexOf(afterBox));
    // Still running, and the main loop answers the signal.
    show.terminate();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ReadSetupLines(show.dir.path()), show.writtenSetup(QStringLiteral("0")));
}

void TestUnattended::portForThisRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("storedLine");
    QTest::addColumn<QString>("writtenLine");
    QTest::addColumn<QString>("com3");
    // The stored port is COM2 (line "1"); the run's goes to `other`.
    QTest::newRow("a device path, in place of PANOMURA_COM1")
        << QStringList{QStringLiteral("--port"), QStringLiteral("@other")} << QByteArray("1")
        << QStringLiteral("1") << QString();
    QTest::newRow("COMn") << QStringList{QStringLiteral("--port=com3")} << QByteArray("1")
                          << QStringLiteral("1") << QStringLiteral("@other");
    // The box about the missing file closes by itself; the run's port opens
    // all the same, and no port is stored.
    QTest::newRow("no settings file")
        << QStringList{QStringLiteral("--unattended"), QStringLiteral("--port"),
                       QStringLiteral("@other")}
        << QByteArray() << QStringLiteral("-1") << QString();
}

void TestUnattended::portForThisRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, storedLine);
    QFETCH(QString, writtenLine);
    QFETCH(QString, com3);
    Show show;
    QVERIFY(show.ok());
    if (!storedLine.isEmpty())
        show.writeSetup(storedLine);
    arguments.replaceInStrings(QStringLiteral("@other"), show.other.slavePath());
    QMap<QString, QString> extra;
    if (!com3.isEmpty())
        extra.insert(QStringLiteral("PANOMURA_COM3"), show.other.slavePath());
    show.start(arguments, extra);
    QCOMPARE(Show::waitForBytes(show.other, m_cubeStart.size()).toHex(' '), m_cubeStart.toHex(' '));
    // Neither the stored port nor COM1's device was opened for the start-up.
    QCOMPARE(show.com1.readAvailable(), QByteArray());
    QCOMPARE(show.com2.readAvailable(), QByteArray());
    show.terminate();
    if (QTest::currentTestFailed())
        return;
    QStringList written = show.writtenSetup(writtenLine);
    if (storedLine.isEmpty()) {
        // The start values, as a first start writes them.
        written = ReadSetupLines(show.dir.path());
        QCOMPARE(written.value(1), writtenLine);
        QVERIFY2(show.errors.contains(QStringLiteral("Warning: Setup file not present!")),
                 qPrintable(show.errors));
    } else {
        QCOMPARE(ReadSetupLines(show.dir.path()), written);
    }
}

void TestUnattended::simulateForThisRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("COM1") << QStringList{QStringLiteral("--simulate")};
    QTest::newRow("the COMn of --port")
        << QStringList{QStringLiteral("--simulate"), QStringLiteral("--port=COM2")};
}

// The run's port goes to the simulated wall: neither the stored port
// (COM2) nor COM1's device hears a byte of the whole run, and the settings
// written at the end keep the stored port and map nothing. The box about a
// file that is not there says that the start-up is through.
void TestUnattended::simulateForThisRun()
{
    QFETCH(QStringList, arguments);
    Show show;
    QVERIFY(show.ok());
    show.writeSetup("1");
    show.start(arguments
               + QStringList{QStringLiteral("--unattended"),
                             show.dir.filePath(QStringLiteral("none.mur"))});
    QVERIFY2(show.waitForError(QStringLiteral("file does not exist")), qPrintable(show.errors));
    show.terminate();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ReadSetupLines(show.dir.path()), show.writtenSetup(QStringLiteral("1")));
    QCOMPARE(show.com1.readAvailable(), QByteArray());
    QCOMPARE(show.com2.readAvailable(), QByteArray());
    QVERIFY(!QFile::exists(show.dir.filePath(QStringLiteral("ports"))));
}

void TestUnattended::portValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("refused");
    const QString here = QDir::currentPath();
    QTest::newRow("COM2") << QStringLiteral("COM2") << 2 << QString() << false;
    QTest::newRow("com4") << QStringLiteral("com4") << 4 << QString() << false;
    QTest::newRow("device") << QStringLiteral("/dev/ttyUSB0") << 1 << QStringLiteral("/dev/ttyUSB0")
                            << false;
    // Taken now: the settings move the current directory later.
    QTest::newRow("relative device") << QStringLiteral("adapter") << 1
                                     << QDir(here).filePath(QStringLiteral("adapter")) << false;
    QTest::newRow("COM5") << QStringLiteral("COM5") << 0 << QString() << true;
    QTest::newRow("empty") << QString() << 0 << QString() << true;
}

void TestUnattended::portValues()
{
    QFETCH(QString, value);
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(bool, refused);
    RunOptions options;
    const QString error = ReadPortOption(value, options);
    QCOMPARE(!error.isEmpty(), refused);
    QCOMPARE(options.port, port);
    QCOMPARE(options.device, device);
}

void TestUnattended::wrongOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");
    QTest::newRow("COM5") << QStringList{QStringLiteral("--port"), QStringLiteral("COM5")}
                          << QStringLiteral("panomura: --port: COM5: the splitters' port is COM1"
                                            " to COM4");
    QTest::newRow("COM0") << QStringList{QStringLiteral("--port=COM0")}
                          << QStringLiteral("--port: COM0");
    QTest::newRow("--simulate and a device")
        << QStringList{QStringLiteral("--simulate"), QStringLiteral("--port=/dev/ttyUSB0")}
        << QStringLiteral("panomura: --simulate takes the place of a device");
    QTest::newRow("both window states")
        << QStringList{QStringLiteral("--fullscreen"), QStringLiteral("--minimized")}
        << QStringLiteral("panomura: --fullscreen and --minimized exclude each other");
}

void TestUnattended::wrongOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    Show show;
    QVERIFY(show.ok());
    show.start(arguments);
    QVERIFY(show.process.waitForFinished(10000));
    QCOMPARE(show.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(show.process.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(show.process.readAllStandardError());
    QVERIFY2(errors.contains(told), qPrintable(errors));
    // Refused before anything started: no settings were written.
    QVERIFY(!QFile::exists(show.dir.filePath(QStringLiteral("setup"))));
}

void TestUnattended::windowShowsAsAsked_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("full screen") << Qt::WindowFullScreen;
    QTest::newRow("minimized") << Qt::WindowMinimized;
}

void TestUnattended::windowShowsAsAsked()
{
    QFETCH(Qt::WindowState, state);
    SettingsDirectory settings;
    settings.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    ProgramFixture program;
    program.app.setStartWindowState(state);
    program.start();
    // Shown so by the creation steps (which place, show, raise and activate
    // it), once the window system has said so.
    MainWindow *window = program.window();
    QVERIFY(window->isVisible());
    const QRect screen = window->screen()->geometry();
    const auto settled = [&] {
        return window->windowState() == Qt::WindowStates(state)
               && (state != Qt::WindowFullScreen || window->frameGeometry() == screen);
    };
    WaitFor(settled, 5000);
    QCOMPARE(window->windowState(), Qt::WindowStates(state));
    if (state == Qt::WindowFullScreen)
        QCOMPARE(window->frameGeometry(), screen);
}

QTEST_MAIN(TestUnattended)
#include "tst_unattended.moc"
