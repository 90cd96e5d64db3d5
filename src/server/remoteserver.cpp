/*
 * Serves the HTTP API, the web page and a WebSocket feed of state changes through a ConnectionGate
 * that holds the listening port. The constructor only connects signals; nothing listens until
 * apply() runs, which tears everything down and starts again from the current settings. Plain
 * requests arrive at handleRequest(), which checks route and body before RemoteControl acts.
 * WebSockets go from the gate through takeWebSocket() to m_events and then into m_clients, which
 * get the state on arrival and again at each change.
 */
#include "server/remoteserver.h"

#include "core/settings/remotesettings.h"
#include "remote/apirequest.h"
#include "remote/remotecontrol.h"
#include "remote/webpage.h"
#include "server/connectiongate.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace {

// A method without a case of its own becomes "OTHER", which leaves the verdict on it to
// ParseRoute().
QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// The Host values that reach the address listened on.
QList<QByteArray> HostsFor(const QHostAddress &address, quint16 port, const QStringList &names)
{
    // A wildcard address is no Host value a client could send, so it stands for the addresses of
    // all interfaces.
    QList<QHostAddress> addresses;
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::Any
        || address == QHostAddress::AnyIPv6)
        addresses = QNetworkInterface::allAddresses();
    else
        addresses << address;
    QStringList hosts;
    bool loopback = false;
    for (const QHostAddress &a : addresses) {
        loopback = loopback || a.isLoopback();
        QHostAddress plain = a;
        // Drops the interface from a link-local address: fe80::1%eth0 is listed as [fe80::1].
        plain.setScopeId({});
        bool v4 = false;
        const quint32 ip4 = plain.toIPv4Address(&v4);
        hosts << (v4 ? QHostAddress(ip4).toString()
                     : QLatin1Char('[') + plain.toString() + QLatin1Char(']'));
    }
    // "localhost" is this computer whatever any name server says.
    if (loopback)
        hosts << QStringLiteral("localhost");
    // On a loopback address other machines cannot connect, so the machine's network names are left
    // out.
    if (!address.isLoopback()) {
        const QString machine = QSysInfo::machineHostName();
        if (!machine.isEmpty())
            hosts << machine << machine + QStringLiteral(".local");
    }
    hosts << names;
    QList<QByteArray> out;
    for (const QString &host : hosts) {
        // Host names ignore case, so the list holds the lower-case form only.
        const QByteArray h = host.toLower().toUtf8();
        out << h + ':' + QByteArray::number(port);
        if (port == 80)
            out << h;
    }
    return out;
}

} // namespace

RemoteServer::RemoteServer(RemoteControl &control, RemoteSettings &settings, QObject *parent)
    : QAbstractHttpServer(parent), m_control(control), m_settings(settings),
      m_events(QStringLiteral("panomura"), QWebSocketServer::NonSecureMode),
      m_headDeadlineMs(ConnectionGate::HeadDeadlineMs)
{
    // m_events does not listen on a port; it does the handshake on sockets that takeWebSocket()
    // hands it.
    m_events.setSupportedSubprotocols({QStringLiteral("panomura")});
    connect(&m_events, &QWebSocketServer::newConnection, this, &RemoteServer::addEventClient);
    connect(&m_control, &RemoteControl::stateChanged, this, [this](const QJsonObject &state) {
        for (QWebSocket *client : std::as_const(m_clients))
            sendState(client, state);
    });
    connect(&m_settings, &RemoteSettings::enabledChanged, this, &RemoteServer::apply);
    connect(&m_settings, &RemoteSettings::listenChanged, this, &RemoteServer::apply);
    // A new token ends every connection the old one let in.
    connect(&m_settings, &RemoteSettings::tokenChanged, this, &RemoteServer::apply);
}

RemoteServer::~RemoteServer()
{
    stop();
}

void RemoteServer::onListeningChanged(std::function<void()> changed)
{
    // Each call adds a callback; those given earlier stay connected.
    connect(this, &RemoteServer::listeningChanged, this, std::move(changed));
}

void RemoteServer::setHeadDeadline(int ms)
{
    // Kept as well as passed on, since every start() makes a new gate that has to be told again.
    m_headDeadlineMs = ms;
    if (m_gate)
        m_gate->setHeadDeadline(ms);
}

bool RemoteServer::isListening() const
{
    return m_gate && m_gate->isListening();
}

quint16 RemoteServer::port() const
{
    return isListening() ? m_gate->serverPort() : 0;
}

void RemoteServer::apply()
{
    stop();
    if (m_settings.enabled())
        start();
    // Sent whatever the outcome, a failed start included; listeners read isListening() and error()
    // to learn which it was.
    emit listeningChanged();
}

void RemoteServer::stop()
{
    for (QWebSocket *client : std::as_const(m_clients)) {
        // Must come before abort(), which can emit disconnected(): the handler from
        // addEventClient() would then remove the client from m_clients in the middle of this loop.
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
    m_clients.clear();
    // Frees the port for the next start(). The QPointer turns null by itself, so isListening() is
    // false from here on, and deleting a null one does nothing.
    delete m_gate;
    m_error.clear();
}

void RemoteServer::start()
{
    const ListenAddress listen = m_settings.listenAddress();
    const QHostAddress address(listen.address);
    Remote::Policy policy;
    policy.tokenRequired = !address.isLoopback() || m_settings.tokenAlways();
    if (policy.tokenRequired)
        policy.token = m_settings.token().toLatin1();
    auto *gate = new ConnectionGate(policy, m_settings.maxConnections(),
                                    m_settings.requestsPerSecond(), this);
    // Text that QHostAddress cannot parse gives a null address, and listening is then not tried.
    // m_gate stays null on failure, so isListening() is false while m_error holds the reason.
    if (address.isNull() || !gate->listen(address, listen.port)) {
        m_error = QStringLiteral("%1: %2").arg(listen.text(), gate->errorString());
        delete gate;
        return;
    }
    gate->setHeadDeadline(m_headDeadlineMs);
    // The Host list needs the real port, which is known only after listen() when the settings
    // leave the choice to the system. The gate therefore gets its policy a second time, before
    // control returns to the event loop that delivers connections.
    policy.hosts = HostsFor(address, gate->serverPort(), m_settings.hostNames());
    gate->setPolicy(policy);
    m_gate = gate;
    connect(gate, &ConnectionGate::webSocketArrived, this, &RemoteServer::takeWebSocket);
    // Qt wants the server to be listening already when it is bound.
    bind(gate);
}

void RemoteServer::takeWebSocket(QTcpSocket *socket)
{
    // Its WebSocket owns it from now on; the gate may go before it.
    socket->setParent(this);
    // The handshake is read from the socket's buffer, which the gate only
    // peeked at.
    m_events.handleConnection(socket);
    // The request's bytes arrived before m_events connected to the socket, so no further
    // readyRead() would come for them and the handshake would stall. The signal is emitted by hand
    // once the event loop runs again; with the socket as context, nothing fires if it is gone by
    // then.
    QTimer::singleShot(0, socket, [socket] { emit socket->readyRead(); });
}

void RemoteServer::addEventClient()
{
    // One signal may find several connections waiting, so the queue is emptied.
    while (QWebSocket *client = m_events.nextPendingConnection()) {
        // The page speaks first and last: what a client says is not read.
        client->setMaxAllowedIncomingMessageSize(1024);
        client->setParent(this);
        m_clients << client;
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
        // A new client gets the present state at once instead of waiting for the next change.
        sendState(client, m_control.state());
    }
}

void RemoteServer::sendState(QWebSocket *client, const QJsonObject &state) const
{
    const QJsonObject message{{QStringLiteral("event"), QStringLiteral("state")},
                              {QStringLiteral("state"), state}};
    client->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

namespace {

void Respond(QHttpServerResponder &responder, int status, const QByteArray &type,
             const QByteArray &body, const QByteArray &allow = {})
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    responder.writeHeader("Content-Type", type);
    // Counts bytes, and tells the client where the body ends on a connection that stays open.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    if (!allow.isEmpty())
        responder.writeHeader("Allow", allow);
    // The page has to carry its styles and scripts inline: with default-src 'none' the browser
    // blocks image, font and script files, even from this server. Connections may go to the page's
    // own origin and to ws: addresses.
    if (type.startsWith("text/html")) {
        responder.writeHeader("Content-Security-Policy",
                              "default-src 'none'; style-src 'unsafe-inline'; script-src "
                              "'unsafe-inline'; connect-src 'self' ws:; frame-ancestors 'none'");
    }
    responder.writeBody(body);
}

void RespondJson(QHttpServerResponder &responder, int status, const QJsonObject &body,
                 const QByteArray &allow = {})
{
    Respond(responder, status, "application/json",
            QJsonDocument(body).toJson(QJsonDocument::Compact), allow);
}

QJsonObject ErrorBody(const QByteArray &reason)
{
    return {{QStringLiteral("error"), QString::fromUtf8(reason)}};
}

} // namespace

// Returns true on every path, since refusals are answered here too. The checks run from cheap to
// costly: route, content type, body, and only then the control, so a refused request changes
// nothing.
bool RemoteServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // Left percent-encoded, so that a %2F inside a segment is not taken for a separator. The query
    // is not part of it.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    Remote::Refusal refusal;
    const std::optional<Remote::Route> route
        = Remote::ParseRoute(MethodName(request.method()), path, &refusal);
    if (!route) {
        RespondJson(responder, refusal.status, ErrorBody(refusal.reason), refusal.allow);
        return true;
    }
    if (route->endpoint == Remote::Endpoint::Page) {
        Respond(responder, 200, "text/html; charset=utf-8", WebRemotePage());
        return true;
    }
    // WebSocket connections leave at the gate and do not come this way, so this is a plain request
    // and is told to upgrade.
    if (route->endpoint == Remote::Endpoint::Events) {
        RespondJson(responder, 426, ErrorBody("The events come over a WebSocket."));
        return true;
    }
    QJsonObject body;
    if (route->action()) {
        // A browser form cannot send application/json, and a script from another origin needs a
        // CORS preflight for it, so simple cross-site posts end here with 415.
        if (!Remote::IsJsonType(request.value("content-type"))) {
            RespondJson(responder, 415, ErrorBody("An action's body is application/json."));
            return true;
        }
        const std::optional<QJsonObject> parsed
            = Remote::ParseBody(request.body(), Remote::AllowedFields(route->endpoint), &refusal);
        if (!parsed) {
            RespondJson(responder, refusal.status, ErrorBody(refusal.reason));
            return true;
        }
        body = *parsed;
    }
    // For a route that is no action the body is an empty object, whatever the client sent.
    const Reply reply = m_control.handle(*route, body);
    RespondJson(responder, reply.status, reply.body);
    return true;
}

void RemoteServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    RespondJson(responder, 404, ErrorBody("There is nothing at this path."));
}
