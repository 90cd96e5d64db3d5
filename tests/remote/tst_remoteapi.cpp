// The remote control against the whole program: a real server on a
// loopback port, COM1 a pseudo-terminal. Each call must put on the line
// exactly what the operator's button puts there; each refusal must reach
// nothing.

#include "core/line/lineowner.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/preferences.h"
#include "remotefixture.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/sequence/sequencepage.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <termios.h>

namespace {

QJsonObject Json(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A WebSocket client of the events, keeping every state it was sent.
struct EventClient
{
    QWebSocket socket;
    QList<QJsonObject> states;

    explicit EventClient(const QString &origin = {}) : socket(origin)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             const QJsonObject m = Json(text.toUtf8());
                             if (m.value(QStringLiteral("event")) == QStringLiteral("state"))
                                 states << m.value(QStringLiteral("state")).toObject();
                         });
    }
    bool open(quint16 port, const QStringList &protocols = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port)));
        if (!protocols.isEmpty())
            request.setRawHeader("Sec-WebSocket-Protocol",
                                 protocols.join(QStringLiteral(", ")).toLatin1());
        socket.open(request);
        return WaitFor([this] { return !states.isEmpty(); }, 5000);
    }
    // Waits for a state that `holds`.
    bool waitFor(const std::function<bool(const QJsonObject &)> &holds)
    {
        return WaitFor([&] { return std::any_of(states.cbegin(), states.cend(), holds); }, 5000);
    }
};

} // namespace

class TestRemoteApi : public QObject
{
    Q_OBJECT
private slots:
    void anActionSendsWhatItsButtonSends_data();
    void anActionSendsWhatItsButtonSends();
    void offUntilSwitchedOn();
    void remoteOptionTurnsItOnForTheRun_data();
    void remoteOptionTurnsItOnForTheRun();
    void stateTellsTheLineAndTheWall();
    void effectIsLoadedAndSent_data();
    void effectIsLoadedAndSent();
    void sequenceRunsAndStops();
    void cubeCommandBorrowsTheLine_data();
    void cubeCommandBorrowsTheLine();
    void cubeCommandNeedsTheCubesDisplayType();
    void cubeCommandRefusedOnARawTcpLine();
    void eventsFollowTheMouse();
    void boxTheButtonWouldShowIsTheAnswer();
    void requestIsRefused_data();
    void requestIsRefused();
    void namesStayInTheirDirectory_data();
    void namesStayInTheirDirectory();
    void eventsOnlyForTheProgramsOwnPage();
    void tokenIsWantedWhereSet();
    void newTokenEndsTheOldOne();
    void everyNetworkWantsTheToken();
    void floodsGet429();
};

void TestRemoteApi::anActionSendsWhatItsButtonSends_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes"); // empty: as the button alone says
    // The picture buttons in screen order recall 0, 7, 1, 5, 3, 6, 2, 4; the
    // API numbers the presets as the splitters do, 1 for recall 0.
    QTest::newRow("preset 1") << QByteArray("/api/v1/preset/1") << "BitBtn2"
                              << QByteArray("86 46 83 00 43 81 41");
    QTest::newRow("preset 8") << QByteArray("/api/v1/preset/8") << "BitBtn3"
                              << QByteArray("86 46 83 07 43 81 41");
    QTest::newRow("preset 4") << QByteArray("/api/v1/preset/4") << "BitBtn6"
                              << QByteArray("86 46 83 03 43 81 41");
    QTest::newRow("memory 3") << QByteArray("/api/v1/memory/3") << "Button4"
                              << QByteArray("86 46 83 12 43 81 41");
    QTest::newRow("memory 8") << QByteArray("/api/v1/memory/8") << "Button9"
                              << QByteArray("86 46 83 17 43 81 41");
    QTest::newRow("layout 3x3+1x1")
        << QByteArray("/api/v1/layout/3x3+1x1") << "Button14"
        << QByteArray("87 00 47 83 2e 43 87 01 47 83 3e 43 87 02 47 83 00 43 87 03 47 83 00 43 "
                      "86 46 81 41");
    QTest::newRow("layout 3x3 HiRes, encoded")
        << QByteArray("/api/v1/layout/3x3%20HiRes") << "Button13"
        << QByteArray("87 00 47 83 2e 43 87 01 47 83 3e 43 87 02 47 83 2e 43 87 03 47 83 3e 43 "
                      "86 46 81 41");
    QTest::newRow("layout 1x1+3x3, plus encoded")
        << QByteArray("/api/v1/layout/1x1%2B3x3") << "Button15"
        << QByteArray("87 00 47 83 00 43 87 01 47 83 00 43 87 02 47 83 2e 43 87 03 47 83 3e 43 "
                      "86 46 81 41");
    QTest::newRow("refresh") << QByteArray("/api/v1/refresh") << "Refresh" << QByteArray();
}

void TestRemoteApi::anActionSendsWhatItsButtonSends()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    RemoteProgram remote;
    QVERIFY(remote.ready());
    remote.objects().model.createWall(); // two devices for the refresh

    const HttpReply reply = remote.post(path);
    QCOMPARE(reply.status, 200);
    QCOMPARE(Json(reply.body).value(QStringLiteral("ok")).toBool(), true);
    const QByteArray fromCall = remote.sent(bytes.isEmpty() ? 346 : (bytes.size() + 1) / 3);
    if (!bytes.isEmpty())
        QCOMPARE(Hex(fromCall), bytes);
    else
        QVERIFY2(fromCall.size() == 346 && fromCall.endsWith("\x86\x46\x81\x41"), Hex(fromCall));

    remote.program->click(button);
    QCOMPARE(Hex(remote.sent(fromCall.size())), Hex(fromCall));
    QVERIFY(remote.program->boxes.asked.isEmpty());
}

void TestRemoteApi::offUntilSwitchedOn()
{
    {
        QSettings ini(RemoteSettings::defaultIniFile(), QSettings::IniFormat);
        ini.remove(QStringLiteral("remote"));
        ini.setValue(QStringLiteral("remote/listen"), QStringLiteral("127.0.0.1:0"));
    }
    ProgramFixture program;
    program.app.setRemoteListeners(LinkedRemoteServer());
    program.start();
    // Not even made while off.
    QVERIFY(!program.app.remoteServer());

    // "Allow control over the network" on the SetUp page.
    MainWindow *window = program.window();
    window->notebook()->setCurrentWidget(window->setUpPage());
    auto *allow = window->findChild<QCheckBox *>(QStringLiteral("RemoteEnabled"));
    QVERIFY(allow);
    QVERIFY(!allow->isChecked());
    QTest::mouseClick(allow, Qt::LeftButton, {}, QPoint(6, allow->height() / 2));
    QVERIFY(program.app.remoteServer());
    QVERIFY(program.app.remoteServer()->isListening());
    const quint16 port = program.app.remoteServer()->port();
    QVERIFY(port != 0);
    auto *status = window->findChild<QLabel *>(QStringLiteral("RemoteStatus"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("Listening on 127.0.0.1:%1").arg(port));
    // Kept for the next start.
    QCOMPARE(QSettings(RemoteSettings::defaultIniFile(), QSettings::IniFormat)
                 .value(QStringLiteral("remote/enabled"))
                 .toBool(),
             true);
    QTest::mouseClick(allow, Qt::LeftButton, {}, QPoint(6, allow->height() / 2));
    QVERIFY(!program.app.remoteServer()->isListening());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(!socket.waitForConnected(1000));
}

void TestRemoteApi::remoteOptionTurnsItOnForTheRun_data()
{
    QTest::addColumn<QString>("value"); // PORT stands for a free port
    QTest::addColumn<bool>("starts");
    QTest::newRow("port alone") << QStringLiteral("PORT") << true;
    QTest::newRow("address and port") << QStringLiteral("127.0.0.1:PORT") << true;
    QTest::newRow("port out of range") << QStringLiteral("70000") << false;
    QTest::newRow("a name") << QStringLiteral("wall:PORT") << false;
}

void TestRemoteApi::remoteOptionTurnsItOnForTheRun()
{
    QFETCH(QString, value);
    QFETCH(bool, starts);
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral(PANOMURA_EXE),
        {QStringLiteral("--remote"), value.replace(QStringLiteral("PORT"), QString::number(port))});
    QVERIFY(process.waitForStarted(10000));
    if (!starts) {
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                    .contains(QStringLiteral("--remote: ")));
        return;
    }
    HttpReply reply;
    WaitFor(
        [&] {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (!socket.waitForConnected(200))
                return false;
            socket.write("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                         + "\r\n\r\n");
            reply = ReadReply(socket);
            return reply.status == 200;
        },
        15000);
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(reply.status, 200);
    QVERIFY(Json(reply.body).contains(QStringLiteral("line")));
    // For this run only: nothing of it is kept.
    QVERIFY(
        !QSettings(config.filePath(QStringLiteral("panomura/panomura.ini")), QSettings::IniFormat)
             .contains(QStringLiteral("remote/enabled")));
}

void TestRemoteApi::stateTellsTheLineAndTheWall()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    remote.objects().model.createWall();
    const HttpReply reply = remote.call("GET", "/api/v1/state");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("content-type"), QByteArray("application/json"));
    const QJsonObject state = Json(reply.body);
    const QJsonObject line = state.value(QStringLiteral("line")).toObject();
    QCOMPARE(line.value(QStringLiteral("port")).toString(), QStringLiteral("COM1"));
    QCOMPARE(line.value(QStringLiteral("online")).toBool(), true);
    QCOMPARE(line.value(QStringLiteral("baud")).toInt(), 9600);
    // A local device has no connection to tell of.
    QVERIFY(line.value(QStringLiteral("connection")).isNull());
    QCOMPARE(state.value(QStringLiteral("devices")).toArray(),
             QJsonArray({QStringLiteral("001"), QStringLiteral("002")}));
    QCOMPARE(state.value(QStringLiteral("effect")).toObject().value(QStringLiteral("name")),
             QStringLiteral("untitled.mur"));
    // Never saved: no path yet.
    QVERIFY(
        state.value(QStringLiteral("effect")).toObject().value(QStringLiteral("path")).isNull());
    QCOMPARE(state.value(QStringLiteral("displayType")).toString(), QStringLiteral("PIONEER"));
    QCOMPARE(state.value(QStringLiteral("sequence")).toObject().value(QStringLiteral("running")),
             false);

    // The presets by number, with the names a sequence lists them by.
    const QJsonObject presets = Json(remote.call("GET", "/api/v1/presets").body);
    const QJsonArray list = presets.value(QStringLiteral("presets")).toArray();
    QCOMPARE(list.size(), 8);
    QCOMPARE(list[0].toObject().value(QStringLiteral("name")), QStringLiteral("1x1"));
    QCOMPARE(list[7].toObject().value(QStringLiteral("name")), QStringLiteral("2x2 Center"));
    QVERIFY(remote.sent().isEmpty());
}

void TestRemoteApi::effectIsLoadedAndSent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("called");
    // Without its extension, as a typed name is taken.
    QTest::newRow("without its extension") << QStringLiteral("show.mur") << QByteArray("show");
    // Two dots in a name are no way out of the directory.
    QTest::newRow("two dots inside") << QStringLiteral("a..b.mur") << QByteArray("a..b.mur");
}

void TestRemoteApi::effectIsLoadedAndSent()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, called);
    QTemporaryDir shows;
    QVERIFY(WriteFreshEffect(shows.filePath(file), 2));
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("notes.txt")), "x"));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()}});
    QVERIFY(remote.ready());

    const QJsonObject listing = Json(remote.call("GET", "/api/v1/effects").body);
    QCOMPARE(listing.value(QStringLiteral("effects")).toArray(),
             QJsonArray({QJsonObject{{QStringLiteral("name"), file}}}));

    const HttpReply reply = remote.post("/api/v1/effect", "{\"name\": \"" + called + "\"}");
    QCOMPARE(reply.status, 200);
    const QByteArray expected = FreshEffectLoadBytes(2);
    QCOMPARE(Hex(remote.sent(expected.size())), Hex(expected));
    QCOMPARE(remote.objects().model.count(), 2);
    const QJsonObject state = Json(remote.call("GET", "/api/v1/state").body);
    const QJsonObject effect = state.value(QStringLiteral("effect")).toObject();
    QCOMPARE(effect.value(QStringLiteral("name")), file);
    QCOMPARE(effect.value(QStringLiteral("path")).toString(), shows.filePath(file));
}

void TestRemoteApi::sequenceRunsAndStops()
{
    QTemporaryDir shows;
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.seq")),
                      "00:05 -  PRc- M3\r\n00:07 -  PR0- 1x1\r\n"));
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.se1")), " PRc- M3\r\n PR0- 1x1\r\n"));
    RemoteProgram remote({{QStringLiteral("sequencesDirectory"), shows.path()}});
    QVERIFY(remote.ready());
    QCOMPARE(Json(remote.call("GET", "/api/v1/sequences").body).value(QStringLiteral("sequences")),
             QJsonArray({QJsonObject{{QStringLiteral("name"), QStringLiteral("loop.seq")}}}));

    QCOMPARE(remote.post("/api/v1/sequence/run", R"({"name": "loop.seq"})").status, 200);
    // The first item, "M3", at once, as "Run" carries it out.
    QCOMPARE(Hex(remote.sent(7)), QByteArray("86 46 83 12 43 81 41"));
    QJsonObject sequence = Json(remote.call("GET", "/api/v1/state").body)
                               .value(QStringLiteral("sequence"))
                               .toObject();
    QCOMPARE(sequence.value(QStringLiteral("running")), true);
    QCOMPARE(sequence.value(QStringLiteral("item")), QStringLiteral("00:05 -  PRc- M3"));
    QCOMPARE(sequence.value(QStringLiteral("entry")), QStringLiteral(" PRc- M3"));
    QCOMPARE(sequence.value(QStringLiteral("index")), 0);
    const int left = sequence.value(QStringLiteral("secondsLeft")).toInt();
    // Six ticks for 00:05: the title counts 00:05 down to 00:00.
    QVERIFY2(left >= 5 && left <= 6, qPrintable(QString::number(left)));

    QCOMPARE(remote.post("/api/v1/sequence/stop").status, 200);
    QVERIFY(!remote.app().mainWindow()->sequencePage()->runner().running());
    QCOMPARE(Json(remote.call("GET", "/api/v1/state").body)
                 .value(QStringLiteral("sequence"))
                 .toObject()
                 .value(QStringLiteral("running")),
             false);
    QVERIFY(remote.sent().isEmpty());
    // "Run" without a name plays the sequence loaded.
    QCOMPARE(remote.post("/api/v1/sequence/run").status, 200);
    QCOMPARE(Hex(remote.sent(7)), QByteArray("86 46 83 12 43 81 41"));
}

void TestRemoteApi::cubeCommandBorrowsTheLine_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("power on, all cubes")
        << QByteArray(R"({"command": "power-on", "all": true})") << Stx("**PON");
    QTest::newRow("power off, cube 7")
        << QByteArray(R"({"command": "power-off", "cube": 7})") << Stx("07pof");
    QTest::newRow("contrast up by FULL, cube 42") << QByteArray(
        R"({"command": "main", "cube": 42, "parameter": "Contrast", "direction": "up", "step": "FULL"})")
                                                  << Stx("42CNTUPF");
    QTest::newRow("vertical down by 10") << QByteArray(
        R"({"command": "vertical", "cube": 0, "parameter": "LINEARITY", "direction": "down", "step": 10})")
                                         << Stx("00VLIDW0");
    QTest::newRow("rgb, red and blue") << QByteArray(
        R"({"command": "rgb", "all": true, "parameter": "H SIZE", "direction": "up", "step": "5", "colours": ["blue", "red"]})")
                                       << Stx("**R36UP5") + Stx("**B36UP5");
    QTest::newRow("convergence left") << QByteArray(
        R"({"command": "convergence", "cube": 3, "point": "ADJ 83", "direction": "left", "colours": ["green"]})")
                                      << Stx("03G83LE1");
    QTest::newRow("input") << QByteArray(R"({"command": "input", "cube": 1, "value": "Y/C"})")
                           << Stx("01IN2");
    QTest::newRow("set cube 1 x 2")
        << QByteArray(R"({"command": "set-cube", "rows": 1, "columns": 2})")
        << Stx("IDC") + Stx("11IDS") + Stx("12IDS");
}

void TestRemoteApi::cubeCommandBorrowsTheLine()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, bytes);
    RemoteProgram remote;
    QVERIFY(remote.ready());
    QSignalSpy rates(&remote.objects().lineOwner, &LineOwner::rateChanged);
    const HttpReply reply = remote.post("/api/v1/cube", body);
    QCOMPARE(reply.status, 200);
    QCOMPARE(remote.sent(bytes.size()), bytes);
    // Lent to the cubes at their rate, and back to the splitters after.
    WaitFor([&] { return rates.size() >= 2 && remote.objects().link.isIdle(); }, 3000);
    QCOMPARE(rates.size(), 2);
    QCOMPARE(rates[0][0].toInt(), 4800);
    QCOMPARE(rates[1][0].toInt(), 9600);
    const termios t = remote.pty.slaveAttributes();
    QCOMPARE(::cfgetospeed(&t), speed_t(B9600));
    QCOMPARE(remote.objects().lineOwner.holder(), LineOwner::Holder::Splitters);
}

void TestRemoteApi::cubeCommandNeedsTheCubesDisplayType()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    remote.objects().preferences.setDisplayType(Preferences::DisplayType::KeypadMonitors);
    const HttpReply reply = remote.post("/api/v1/cube", R"({"command": "power-on", "all": true})");
    QCOMPARE(reply.status, 409);
    QVERIFY(Json(reply.body)
                .value(QStringLiteral("error"))
                .toString()
                .contains(QStringLiteral("PIONEER")));
    QVERIFY(remote.sent().isEmpty());
}

void TestRemoteApi::cubeCommandRefusedOnARawTcpLine()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    // COM1 is named a raw TCP port of a device server now: lent to the
    // cubes it would be asked for 4800, which it cannot take.
    const QByteArray device = qgetenv("PANOMURA_COM1");
    qputenv("PANOMURA_COM1", "tcp://wallserver:4001");
    const HttpReply reply = remote.post("/api/v1/cube", R"({"command": "power-on", "all": true})");
    qputenv("PANOMURA_COM1", device);
    QCOMPARE(reply.status, 409);
    QCOMPARE(Json(reply.body).value(QStringLiteral("error")).toString(),
             QStringLiteral("this line is raw TCP; its rate is set at the device server: use"
                            " rfc2217:// or a second port for the cubes"));
    QVERIFY(remote.sent().isEmpty());
    QCOMPARE(remote.objects().link.baud(), 9600);
}

void TestRemoteApi::eventsFollowTheMouse()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    EventClient events;
    QVERIFY(events.open(remote.port()));
    QCOMPARE(events.states.first()
                 .value(QStringLiteral("line"))
                 .toObject()
                 .value(QStringLiteral("serialPortEnabled")),
             true);

    // "Enable Serial Port" cleared with the mouse.
    MainWindow *window = remote.app().mainWindow();
    window->notebook()->setCurrentWidget(window->setUpPage());
    QCheckBox *enable = window->setUpPage()->enableSerialPortBox();
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
    QVERIFY(!enable->isChecked());
    QVERIFY(events.waitFor([](const QJsonObject &s) {
        return s.value(QStringLiteral("line")).toObject().value(QStringLiteral("serialPortEnabled"))
               == false;
    }));

    // A sequence started with "Run".
    QTemporaryDir shows;
    const QString seq = shows.filePath(QStringLiteral("loop.seq"));
    QVERIFY(WriteFile(seq, "00:03 -  PR0- 1x1\r\n"));
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.se1")), " PR0- 1x1\r\n"));
    QCOMPARE(remote.objects().sequence.load(seq), Sequence::LoadOutcome::Loaded);
    remote.program->click("Button11");
    QVERIFY(events.waitFor([](const QJsonObject &s) {
        const QJsonObject sequence = s.value(QStringLiteral("sequence")).toObject();
        return sequence.value(QStringLiteral("running")) == true
               && sequence.value(QStringLiteral("item")) == QStringLiteral("00:03 -  PR0- 1x1");
    }));
    // The countdown goes on without a call.
    QVERIFY(events.waitFor([](const QJsonObject &s) {
        return s.value(QStringLiteral("sequence")).toObject().value(QStringLiteral("secondsLeft"))
               == 1;
    }));
}

void TestRemoteApi::boxTheButtonWouldShowIsTheAnswer()
{
    QTemporaryDir shows;
    // One device more than a line carries: the load refuses it in a box.
    const QString broken = shows.filePath(QStringLiteral("broken.mur"));
    QVERIFY(WriteFreshEffect(broken, 256));
    QFile grow(broken);
    QVERIFY(grow.open(QIODevice::ReadWrite));
    const QByteArray all = grow.readAll();
    QVERIFY(all.size() == 256 * 168);
    QVERIFY(grow.write(all.right(168)) == 168);
    grow.close();
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()}});
    QVERIFY(remote.ready());
    const HttpReply reply = remote.post("/api/v1/effect", R"({"name": "broken.mur"})");
    QCOMPARE(reply.status, 422);
    const QJsonObject body = Json(reply.body);
    QVERIFY2(body.value(QStringLiteral("error"))
                 .toString()
                 .startsWith(QStringLiteral("Too many devices in the effect file.")),
             reply.body);
    // Nobody was asked, and the wall kept what it shows.
    QVERIFY(remote.program->boxes.asked.isEmpty());
    QVERIFY(remote.sent().isEmpty());
    // A box later, from the window, is shown again.
    remote.objects().boxes.warning(QStringLiteral("after"));
    QCOMPARE(remote.program->boxes.texts(), QStringList{QStringLiteral("after")});
}

void TestRemoteApi::requestIsRefused_data()
{
    QTest::addColumn<QByteArray>("request"); // HOST stands for the address listened on
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QByteArray post = "POST /api/v1/preset/1 HTTP/1.1\r\nHost: HOST\r\n"
                            "Content-Type: application/json\r\n";
    QTest::newRow("another host") << QByteArray("GET /api/v1/state HTTP/1.1\r\nHost: "
                                                "wall.example.com\r\n\r\n")
                                  << 403 << "Host";
    QTest::newRow("the right address, another port")
        << QByteArray("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n") << 403 << "Host";
    QTest::newRow("no host") << QByteArray("GET /api/v1/state HTTP/1.0\r\n\r\n") << 403 << "Host";
    QTest::newRow("two hosts") << QByteArray(
        "GET /api/v1/state HTTP/1.1\r\nHost: HOST\r\nHost: HOST\r\n\r\n")
                               << 403 << "Host";
    QTest::newRow("another page's origin")
        << post + "Origin: http://evil.example\r\nContent-Length: 2\r\n\r\n{}" << 403 << "pages";
    QTest::newRow("origin null") << post + "Origin: null\r\nContent-Length: 2\r\n\r\n{}" << 403
                                 << "pages";
    QTest::newRow("body over 64 KiB") << post + "Content-Length: 65537\r\n\r\n" << 400 << "64 KiB";
    QTest::newRow("chunked body") << post + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"
                                  << 400 << "chunks";
    QTest::newRow("two lengths") << post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" << 400
                                 << "Content-Length";
    QTest::newRow("bad JSON") << post + "Content-Length: 5\r\n\r\n{\"a\":" << 400 << "no JSON";
    QTest::newRow("not an object") << post + "Content-Length: 2\r\n\r\n[]" << 400 << "object";
    QTest::newRow("unknown field")
        << post + "Content-Length: 11\r\n\r\n{\"fast\": 1}" << 400 << "Unknown field \"fast\"";
    QTest::newRow("text body") << QByteArray(
        "POST /api/v1/preset/1 HTTP/1.1\r\nHost: HOST\r\nContent-Type: "
        "text/plain\r\nContent-Length: 2\r\n\r\n{}")
                               << 415 << "application/json";
    QTest::newRow("action by GET")
        << QByteArray("GET /api/v1/preset/1 HTTP/1.1\r\nHost: HOST\r\n\r\n") << 405 << "POST";
    QTest::newRow("preset 9") << QByteArray("POST /api/v1/preset/9 HTTP/1.1\r\nHost: HOST\r\n"
                                            "Content-Type: application/json\r\n\r\n")
                              << 400 << "1 to 8";
    QTest::newRow("memory 0") << QByteArray("POST /api/v1/memory/0 HTTP/1.1\r\nHost: HOST\r\n"
                                            "Content-Type: application/json\r\n\r\n")
                              << 400 << "1 to 8";
    QTest::newRow("unknown layout")
        << QByteArray("POST /api/v1/layout/2x2 HTTP/1.1\r\nHost: HOST\r\n"
                      "Content-Type: application/json\r\n\r\n")
        << 400 << "3x3 HiRes";
    const QByteArray cube = "POST /api/v1/cube HTTP/1.1\r\nHost: HOST\r\n"
                            "Content-Type: application/json\r\n";
    const QByteArray cube100 = R"({"command": "power-on", "cube": 100})";
    QTest::newRow("cube 100") << cube + "Content-Length: " + QByteArray::number(cube100.size())
                                     + "\r\n\r\n" + cube100
                              << 400 << "0 to 99";
    const QByteArray noSuch = R"({"command": "self-destruct", "all": true})";
    QTest::newRow("no such cube command")
        << cube + "Content-Length: " + QByteArray::number(noSuch.size()) + "\r\n\r\n" + noSuch
        << 400 << "power-on";
    QTest::newRow("head over 16 KiB")
        << QByteArray("GET /api/v1/state HTTP/1.1\r\nHost: HOST\r\nX-Pad: ")
               + QByteArray(17000, 'a') + "\r\n\r\n"
        << 431 << "16 KiB";
    QTest::newRow("bare LF") << QByteArray("GET /api/v1/state HTTP/1.1\nHost: HOST\n\n\r\n\r\n")
                             << 400 << "CR LF";
    QTest::newRow("nothing there")
        << QByteArray("GET /etc/passwd HTTP/1.1\r\nHost: HOST\r\n\r\n") << 404 << "nothing";
}

void TestRemoteApi::requestIsRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, reason);
    RemoteProgram remote;
    QVERIFY(remote.ready());
    const HttpReply reply = remote.exchange(request.replace("HOST", remote.host()));
    QCOMPARE(reply.status, status);
    const QString error = Json(reply.body).value(QStringLiteral("error")).toString();
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(remote.sent().isEmpty());
    // The program goes on answering.
    QCOMPARE(remote.call("GET", "/api/v1/state").status, 200);
}

void TestRemoteApi::namesStayInTheirDirectory_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("status");
    QTest::newRow("up and out") << QByteArray("/api/v1/effect") << QByteArray("\"../out.mur\"")
                                << 400;
    QTest::newRow("down, up and out")
        << QByteArray("/api/v1/effect") << QByteArray("\"sub.mur/../../out.mur\"") << 400;
    QTest::newRow("absolute") << QByteArray("/api/v1/effect") << QByteArray("\"/etc/passwd\"")
                              << 400;
    QTest::newRow("dots alone") << QByteArray("/api/v1/effect") << QByteArray("\"..\"") << 400;
    QTest::newRow("a link out") << QByteArray("/api/v1/effect") << QByteArray("\"link.mur\"")
                                << 400;
    QTest::newRow("a directory") << QByteArray("/api/v1/effect") << QByteArray("\"sub.mur\"")
                                 << 400;
    QTest::newRow("not there") << QByteArray("/api/v1/effect") << QByteArray("\"gone.mur\"") << 404;
    QTest::newRow("not a string") << QByteArray("/api/v1/effect") << QByteArray("7") << 400;
    QTest::newRow("sequence up and out")
        << QByteArray("/api/v1/sequence/run") << QByteArray("\"../out.seq\"") << 400;
    QTest::newRow("sequence link out")
        << QByteArray("/api/v1/sequence/run") << QByteArray("\"link.seq\"") << 400;
}

void TestRemoteApi::namesStayInTheirDirectory()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, name);
    QFETCH(int, status);
    QTemporaryDir root;
    const QString shows = root.filePath(QStringLiteral("shows"));
    QVERIFY(QDir().mkpath(shows + QStringLiteral("/sub.mur")));
    QVERIFY(WriteFreshEffect(root.filePath(QStringLiteral("out.mur")), 1));
    QVERIFY(WriteFile(root.filePath(QStringLiteral("out.seq")), "00:05 -  PR0- 1x1\r\n"));
    QVERIFY(WriteFile(root.filePath(QStringLiteral("out.se1")), " PR0- 1x1\r\n"));
    QVERIFY(
        QFile::link(root.filePath(QStringLiteral("out.mur")), shows + QStringLiteral("/link.mur")));
    QVERIFY(
        QFile::link(root.filePath(QStringLiteral("out.seq")), shows + QStringLiteral("/link.seq")));
    QVERIFY(
        QFile::link(root.filePath(QStringLiteral("out.se1")), shows + QStringLiteral("/link.se1")));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows},
                          {QStringLiteral("sequencesDirectory"), shows}});
    QVERIFY(remote.ready());
    const HttpReply reply = remote.post(path, "{\"name\": " + name + "}");
    QCOMPARE(reply.status, status);
    QVERIFY(!Json(reply.body).value(QStringLiteral("error")).toString().isEmpty());
    QVERIFY(remote.sent().isEmpty());
    QCOMPARE(remote.objects().model.count(), 1);
    QVERIFY(!remote.app().mainWindow()->sequencePage()->runner().running());
}

void TestRemoteApi::eventsOnlyForTheProgramsOwnPage()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    EventClient foreign(QStringLiteral("http://evil.example"));
    QVERIFY(!foreign.open(remote.port()));
    EventClient rebound(QStringLiteral("http://127.0.0.1:1"));
    QVERIFY(!rebound.open(remote.port()));
    EventClient own(QStringLiteral("http://") + QString::fromLatin1(remote.host()));
    QVERIFY(own.open(remote.port()));
    QCOMPARE(remote.app().remoteServer()->eventClients(), 1);
}

void TestRemoteApi::tokenIsWantedWhereSet()
{
    RemoteProgram remote({{QStringLiteral("tokenAlways"), true}});
    QVERIFY(remote.ready());
    const QByteArray token = remote.objects().remoteSettings.token().toLatin1();
    QCOMPARE(token.size(), 32);

    for (const QByteArray &given : {QByteArray(), QByteArray("Authorization: Bearer wrong\r\n"),
                                    "Authorization: Basic " + token + "\r\n",
                                    "Authorization: Bearer " + token.chopped(1) + "\r\n"}) {
        const HttpReply refused = remote.post("/api/v1/preset/1", "{}", given);
        QCOMPARE(refused.status, 401);
        QVERIFY2(refused.body.isEmpty(), refused.body);
        QCOMPARE(refused.header("www-authenticate"), QByteArray("Bearer"));
    }
    QVERIFY(remote.sent().isEmpty());
    const HttpReply admitted
        = remote.post("/api/v1/preset/1", "{}", "Authorization: bearer " + token + "\r\n");
    QCOMPARE(admitted.status, 200);
    QCOMPARE(Hex(remote.sent(7)), QByteArray("86 46 83 00 43 81 41"));
    // The page holds nothing: it asks for the token itself.
    QCOMPARE(remote.call("GET", "/").status, 200);
    QCOMPARE(remote.call("GET", "/api/v1/state").status, 401);

    EventClient without;
    QVERIFY(!without.open(remote.port()));
    EventClient wrong;
    QVERIFY(!wrong.open(remote.port(), {QStringLiteral("panomura"), QStringLiteral("bearer.x")}));
    EventClient with;
    QVERIFY(with.open(remote.port(), {QStringLiteral("panomura"),
                                      QStringLiteral("bearer.") + QString::fromLatin1(token)}));
    QCOMPARE(with.socket.subprotocol(), QStringLiteral("panomura"));
}

void TestRemoteApi::newTokenEndsTheOldOne()
{
    RemoteProgram remote({{QStringLiteral("tokenAlways"), true}});
    QVERIFY(remote.ready());
    const QByteArray old = remote.objects().remoteSettings.token().toLatin1();
    EventClient events;
    QVERIFY(events.open(remote.port(), {QStringLiteral("panomura"),
                                        QStringLiteral("bearer.") + QString::fromLatin1(old)}));

    // "New Token" on the SetUp page.
    MainWindow *window = remote.app().mainWindow();
    window->notebook()->setCurrentWidget(window->setUpPage());
    remote.program->click("RemoteNewToken");
    const QByteArray fresh = remote.objects().remoteSettings.token().toLatin1();
    QVERIFY(fresh != old);
    QVERIFY(WaitFor([&] { return remote.port() != 0; }, 3000));
    QVERIFY(
        WaitFor([&] { return events.socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
    QCOMPARE(
        remote.call("GET", "/api/v1/state", {}, "Authorization: Bearer " + old + "\r\n").status,
        401);
    QCOMPARE(
        remote.call("GET", "/api/v1/state", {}, "Authorization: Bearer " + fresh + "\r\n").status,
        200);
    // The page shows it, and the file keeps it for the user alone.
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("RemoteToken"));
    QVERIFY(field);
    QCOMPARE(field->text().toLatin1(), fresh);
    QFile file(remote.objects().remoteSettings.tokenFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), fresh);
    QCOMPARE(file.permissions()
                 & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
}

void TestRemoteApi::everyNetworkWantsTheToken()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    // Listening beyond this computer, a call from it needs the token too.
    QVERIFY(remote.objects().remoteSettings.setListen(QStringLiteral("0.0.0.0:0")));
    QVERIFY(remote.app().remoteServer()->isListening());
    QCOMPARE(remote.post("/api/v1/preset/2").status, 401);
    QVERIFY(remote.sent().isEmpty());
    const QByteArray token = remote.objects().remoteSettings.token().toLatin1();
    QCOMPARE(
        remote.post("/api/v1/preset/2", "{}", "Authorization: Bearer " + token + "\r\n").status,
        200);
    QCOMPARE(Hex(remote.sent(7)), QByteArray("86 46 83 01 43 81 41"));
    // The computer's own name is a Host that reaches it; another is not.
    const QByteArray named
        = "GET /api/v1/state HTTP/1.1\r\nHost: " + QSysInfo::machineHostName().toLower().toUtf8()
          + ':' + QByteArray::number(remote.port()) + "\r\nAuthorization: Bearer " + token
          + "\r\n\r\n";
    QCOMPARE(remote.exchange(named).status, 200);
    const QByteArray other
        = "GET /api/v1/state HTTP/1.1\r\nHost: wall.example:" + QByteArray::number(remote.port())
          + "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
    QCOMPARE(remote.exchange(other).status, 403);
}

void TestRemoteApi::floodsGet429()
{
    RemoteProgram remote(
        {{QStringLiteral("requestsPerSecond"), 3}, {QStringLiteral("maxConnections"), 3}});
    QVERIFY(remote.ready());
    QList<int> statuses;
    QStringList reasons;
    for (int i = 0; i < 8; ++i) {
        const HttpReply reply = remote.call("GET", "/api/v1/state");
        statuses << reply.status;
        reasons << Json(reply.body).value(QStringLiteral("error")).toString();
    }
    QCOMPARE(statuses.first(), 200);
    QVERIFY2(reasons.contains(QStringLiteral("Too many requests; try again in a second.")),
             qPrintable(reasons.join(QLatin1Char('|'))));
    QVERIFY(statuses.count(200) + statuses.count(429) == statuses.size());
    QVERIFY(remote.sent().isEmpty());

    // Three connections held open, the fourth is sent away.
    QTest::qWait(1100); // the bucket fills again
    QList<QTcpSocket *> held;
    for (int i = 0; i < 3; ++i) {
        auto *socket = new QTcpSocket(this);
        socket->connectToHost(QStringLiteral("127.0.0.1"), remote.port());
        QVERIFY(socket->waitForConnected(3000));
        held << socket;
    }
    WaitFor([] { return false; }, 200);
    const HttpReply fourth = remote.call("GET", "/api/v1/state");
    QCOMPARE(fourth.status, 429);
    QVERIFY(!Json(fourth.body).value(QStringLiteral("error")).toString().isEmpty());
    qDeleteAll(held);
    QVERIFY(WaitFor([&] { return remote.call("GET", "/api/v1/state").status == 200; }, 3000));
}

QTEST_MAIN(TestRemoteApi)
#include "tst_remoteapi.moc"
