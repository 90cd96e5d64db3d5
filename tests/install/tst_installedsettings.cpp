#include "core/line/portmap.h"
#include "core/settings/setupfile.h"
#include "support/endbysignal.h"
#include "support/pty.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every file under `root`, relative to it, sorted.
// The files under `root`, but for the per-user file of the windows' places,
// which an installed program and an unpacked one alike keep in the user's
// configuration directory.
QStringList FilesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(root).relativeFilePath(it.next());
        if (!file.endsWith(QLatin1String("panomura/panomura.ini")))
            files << file;
    }
    files.sort();
    return files;
}

QStringList SetupLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(path)};
    return SetupFile::ReadLines(f.readAll()).lines;
}

// Whether the process catches `signal` yet, from its status in /proc: from
// then on the program ends cleanly on it and writes its settings.
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Sends SIGTERM to the running program and waits for its end, reading the
// line meanwhile (what is still queued goes out before the end): whether it
// ended by itself with status 0.
bool EndsCleanlyOnSigterm(QProcess &process, Pty &pty)
{
    if (!Catches(process.processId(), SIGTERM))
        return false;
    ::kill(pid_t(process.processId()), SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(20) && timer.elapsed() < 10000)
        pty.readAvailable();
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// What lies beside a copy of the executable in the folder of its own.
enum class Beside {
    Nothing,
    Module,
    LinkToModule,
    InGroupWritableFolder,
    InOthersWritableFolder,
    GroupWritableModule,
    OtherUsersModule,
    LinkIntoGroupWritableFolder,
};

// Puts the build's module beside the copy in `folder` as `beside` says (a
// link leads into `elsewhere`), with every mode set here rather than left to
// the umask. False, with the test failed or skipped, when it cannot.
bool PlaceModule(Beside beside, const QString &folder, const QString &elsewhere)
{
    const QString built = QStringLiteral(PANOMURA_BINARY_DIR "/src/panomura-remote.so");
    const QString module = folder + QStringLiteral("/panomura-remote.so");
    const auto place = [&built](const QString &dir, mode_t dirMode, mode_t fileMode) {
        const QString file = dir + QStringLiteral("/panomura-remote.so");
        return QDir().mkpath(dir) && QFile::copy(built, file)
               && ::chmod(QFile::encodeName(dir).constData(), dirMode) == 0
               && ::chmod(QFile::encodeName(file).constData(), fileMode) == 0;
    };
    bool placed = ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
    switch (beside) {
    case Beside::Nothing:
        break;
    case Beside::Module:
        placed = placed && place(folder, 0755, 0755);
        break;
    case Beside::InGroupWritableFolder:
        placed = placed && place(folder, 0775, 0755);
        break;
    case Beside::InOthersWritableFolder:
        placed = placed && place(folder, 0757, 0755);
        break;
    case Beside::GroupWritableModule:
        placed = placed && place(folder, 0755, 0775);
        break;
    case Beside::OtherUsersModule:
        if (::geteuid() != 0) {
            QTest::qSkip("only root gives a file to another user", __FILE__, __LINE__);
            return false;
        }
        placed = placed && place(folder, 0755, 0755)
                 && ::chown(QFile::encodeName(module).constData(), 65534, gid_t(-1)) == 0;
        break;
    case Beside::LinkToModule:
    case Beside::LinkIntoGroupWritableFolder:
        placed = placed && place(elsewhere, beside == Beside::LinkToModule ? 0755 : 0775, 0755)
                 && QFile::link(elsewhere + QStringLiteral("/panomura-remote.so"), module);
        break;
    }
    if (!placed)
        QTest::qFail("the module could not be put in place", __FILE__, __LINE__);
    return placed;
}

} // namespace

Q_DECLARE_METATYPE(Beside)

// The program as `cmake --install` puts it under a prefix, run by a user
// whose home is the test's own: its settings go to that user's
// configuration directory, never into the prefix's bin.
class TestInstalledSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunWritesWhereItBelongs_data();
    void firstRunWritesWhereItBelongs();
    void settingsAndPortsAreRead_data();
    void settingsAndPortsAreRead();
    void remoteControlComesFromItsModule_data();
    void remoteControlComesFromItsModule();

private:
    QProcessEnvironment environment(const QString &home) const;

    QTemporaryDir m_prefix;
};

void TestInstalledSettings::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(PANOMURA_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(PANOMURA_BINARY_DIR),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    QCOMPARE(FilesUnder(m_prefix.filePath(QStringLiteral("bin"))), QStringList{"panomura"});
}

QProcessEnvironment TestInstalledSettings::environment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This test program's own settings directory must not leak into the
    // program's: the point is where it goes by itself.
    env.remove(QStringLiteral("PANOMURA_SETUP_DIR"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    for (int n = 1; n <= 9; ++n)
        env.remove(QStringLiteral("PANOMURA_COM%1").arg(n));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestInstalledSettings::firstRunWritesWhereItBelongs_data()
{
    // The executable is the installed one or a copy in a folder of its own;
    // the file expected is named from the user's directory, which holds the
    // home and that folder.
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("configHome"); // XDG_CONFIG_HOME set
    QTest::addColumn<QString>("expected");

    QTest::newRow("installed, XDG_CONFIG_HOME unset")
        << QStringLiteral("bin/panomura") << false << QStringLiteral("home/.config/panomura/setup");
    QTest::newRow("installed, XDG_CONFIG_HOME set")
        << QStringLiteral("bin/panomura") << true << QStringLiteral("home/xdg/panomura/setup");
    QTest::newRow("unpacked copy")
        << QStringLiteral("unpacked/panomura") << false << QStringLiteral("unpacked/setup");
}

void TestInstalledSettings::firstRunWritesWhereItBelongs()
{
    QFETCH(QString, executable);
    QFETCH(bool, configHome);
    QFETCH(QString, expected);

    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString installed = m_prefix.filePath(QStringLiteral("bin/panomura"));
    QString program = installed;
    if (executable != QLatin1String("bin/panomura")) {
        program = user.filePath(executable);
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QVERIFY(QFile::copy(installed, program));
    }
    const QString home = user.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = environment(home);
    if (configHome)
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/xdg"));

    // No settings yet: start-up shows "Setup file not present!", and the
    // signal ends it.
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    QVERIFY(process.waitForStarted(10000));
    QVERIFY2(WaitFor([&process] { return Catches(process.processId(), SIGTERM); }, 15000),
             "never came to catch SIGTERM");
    EndBySigterm(process);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(SetupLines(user.filePath(expected)).mid(0, 2), QStringList({"14", "-1"}));
    // Written there and nowhere else.
    QStringList inHome;
    for (const QString &file : FilesUnder(home))
        inHome << QStringLiteral("home/") + file;
    QCOMPARE(inHome,
             expected.startsWith(QLatin1String("home/")) ? QStringList{expected} : QStringList{});
    QCOMPARE(FilesUnder(m_prefix.filePath(QStringLiteral("bin"))), QStringList{"panomura"});
}

void TestInstalledSettings::settingsAndPortsAreRead_data()
{
    QTest::addColumn<bool>("earlier"); // the files lie beside the executable

    QTest::newRow("from the configuration directory") << false;
    // As an earlier version left them: taken over, and left where they are.
    QTest::newRow("left in bin by an earlier version") << true;
}

void TestInstalledSettings::settingsAndPortsAreRead()
{
    QFETCH(bool, earlier);
    // COM2, named in "setup" and mapped to the terminal in "ports": bytes on
    // the terminal show that both files were read. Line 4 differs from
    // line 3, which the write at the end makes equal.
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString bin = m_prefix.filePath(QStringLiteral("bin"));
    const QString config = home.filePath(QStringLiteral(".config/panomura"));
    const QString from = earlier ? bin : config;
    QVERIFY(QDir().mkpath(from));
    const auto cleanBin = qScopeGuard([&bin] {
        QFile::remove(bin + QStringLiteral("/setup"));
        QFile::remove(bin + QStringLiteral("/ports"));
    });
    const QByteArray setup
        = "14\r\n1\r\n0\r\n7\r\n*.mur;*.seq\r\n" + home.path().toLocal8Bit() + "\r\n";
    const QByteArray ports = PortMap::Format({{2, pty.slavePath()}});
    for (const auto &[name, bytes] :
         {std::pair{QStringLiteral("setup"), setup}, std::pair{QStringLiteral("ports"), ports}}) {
        QFile f(from + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QProcess process;
    process.setProcessEnvironment(environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(bin + QStringLiteral("/panomura"), {});
    QVERIFY(process.waitForStarted(10000));
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.isEmpty() && timer.elapsed() < 15000 && process.state() == QProcess::Running)
        got += pty.readAvailable(50);
    QVERIFY2(!got.isEmpty(), "nothing came on COM2");

    QVERIFY(EndsCleanlyOnSigterm(process, pty));

    // The settings are written to the configuration directory; "ports" is
    // written only when the operator saves port names.
    QCOMPARE(SetupLines(config + QStringLiteral("/setup")),
             QStringList({"14", "1", "0", "0", "*.mur;*.seq", home.path()}));
    if (earlier) {
        QCOMPARE(FilesUnder(home.path()), QStringList{".config/panomura/setup"});
        QCOMPARE(FilesUnder(bin), QStringList({"panomura", "ports", "setup"}));
        QFile old(bin + QStringLiteral("/setup"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), setup);
    } else {
        QCOMPARE(FilesUnder(home.path()),
                 QStringList({".config/panomura/ports", ".config/panomura/setup"}));
        QCOMPARE(FilesUnder(bin), QStringList{"panomura"});
    }
}

void TestInstalledSettings::remoteControlComesFromItsModule_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<Beside>("beside"); // what lies beside a copy
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("refusal"); // after the module's name on stderr

    QTest::newRow("installed") << QStringLiteral("bin/panomura") << Beside::Nothing << true
                               << QByteArray();
    // The executable alone, copied into a folder of its own.
    QTest::newRow("a copy without its module")
        << QStringLiteral("unpacked/panomura") << Beside::Nothing << false
        << QByteArray(": cannot open shared object file");
    QTest::newRow("a copy with its module")
        << QStringLiteral("unpacked/panomura") << Beside::Module << true << QByteArray();
    QTest::newRow("a link to a module in a folder of the user's")
        << QStringLiteral("unpacked/panomura") << Beside::LinkToModule << true << QByteArray();
    // Whoever else could write there chooses the code the program runs: the
    // module is refused, naming the file.
    QTest::newRow("folder writable by the group")
        << QStringLiteral("unpacked/panomura") << Beside::InGroupWritableFolder << false
        << QByteArray(" is not loaded: its directory is writable by group or others");
    QTest::newRow("folder writable by others")
        << QStringLiteral("unpacked/panomura") << Beside::InOthersWritableFolder << false
        << QByteArray(" is not loaded: its directory is writable by group or others");
    QTest::newRow("module writable by the group")
        << QStringLiteral("unpacked/panomura") << Beside::GroupWritableModule << false
        << QByteArray(" is not loaded: it is writable by group or others");
    QTest::newRow("module of another user")
        << QStringLiteral("unpacked/panomura") << Beside::OtherUsersModule << false
        << QByteArray(" is not loaded: it belongs to another user (uid 65534)");
    QTest::newRow("a link to a module in a folder writable by the group")
        << QStringLiteral("unpacked/panomura") << Beside::LinkIntoGroupWritableFolder << false
        << QByteArray(" is a link: ");
}

void TestInstalledSettings::remoteControlComesFromItsModule()
{
    QFETCH(QString, executable);
    QFETCH(Beside, beside);
    QFETCH(bool, answers);
    QFETCH(QByteArray, refusal);

    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir user;
    QVERIFY(user.isValid());
    QString program = m_prefix.filePath(executable);
    if (executable != QLatin1String("bin/panomura")) {
        program = user.filePath(executable);
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QVERIFY(QFile::copy(m_prefix.filePath(QStringLiteral("bin/panomura")), program));
        if (!PlaceModule(beside, QFileInfo(program).path(),
                         user.filePath(QStringLiteral("elsewhere"))))
            return;
    }
    const QString module = QFileInfo(program).path() + QStringLiteral("/panomura-remote.so");
    // COM1 on the terminal, so that no box waits at start.
    const QString settings = user.filePath(QStringLiteral("settings"));
    QVERIFY(QDir().mkpath(settings));
    QFile setup(settings + QStringLiteral("/setup"));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    setup.write("14\r\n0\r\n0\r\n7\r\n*.mur;*.seq\r\n" + settings.toLocal8Bit() + "\r\n");
    setup.close();
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }

    QProcessEnvironment env = environment(user.path());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), settings);
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--remote"), QString::number(port)});
    QVERIFY(process.waitForStarted(10000));
    const auto ending = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished(10000);
    });

    // Read from the line meanwhile: a full terminal would hold the program up.
    int status = 0;
    QByteArray errors;
    const QByteArray notListening
        = "panomura: the remote control is not listening: the remote control's module cannot be"
          " loaded";
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000 && process.state() == QProcess::Running) {
        pty.readAvailable(20);
        process.waitForReadyRead(20);
        errors += process.readAllStandardError();
        if (!answers && errors.contains(notListening))
            break;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(100))
            continue;
        socket.write("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                     + "\r\n\r\n");
        QByteArray reply;
        while (!reply.contains("\r\n\r\n") && socket.waitForReadyRead(2000))
            reply += socket.readAll();
        status = reply.split(' ').value(1).toInt();
        break;
    }
    if (answers) {
        QCOMPARE(status, 200);
    } else {
        QVERIFY2(errors.contains(notListening), errors.constData());
        QVERIFY2(errors.contains(module.toLocal8Bit() + refusal), errors.constData());
        // The show goes on without it, and nothing listens.
        QCOMPARE(process.state(), QProcess::Running);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!socket.waitForConnected(500));
    }
    QVERIFY(EndsCleanlyOnSigterm(process, pty));
}

QTEST_GUILESS_MAIN(TestInstalledSettings)
#include "tst_installedsettings.moc"
