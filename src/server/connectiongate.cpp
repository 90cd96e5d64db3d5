#include "server/connectiongate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// One slot of the gate, held by the socket as a child: it comes back when
// the socket is deleted, whoever deletes it and whatever was connected to
// its signals (a WebSocket takes the socket over and drops them).
class ConnectionGate::Slot : public QObject
{
public:
    Slot(QTcpSocket *socket, ConnectionGate *gate, QByteArray address)
        : QObject(socket), m_gate(gate), m_address(std::move(address))
    {}
    ~Slot() override
    {
        if (m_gate)
            m_gate->release(m_address);
    }

private:
    QPointer<ConnectionGate> m_gate;
    QByteArray m_address;
};

// What the gate knows of one connection: the bytes of the request it has
// not seen the end of, and how much body is still to come.
class ConnectionGate::Watch : public QObject
{
public:
    Watch(QTcpSocket *socket, int headDeadlineMs) : QObject(socket)
    {
        idle.setSingleShot(true);
        idle.setInterval(IdleMs);
        connect(&idle, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
        idle.start();
        // From the connection's start for its first request, from the first
        // byte of each later one.
        head.setSingleShot(true);
        head.setInterval(headDeadlineMs);
        connect(&head, &QTimer::timeout, socket,
                [socket] { refuse(socket, 408, "The request's head did not come in time."); });
        head.start();
    }
    QByteArray pending;
    qint64 bodyLeft = 0;
    // Handed to the HTTP server, which reads what comes from then on.
    bool handedOver = false;
    // Bytes at the front of the socket's buffer already looked at.
    qint64 seen = 0;
    QTimer idle;
    // Runs while a request's head is awaited or incomplete.
    QTimer head;
};

namespace {

QByteArray StatusText(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Refused";
    }
}

} // namespace

ConnectionGate::ConnectionGate(Remote::Policy policy, int maxConnections, int requestsPerSecond,
                               QObject *parent)
    : QTcpServer(parent), m_policy(std::move(policy)), m_maxConnections(maxConnections),
      m_rate(requestsPerSecond)
{}

ConnectionGate::~ConnectionGate() = default;

void ConnectionGate::refuse(QTcpSocket *socket, int status, const QByteArray &reason,
                            const QByteArray &extraHeaders)
{
    // What was read of the request is dropped with the connection.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->readAll();
    const QByteArray body
        = reason.isEmpty()
              ? QByteArray()
              : QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromUtf8(reason)}})
                    .toJson(QJsonDocument::Compact);
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + StatusText(status)
                          + "\r\nConnection: close\r\nCache-Control: no-store\r\n";
    if (!body.isEmpty())
        response += "Content-Type: application/json\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders
                + "\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}

void ConnectionGate::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (m_open >= m_maxConnections) {
        refuse(socket, 429, "Too many connections at once; try again later.", "Retry-After: 1\r\n");
        return;
    }
    const QByteArray address = socket->peerAddress().toString().toLatin1();
    if (m_openFrom.value(address) >= std::min(MaxPerAddress, m_maxConnections)) {
        refuse(socket, 429, "Too many connections from one address; try again later.",
               "Retry-After: 1\r\n");
        return;
    }
    ++m_open;
    ++m_openFrom[address];
    new Slot(socket, this, address);
    auto *watch = new Watch(socket, m_headDeadlineMs);
    // First of all the socket's readers: the gate sees each byte before
    // the HTTP server reads it.
    connect(socket, &QTcpSocket::readyRead, watch, [this, socket, watch] { look(socket, watch); });
}

void ConnectionGate::release(const QByteArray &address)
{
    --m_open;
    auto it = m_openFrom.find(address);
    if (it != m_openFrom.end() && --*it <= 0)
        m_openFrom.erase(it);
}

void ConnectionGate::look(QTcpSocket *socket, Watch *watch)
{
    watch->idle.start();
    // Until it is handed over nothing reads the socket but the gate, which
    // only peeks; afterwards the server reads all that came each time.
    const QByteArray available = socket->peek(socket->bytesAvailable());
    const qint64 fresh = available.size() - watch->seen;
    watch->seen = watch->handedOver ? 0 : available.size();
    if (fresh <= 0)
        return;
    watch->pending += available.right(fresh);
    const QByteArray client = socket->peerAddress().toString().toLatin1();
    while (!watch->pending.isEmpty()) {
        if (watch->bodyLeft > 0) {
            const qint64 n = std::min<qint64>(watch->bodyLeft, watch->pending.size());
            watch->pending.remove(0, n);
            watch->bodyLeft -= n;
            continue;
        }
        // A head has begun: it has until the deadline to be whole.
        if (!watch->head.isActive())
            watch->head.start();
        const Remote::HeadReading reading = Remote::ReadHead(watch->pending);
        if (reading.state == Remote::HeadState::Incomplete)
            return;
        watch->head.stop();
        if (reading.state == Remote::HeadState::Refused) {
            refuse(socket, reading.status, reading.reason);
            return;
        }
        if (!m_rate.take(client)) {
            refuse(socket, 429, "Too many requests; try again in a second.", "Retry-After: 1\r\n");
            return;
        }
        const Remote::Verdict verdict = Remote::Admit(reading.head, m_policy);
        if (verdict.status == 401) {
            refuse(socket, 401, {}, "WWW-Authenticate: Bearer\r\n");
            return;
        }
        if (verdict.status != 0) {
            refuse(socket, verdict.status, verdict.reason);
            return;
        }
        if (verdict.upgrade) {
            if (watch->handedOver) {
                refuse(socket, 400, "A WebSocket takes a connection of its own.");
                return;
            }
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            delete watch;
            emit webSocketArrived(socket);
            return;
        }
        watch->pending.remove(0, reading.head.size);
        watch->bodyLeft = verdict.bodyLength;
        if (!watch->handedOver) {
            watch->handedOver = true;
            // The server reads from the start of the request: everything
            // in the buffer now has been seen.
            watch->seen = socket->bytesAvailable();
            addPendingConnection(socket);
            emit newConnection();
            // What is in the buffer came before the server listened to it.
            QTimer::singleShot(0, socket, [socket] { emit socket->readyRead(); });
        }
    }
}
