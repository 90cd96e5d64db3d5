// OSC in the real executable: its module is loaded from beside the program
// when --osc asks for it and not before, it answers a desk, and an address
// it may not listen on is told on stderr while the program runs on.

#include "oscfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The program as a show PC starts it, its settings and its per-user
// configuration in directories of the test's own.
struct StartedProgram
{
    QTemporaryDir dir;
    QTemporaryDir config;
    QProcess process;
    QString errors;

    ~StartedProgram()
    {
        if (process.state() == QProcess::Running) {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
            process.waitForFinished();
        }
    }
    void start(const QStringList &arguments)
    {
        QFile setup(dir.filePath(QStringLiteral("setup")));
        if (setup.open(QIODevice::WriteOnly))
            setup.write("14\r\n-1\r\n0\r\n7\r\n*.mur;*.seq\r\n" + dir.path().toLocal8Bit()
                        + "\r\n");
        setup.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("PANOMURA_BOX_TIMEOUT_MS"), QStringLiteral("100"));
        for (const char *name : {"PANOMURA_COM1", "PANOMURA_COM2", "PANOMURA_COM3"})
            env.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(PANOMURA_EXE),
                      QStringList{QStringLiteral("--unattended")} + arguments);
    }
    bool waitForError(const QRegularExpression &pattern)
    {
        QElapsedTimer timer;
        timer.start();
        while (!pattern.match(errors).hasMatch() && timer.elapsed() < 20000
               && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        return pattern.match(errors).hasMatch();
    }
    // Whether the OSC library is in the process.
    bool hasOscLibrary() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/liblo.so");
    }
};

} // namespace

class TestOscStartUp : public QObject
{
    Q_OBJECT
private slots:
    void moduleIsLoadedOnlyForOsc();
    void refusedAddressIsToldOnStderr();
};

void TestOscStartUp::moduleIsLoadedOnlyForOsc()
{
    // Without OSC: once the HTTP remote answers, the program is up, and
    // nothing of OSC is in it.
    {
        StartedProgram program;
        const quint16 port = FreePort();
        program.start({QStringLiteral("--remote"), QString::number(port)});
        QVERIFY(program.process.waitForStarted(10000));
        QVERIFY(WaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QStringLiteral("127.0.0.1"), port);
                return socket.waitForConnected(200);
            },
            20000));
        QVERIFY(!program.hasOscLibrary());
    }
    StartedProgram program;
    const quint16 port = FreePort();
    program.start({QStringLiteral("--osc"), QString::number(port)});
    QVERIFY(program.process.waitForStarted(10000));
    Desk desk(port);
    QVERIFY(WaitFor(
        [&] {
            desk.send({"/panomura/state", "", {}});
            return desk.waitFor(4, 200);
        },
        20000));
    QCOMPARE(desk.received.first().path, QByteArray("/panomura/state/line"));
    QVERIFY(program.hasOscLibrary());
}

void TestOscStartUp::refusedAddressIsToldOnStderr()
{
    StartedProgram program;
    const QString address = QStringLiteral("0.0.0.0:%1").arg(FreePort());
    program.start({QStringLiteral("--osc"), address});
    QVERIFY(program.process.waitForStarted(10000));
    const QRegularExpression told(
        QStringLiteral("^panomura: OSC cannot listen on ") + QRegularExpression::escape(address)
            + QStringLiteral(": 0.0.0.0 is reached from other computers, and \\[Osc\\] allow= "
                             "names none that may send"),
        QRegularExpression::MultilineOption);
    QVERIFY2(program.waitForError(told), qPrintable(program.errors));
    QCOMPARE(program.process.state(), QProcess::Running);
}

QTEST_MAIN(TestOscStartUp)
#include "tst_oscstartup.moc"
