// The remote control of the real executable while its start-up is not
// through: it listens before the first box of the start-up and answers while
// that box waits, and a failure to listen is told where a service's output
// goes, without stopping the program.

#include "remotefixture.h"
#include "support/endbysignal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

namespace {

// A loopback port nobody listens on now.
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

    bool ok() const { return dir.isValid() && config.isValid(); }
    bool write(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly)
               && f.write(bytes) == bytes.size();
    }
    // The six lines, with the splitters' port line `portLine`.
    bool writeSetup(const QByteArray &portLine) const
    {
        return write(dir.filePath(QStringLiteral("setup")),
                     "14\r\n" + portLine + "\r\n0\r\n7\r\n*.mur;*.seq\r\n"
                         + dir.path().toLocal8Bit() + "\r\n");
    }
    bool writeIni(const QByteArray &text) const
    {
        return write(config.filePath(QStringLiteral("panomura/panomura.ini")), text);
    }
    void start(const QStringList &arguments, const QMap<QString, QString> &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        for (const char *name : {"PANOMURA_COM1", "PANOMURA_COM2", "PANOMURA_COM3"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
    }
    // Reads stderr until `pattern` matches in it or the program ends; bounded.
    bool waitForError(const QRegularExpression &pattern)
    {
        QElapsedTimer timer;
        timer.start();
        while (!pattern.match(errors).hasMatch() && timer.elapsed() < 20000
               && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return pattern.match(errors).hasMatch();
    }
    // GET `path` from the remote control on `port`, tried again until the
    // port takes the connection and answers; bounded.
    HttpReply get(quint16 port, const QByteArray &path)
    {
        HttpReply reply;
        WaitFor(
            [&] {
                if (process.state() != QProcess::Running)
                    return true;
                QTcpSocket socket;
                socket.connectToHost(QStringLiteral("127.0.0.1"), port);
                if (!socket.waitForConnected(200))
                    return false;
                socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:"
                             + QByteArray::number(port) + "\r\n\r\n");
                reply = ReadReply(socket);
                return reply.status != 0;
            },
            20000);
        return reply;
    }
    // SIGTERM ends it, as a service manager stops it, with 0.
    void terminate()
    {
        QCOMPARE(process.state(), QProcess::Running);
        EndBySigterm(process);
        if (QTest::currentTestFailed())
            return;
        errors += QString::fromLocal8Bit(process.readAllStandardError());
    }
};

} // namespace

class TestRemoteStartUp : public QObject
{
    Q_OBJECT
private slots:
    void answersWhileAStartUpBoxWaits_data();
    void answersWhileAStartUpBoxWaits();
    void failureToListenIsToldAndTheProgramRunsOn_data();
    void failureToListenIsToldAndTheProgramRunsOn();
};

void TestRemoteStartUp::answersWhileAStartUpBoxWaits_data()
{
    QTest::addColumn<QByteArray>("portLine"); // empty: no settings file
    QTest::addColumn<bool>("stored");         // on by the stored setting, not by --remote
    QTest::addColumn<QString>("box");
    // COM2's device is not there: its open fails with a box.
    QTest::newRow("a missing port, --remote")
        << QByteArray("1") << false << QStringLiteral("Error: Error Opening COM2");
    QTest::newRow("no settings file, the stored setting")
        << QByteArray() << true << QStringLiteral("Warning: Setup file not present!");
}

void TestRemoteStartUp::answersWhileAStartUpBoxWaits()
{
    QFETCH(QByteArray, portLine);
    QFETCH(bool, stored);
    QFETCH(QString, box);
    StartedProgram program;
    QVERIFY(program.ok());
    const quint16 port = FreePort();
    QVERIFY(port != 0);
    if (!portLine.isEmpty())
        QVERIFY(program.writeSetup(portLine));
    QStringList arguments{QStringLiteral("--unattended")};
    if (stored) {
        QVERIFY(program.writeIni(
            "[remote]\nenabled=true\nlisten=127.0.0.1:" + QByteArray::number(port) + "\n"));
    } else {
        arguments << QStringLiteral("--remote") << QString::number(port);
    }
    // Told when it shows; it stays up far longer than the test runs.
    program.start(arguments, {{QStringLiteral("PANOMURA_BOX_TIMEOUT_MS"), QStringLiteral("600000")},
                              {QStringLiteral("PANOMURA_COM2"),
                               program.dir.filePath(QStringLiteral("gone"))}});
    QVERIFY(program.process.waitForStarted(10000));
    QVERIFY2(program.waitForError(QRegularExpression(QRegularExpression::escape(box))),
             qPrintable(program.errors));

    const HttpReply reply = program.get(port, "/api/v1/state");
    QCOMPARE(reply.status, 200);
    QVERIFY(QJsonDocument::fromJson(reply.body).object().contains(QStringLiteral("line")));
    program.terminate();
}

void TestRemoteStartUp::failureToListenIsToldAndTheProgramRunsOn_data()
{
    QTest::addColumn<QString>("address"); // PORT stands for a port the test holds
    QTest::newRow("a port in use") << QStringLiteral("127.0.0.1:PORT");
    // TEST-NET-1: on no interface of this computer.
    QTest::newRow("an address of another computer") << QStringLiteral("192.0.2.1:PORT");
}

void TestRemoteStartUp::failureToListenIsToldAndTheProgramRunsOn()
{
    QFETCH(QString, address);
    StartedProgram program;
    QVERIFY(program.ok());
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    address.replace(QStringLiteral("PORT"), QString::number(taken.serverPort()));
    QVERIFY(program.writeSetup("-1"));
    program.start({QStringLiteral("--unattended"), QStringLiteral("--remote"), address},
                  {{QStringLiteral("PANOMURA_BOX_TIMEOUT_MS"), QStringLiteral("100")}});
    QVERIFY(program.process.waitForStarted(10000));
    // The address and a reason after it.
    const QRegularExpression told(QStringLiteral("^panomura: the remote control cannot listen on ")
                                      + QRegularExpression::escape(address)
                                      + QStringLiteral(": \\S.*$"),
                                  QRegularExpression::MultilineOption);
    QVERIFY2(program.waitForError(told), qPrintable(program.errors));
    program.terminate();
    // Told once, though the first token an outside address wants starts the
    // server again.
    QCOMPARE(program.errors.count(QStringLiteral("the remote control cannot listen")), 1);
}

QTEST_MAIN(TestRemoteStartUp)
#include "tst_remotestartup.moc"
