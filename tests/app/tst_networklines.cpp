#include "app/application.h"
#include "core/simulator/portrouter.h"
#include "core/simulator/simulation.h"
#include "serial/networkline.h"
#include "serial/qtserialbackend.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/ser2netserver.h"
#include "support/settingsfixture.h"
#include "ui/display/cubecontroller.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"
#include <QTabWidget>

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <termios.h>

namespace {

QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

speed_t Speed(const Pty &pty)
{
    const termios t = pty.slaveAttributes();
    return ::cfgetospeed(&t);
}

// What arrives on the pseudo-terminal: `size` bytes, then whatever follows
// within a moment (a write too many).
QByteArray Receive(Pty &pty, qsizetype size)
{
    return ReceiveRunning(pty, size, 60000, 300);
}

// The line's parts of the program as main() makes them, before the program.
struct NetworkParts
{
    Pty pty;
    Ser2netServer server;
    QtSerialBackend serial;
    NetworkLine network;
    Simulation simulation;
    PortRouter router{serial, simulation.line, &network};
    bool ready = false;

    explicit NetworkParts(Ser2netServer::Kind kind) : server(pty.slavePath(), kind)
    {
        ready = pty.ok() && server.start();
        if (!ready)
            qWarning("%s", qPrintable(server.why()));
        qputenv("PANOMURA_COM1", server.url().toUtf8());
    }
};

// The whole program in process, its COM1 the device server's port.
struct Program : NetworkParts, ProgramFixture
{
    explicit Program(Ser2netServer::Kind kind) : NetworkParts(kind), ProgramFixture(router)
    {
        start();
        // The SetUp page opens COM1 for the splitters.
        window()->setUpPage()->portChoice()->setItemIndex(0);
    }

    QLabel *lineStatus() const
    {
        return window()->findChild<QLabel *>(QStringLiteral("LineStatus"));
    }

    // The display button: the line is lent to the cube window and given
    // back to the splitters when it closes.
    void displayButton() const
    {
        window()->notebook()->setCurrentWidget(window()->editWallPage());
        click(QStringLiteral("BitBtn11"));
    }
};

} // namespace

// The program on a serial device server (ser2net) in front of a
// pseudo-terminal, as an installer sets up a wall in a rack.
class TestNetworkLines : public QObject
{
    Q_OBJECT
private slots:
    void startUpRefreshArrives_data();
    void startUpRefreshArrives();
    void cubeWindowOnTheLine_data();
    void cubeWindowOnTheLine();
    void lineStatusFollowsTheConnection();
};

void TestNetworkLines::startUpRefreshArrives_data()
{
    QTest::addColumn<Ser2netServer::Kind>("kind");
    QTest::newRow("rfc2217://") << Ser2netServer::Kind::Rfc2217;
    QTest::newRow("tcp://") << Ser2netServer::Kind::Raw;
}

void TestNetworkLines::startUpRefreshArrives()
{
    QFETCH(Ser2netServer::Kind, kind);
    Pty pty;
    Ser2netServer server(pty.slavePath(), kind);
    QVERIFY(pty.ok());
    QVERIFY2(server.start(), qPrintable(server.why()));
    QTemporaryDir dir;
    QVERIFY(WriteFreshEffect(dir.filePath(QStringLiteral("SHOW.MUR")), 2));
    QFile setup(dir.filePath(QStringLiteral("setup")));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    setup.write("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
    setup.close();
    // The load's select frames, the full refresh, then the cube window's
    // first commands, as on a local port.
    const QByteArray expected = FreshEffectLoadBytes(2) + CubeStartBytes();
    // 0xFF among them, which Telnet escapes and the far end gets once.
    QVERIFY(expected.contains('\xFF'));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    env.remove(QStringLiteral("PANOMURA_COM1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--port"), server.url()});
    QVERIFY(process.waitForStarted(30000));
    const QByteArray got = Receive(pty, expected.size());
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestNetworkLines::cubeWindowOnTheLine_data()
{
    QTest::addColumn<Ser2netServer::Kind>("kind");
    QTest::newRow("rfc2217://: the far port at 4800") << Ser2netServer::Kind::Rfc2217;
    QTest::newRow("tcp://: refused") << Ser2netServer::Kind::Raw;
}

void TestNetworkLines::cubeWindowOnTheLine()
{
    QFETCH(Ser2netServer::Kind, kind);
    Program p(kind);
    QVERIFY(p.ready);
    QVERIFY(WaitFor([&] { return p.objects.link.takesWrites(); }, 30000));
    QVERIFY(WaitFor([&] { return Speed(p.pty) == B9600; }, 30000));
    p.pty.readAvailable(300);
    const quint64 connections = p.network.connectionsMade();
    p.displayButton();
    CubeController *cubes = p.app.cubeController();
    QVERIFY(cubes->isVisible());
    auto *powerOn = cubes->findChild<QPushButton *>(QStringLiteral("powon"));
    QVERIFY(powerOn);
    if (kind == Ser2netServer::Kind::Rfc2217) {
        // Set on the open connection, as the local port is reopened.
        QVERIFY(WaitFor([&] { return Speed(p.pty) == B4800; }, 30000));
        powerOn->click();
        QCOMPARE(Receive(p.pty, 7), Stx("00PON"));
        QCOMPARE(Speed(p.pty), speed_t(B4800));
        QVERIFY(p.boxes.asked.isEmpty());
    } else {
        // Never sent at the wrong rate: the box says why.
        QVERIFY(WaitFor([&] { return !p.boxes.asked.isEmpty(); }, 30000));
        QCOMPARE(p.boxes.asked.size(), 1);
        QCOMPARE(p.boxes.asked.first().text, QStringLiteral("Error Opening COM1"));
        QCOMPARE(p.boxes.asked.first().detail,
                 QStringLiteral("this line is raw TCP; its rate is set at the device server: use"
                                " rfc2217:// or a second port for the cubes"));
        powerOn->click();
        QCOMPARE(p.pty.readAvailable(300), QByteArray());
    }
    // The window closed: the splitters' 9600 again.
    cubes->close();
    QVERIFY(WaitFor([&] { return p.objects.link.baud() == 9600 && p.objects.link.takesWrites(); },
                    30000));
    QVERIFY(WaitFor([&] { return Speed(p.pty) == B9600; }, 30000));
    QCOMPARE(p.objects.link.baud(), 9600);
    if (kind == Ser2netServer::Kind::Rfc2217)
        QCOMPARE(p.network.connectionsMade(), connections);
}

void TestNetworkLines::lineStatusFollowsTheConnection()
{
    Program p(Ser2netServer::Kind::Rfc2217);
    QVERIFY(p.ready);
    const QString where = QStringLiteral("127.0.0.1:%1").arg(p.server.port());
    QLabel *status = p.lineStatus();
    QVERIFY(status);
    QVERIFY(
        WaitFor([&] { return status->text() == QStringLiteral("Connected to ") + where; }, 30000));
    // The server goes away: the corner says so, and the line tries again.
    p.server.stop();
    QVERIFY(WaitFor(
        [&] {
            return status->text()
                   == where + QStringLiteral(" refused the connection, trying again every 2 s");
        },
        30000));
    QCOMPARE(p.objects.link.state(), Link::State::Offline);
    QVERIFY(p.boxes.asked.isEmpty());
    // Back on its port.
    QVERIFY2(p.server.restart(), qPrintable(p.server.why()));
    QVERIFY(
        WaitFor([&] { return status->text() == QStringLiteral("Connected to ") + where; }, 30000));
    QCOMPARE(p.objects.link.state(), Link::State::Open);
}

QTEST_MAIN(TestNetworkLines)
#include "tst_networklines.moc"
