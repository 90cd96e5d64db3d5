// The remote control's connection slots against the whole program: every
// connection and WebSocket session gives its slot back however it ends, a
// client that is slow to say what it wants is sent away, and one address
// cannot take every slot.

#include "remotefixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

namespace {

QString ErrorText(const HttpReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error")).toString();
}

RemoteServer *ServerOf(const RemoteProgram &remote)
{
    return dynamic_cast<RemoteServer *>(remote.app().remoteServer());
}

// A connection from `from` (a loopback address of this computer) to the
// remote control, connected or not.
std::unique_ptr<QTcpSocket> Connect(const RemoteProgram &remote,
                                    const QHostAddress &from = QHostAddress::LocalHost)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(from);
    socket->connectToHost(QStringLiteral("127.0.0.1"), remote.port());
    socket->waitForConnected(3000);
    return socket;
}

QByteArray StateRequest(const RemoteProgram &remote)
{
    return "GET /api/v1/state HTTP/1.1\r\nHost: " + remote.host() + "\r\n\r\n";
}

// How a session of the events ends.
enum class SessionEnd { CloseFrame, RawCloseFrame, TcpClose, Abort, RefusedHandshake };

// A WebSocket session opened by hand over a plain socket, so that it can end
// in ways a WebSocket client would not choose.
bool RawSession(const RemoteProgram &remote, SessionEnd end)
{
    const std::unique_ptr<QTcpSocket> socket = Connect(remote);
    if (socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Without its key the events' server refuses the handshake the gate let by.
    const QByteArray key = end == SessionEnd::RefusedHandshake
                               ? QByteArray()
                               : QByteArray("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n");
    socket->write("GET /api/v1/events HTTP/1.1\r\nHost: " + remote.host()
                  + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + key
                  + "Sec-WebSocket-Version: 13\r\n\r\n");
    QByteArray got;
    if (end == SessionEnd::RefusedHandshake) {
        const HttpReply reply = ReadReply(*socket);
        socket->disconnectFromHost();
        // It closes the connection, with no answer.
        return reply.status != 101;
    }
    // The handshake's answer and then the first state, a text frame.
    const bool opened = WaitFor(
        [&] {
            got += socket->readAll();
            const qsizetype headEnd = got.indexOf("\r\n\r\n");
            return headEnd > 0 && got.size() > headEnd + 4;
        },
        5000);
    if (!opened || !got.startsWith("HTTP/1.1 101"))
        return false;
    switch (end) {
    case SessionEnd::RawCloseFrame: {
        // Close, code 1000, masked as a client's frames are.
        const QByteArray mask("\x11\x22\x33\x44", 4);
        const QByteArray code("\x03\xe8", 2);
        QByteArray frame("\x88\x82", 2);
        frame += mask;
        for (int i = 0; i < code.size(); ++i)
            frame += char(code[i] ^ mask[i % 4]);
        socket->write(frame);
        // The server's close frame answers it; then the connection goes.
        WaitFor(
            [&] {
                got += socket->readAll();
                return got.contains("\x88\x02\x03\xe8")
                       || socket->state() != QAbstractSocket::ConnectedState;
            },
            5000);
        socket->disconnectFromHost();
        break;
    }
    case SessionEnd::TcpClose:
        socket->disconnectFromHost();
        break;
    case SessionEnd::Abort:
        socket->abort();
        break;
    case SessionEnd::CloseFrame:
    case SessionEnd::RefusedHandshake:
        break;
    }
    return true;
}

// Whether a request is served while `holding` other connections from the
// same address are open: tried until it is, since the server learns of
// connections that went before only as its event loop turns.
bool ServedWhileHolding(const RemoteProgram &remote, int holding)
{
    return WaitFor(
        [&] {
            std::vector<std::unique_ptr<QTcpSocket>> held;
            for (int i = 0; i < holding; ++i)
                held.push_back(Connect(remote));
            return remote.exchange(StateRequest(remote)).status == 200;
        },
        5000);
}

bool ClientSession(const RemoteProgram &remote)
{
    QWebSocket client;
    bool greeted = false;
    QObject::connect(&client, &QWebSocket::textMessageReceived, &client,
                     [&greeted] { greeted = true; });
    client.open(
        QUrl(QStringLiteral("ws://%1/api/v1/events").arg(QString::fromLatin1(remote.host()))));
    if (!WaitFor([&] { return greeted; }, 5000))
        return false;
    client.close();
    return WaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000);
}

} // namespace

class TestRemoteSlots : public QObject
{
    Q_OBJECT
private slots:
    void endedSessionsGiveTheirSlotsBack_data();
    void endedSessionsGiveTheirSlotsBack();
    void slowHeadIsSentAway_data();
    void slowHeadIsSentAway();
    void oneAddressCannotTakeEverySlot();
};

void TestRemoteSlots::endedSessionsGiveTheirSlotsBack_data()
{
    QTest::addColumn<SessionEnd>("end");
    QTest::newRow("client's close") << SessionEnd::CloseFrame;
    QTest::newRow("close frame, then the connection") << SessionEnd::RawCloseFrame;
    QTest::newRow("connection closed, no close frame") << SessionEnd::TcpClose;
    QTest::newRow("connection aborted") << SessionEnd::Abort;
    QTest::newRow("handshake refused") << SessionEnd::RefusedHandshake;
}

void TestRemoteSlots::endedSessionsGiveTheirSlotsBack()
{
    QFETCH(SessionEnd, end);
    // Enough requests a second that only the slots can refuse.
    RemoteProgram remote({{QStringLiteral("requestsPerSecond"), 1000}});
    QVERIFY(remote.ready());
    // Far more sessions than there are slots (8), one after another.
    for (int i = 0; i < 20; ++i) {
        const bool opened
            = end == SessionEnd::CloseFrame ? ClientSession(remote) : RawSession(remote, end);
        QVERIFY2(opened, qPrintable(QStringLiteral("session %1").arg(i + 1)));
        QVERIFY(WaitFor([&] { return remote.app().remoteServer()->eventClients() == 0; }, 5000));
    }
    HttpReply reply;
    QVERIFY2(WaitFor(
                 [&] {
                     reply = remote.call("GET", "/api/v1/state");
                     return reply.status == 200;
                 },
                 5000),
             qPrintable(QString::number(reply.status) + QLatin1Char(' ') + ErrorText(reply)));
}

void TestRemoteSlots::slowHeadIsSentAway_data()
{
    QTest::addColumn<bool>("servedBefore");
    QTest::newRow("first request") << false;
    QTest::newRow("next request on a kept connection") << true;
}

void TestRemoteSlots::slowHeadIsSentAway()
{
    QFETCH(bool, servedBefore);
    RemoteProgram remote;
    QVERIFY(remote.ready());
    QVERIFY(ServerOf(remote));
    ServerOf(remote)->setHeadDeadline(1000);
    const QByteArray head = StateRequest(remote);

    // Three clients that dribble their heads a byte at a time, the most one
    // address may hold beside a fourth.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 3; ++i) {
        slow.push_back(Connect(remote));
        QCOMPARE(slow.back()->state(), QAbstractSocket::ConnectedState);
        if (servedBefore) {
            slow.back()->write(head);
            QCOMPARE(ReadReply(*slow.back()).status, 200);
        }
        slow.back()->write(head.left(1));
    }
    // A client that says what it wants at once is served meanwhile.
    const HttpReply normal = remote.exchange(head);
    QCOMPARE(normal.status, 200);

    QList<QByteArray> answers(3);
    const auto allAnswered = [&] {
        bool all = true;
        for (size_t i = 0; i < slow.size(); ++i) {
            answers[i] += slow[i]->readAll();
            all = all && !answers[i].isEmpty();
        }
        return all;
    };
    // A byte every fifth of a second to whoever has no answer yet, until
    // all are answered or the heads would be whole.
    qsizetype written = 1;
    bool answered = false;
    while (!answered && written < head.size() - 1) {
        for (size_t i = 0; i < slow.size(); ++i) {
            if (answers[i].isEmpty())
                slow[i]->write(head.mid(written, 1));
        }
        ++written;
        answered = WaitFor(allAnswered, 200);
    }
    QVERIFY2(answered, qPrintable(QString::number(written)));
    // The heads never came whole: the gate answered while they dribbled.
    QVERIFY(written < head.size() - 1);
    for (size_t i = 0; i < slow.size(); ++i) {
        QVERIFY2(answers[i].startsWith("HTTP/1.1 408 Request Timeout"), answers[i].constData());
        QVERIFY(answers[i].contains("Connection: close"));
        QVERIFY2(answers[i].endsWith("{\"error\":\"The request's head did not come in time.\"}"),
                 answers[i].constData());
        QVERIFY(
            WaitFor([&] { return slow[i]->state() == QAbstractSocket::UnconnectedState; }, 5000));
    }
    // Their slots are back: one address may hold four connections again.
    QVERIFY(ServedWhileHolding(remote, 3));
}

void TestRemoteSlots::oneAddressCannotTakeEverySlot()
{
    RemoteProgram remote;
    QVERIFY(remote.ready());
    const QByteArray head = StateRequest(remote);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(Connect(remote));
        QCOMPARE(held.back()->state(), QAbstractSocket::ConnectedState);
    }
    // Eight slots in all, four of them taken: a fifth from the same address
    // is sent away, another address is served.
    const HttpReply fifth = remote.exchange(head);
    QCOMPARE(fifth.status, 429);
    QCOMPARE(ErrorText(fifth),
             QStringLiteral("Too many connections from one address; try again later."));
    QCOMPARE(fifth.header("retry-after"), QByteArray("1"));

    const std::unique_ptr<QTcpSocket> other
        = Connect(remote, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(other->state(), QAbstractSocket::ConnectedState);
    other->write(head);
    QCOMPARE(ReadReply(*other).status, 200);

    // Once the four go, their address is served again, four times at once.
    held.clear();
    QVERIFY(ServedWhileHolding(remote, 3));
}

QTEST_MAIN(TestRemoteSlots)
#include "tst_remoteslots.moc"
