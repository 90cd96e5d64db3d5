/*
 * Takes OSC messages over UDP and TCP on one port number, has them answered on the main thread and
 * sends the answers back. start() binds both sockets, puts them under two liblo servers and starts
 * a thread on run(); what that thread reads reaches receive() through the static method(). From
 * there a message due now is posted to the main thread while the server's thread waits for the
 * answer, and one due later goes to a timer and runHeld(). stop() must end and join the thread
 * before it frees the servers, because run() and receive() use them without a lock.
 */
#include "server/oscserver.h"

#include "core/settings/oscsettings.h"
#include "server/oscmessages.h"

#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Passed to the library so that its error reports go nowhere; LibraryServer() learns of a failure
// from the null server instead.
void IgnoreLibraryError(int, const char *, const char *) {}

// Frees the list on every way out of the functions that look an address up, early returns
// included.
struct AddressList
{
    addrinfo *list = nullptr;
    ~AddressList()
    {
        if (list)
            ::freeaddrinfo(list);
    }
};

// A socket of `type` bound to `address` and `port` (and listening, for a
// stream), or -1 with the reason.
int BoundSocket(const QString &address, quint16 port, int type, int *error)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = type;
    AddressList found;
    // getaddrinfo() answers with codes of its own, not errno values, so an address it cannot read
    // is told as EINVAL, which SystemError() can put into words.
    if (::getaddrinfo(address.toLatin1().constData(), QByteArray::number(port).constData(), &hints,
                      &found.list)
            != 0
        || !found.list) {
        *error = EINVAL;
        return -1;
    }
    const addrinfo &a = *found.list;
    // Non-blocking, so that one socket with nothing to give cannot hold up the thread that serves
    // both; close-on-exec, so that a child program does not inherit the port.
    const int fd = ::socket(a.ai_family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    const int on = 1;
    // For streams this lets apply() bind the same port again while old connections are still in
    // TIME_WAIT. For datagrams on Linux it would let another socket that sets it share the port,
    // so it is left out there.
    if (type == SOCK_STREAM)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The reason is copied before close(), which may change errno.
    if (::bind(fd, a.ai_addr, a.ai_addrlen) != 0
        || (type == SOCK_STREAM && ::listen(fd, 16) != 0)) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks the system, since a socket bound to port 0 gets its number only at the bind. The number is
// kept in network byte order: without ntohs() port 9000 (0x2328) would read as 10275 (0x2823) on a
// little-endian machine. 0 means failure.
quint16 LocalPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
}

// The library's server of `protocol` over `fd`, which it takes. The
// library binds its servers to every interface and to no one address, so
// it makes its own on a port of its choice and the program's socket, bound
// where the settings say, takes that socket's place before a packet is read.
lo_server LibraryServer(int protocol, int fd)
{
    lo_server server = lo_server_new_with_proto(nullptr, protocol, &IgnoreLibraryError);
    if (!server) {
        ::close(fd);
        return nullptr;
    }
    const int own = lo_server_get_socket_fd(server);
    // dup3() closes the library's own socket and makes its descriptor number refer to `fd`, so the
    // library goes on using the number it knows. The new descriptor does not inherit
    // close-on-exec, hence the flag. The spare `fd` is closed whether this works or not.
    const bool replaced = ::dup3(fd, own, O_CLOEXEC) == own;
    ::close(fd);
    if (!replaced) {
        lo_server_free(server);
        return nullptr;
    }
    return server;
}

// The answer the main thread gives to one message.
struct Exchange
{
    // Guards `answered` and `reply`, which the main thread writes and the server's thread reads.
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    OscReply reply;
};

} // namespace

OscServer::OscServer(OscControl &control, OscSettings &settings, QObject *parent)
    : QObject(parent), m_control(control), m_settings(settings)
{
    connect(&m_settings, &OscSettings::listenChanged, this, &OscServer::apply);
    // News for a stream peer is skipped, as its connection is known only inside receive(). The
    // listening test keeps sendDatagrams() from using a null m_udp.
    connect(&m_control, &OscControl::notify, this, [this](const OscReply &reply) {
        if (isListening() && !reply.to.stream)
            sendDatagrams(reply.to, reply.messages);
    });
}

OscServer::~OscServer()
{
    stop();
}

void OscServer::tell()
{
    if (m_changed)
        m_changed();
}

// Restarts from nothing at each change of the listen settings. With no listen address the server
// just stays off and the error stays empty; otherwise a refusal by the settings or a failed start
// is told after the address.
void OscServer::apply()
{
    stop();
    m_control.endSubscriptions();
    m_error.clear();
    const std::optional<ListenAddress> listen = m_settings.listenAddress();
    if (listen) {
        if (const QString refusal = m_settings.refusal(); !refusal.isEmpty())
            m_error = listen->text() + QStringLiteral(": ") + refusal;
        else if (QString why; !start(*listen, &why))
            m_error = listen->text() + QStringLiteral(": ") + why;
    }
    tell();
}

// On failure nothing stays open: a datagram socket without its stream partner is closed, and
// stop() frees whichever library server was made.
bool OscServer::start(const ListenAddress &address, QString *error)
{
    m_allowed = m_settings.allowed().value_or(AllowedNetworks());
    int udp = -1;
    int tcp = -1;
    int failure = 0;
    // Port 0: a free port for datagrams, then the same for streams.
    for (int attempt = 0; attempt < (address.port == 0 ? 8 : 1) && tcp < 0; ++attempt) {
        udp = BoundSocket(address.address, address.port, SOCK_DGRAM, &failure);
        if (udp < 0)
            break;
        // Asks for the port the datagram socket really got. With port 0 that may be 40123; if
        // 40123 is taken for streams, both are given up and the next round draws another number,
        // up to eight times. A fixed port gets one try.
        tcp = BoundSocket(address.address, LocalPort(udp), SOCK_STREAM, &failure);
        if (tcp < 0) {
            ::close(udp);
            udp = -1;
        }
    }
    if (udp < 0 || tcp < 0) {
        *error = SystemError(failure);
        return false;
    }
    m_port = LocalPort(udp);
    m_udp = LibraryServer(LO_UDP, udp);
    m_tcp = LibraryServer(LO_TCP, tcp);
    if (!m_udp || !m_tcp) {
        stop();
        *error = QStringLiteral("the OSC library cannot make its server");
        return false;
    }
    for (lo_server server : {m_udp, m_tcp}) {
        // A null path and null types match every message, so method() sees them all; `this` comes
        // back to it as `self`.
        lo_server_add_method(server, nullptr, nullptr, &OscServer::method, this);
        // Every message at once: what falls due later is held here.
        lo_server_enable_queue(server, 0, 0);
    }
    // stop() left this true, and run() would return at once if the thread started before it was
    // cleared.
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void OscServer::stop()
{
    m_stopping = true;
    // Held messages carry the generation they arrived in, so raising it makes runHeld() drop them
    // when their timers fire.
    ++m_generation;
    if (m_thread.joinable())
        m_thread.join();
    for (lo_server *server : {&m_udp, &m_tcp}) {
        if (*server)
            lo_server_free(*server);
        *server = nullptr;
    }
    m_port = 0;
}

void OscServer::run()
{
    lo_server servers[] = {m_udp, m_tcp};
    int received[2] = {0, 0};
    // The wait's end is only how soon a stop is seen; packets and a bundle
    // falling due end it at once.
    while (!m_stopping)
        lo_servers_recv_noblock(servers, received, 2, 50);
}

int OscServer::method(const char *path, const char *types, lo_arg **argv, int argc,
                      lo_message message, void *self)
{
    static_cast<OscServer *>(self)->receive(Osc::FromLibrary(path, types, argv, argc), message);
    return 0;
}

void OscServer::receive(const Osc::Message &message, lo_message from)
{
    const lo_address source = lo_message_get_source(from);
    if (!source || !lo_address_get_hostname(source)) {
        ++m_dropped;
        return;
    }
    OscPeer peer;
    peer.host = QString::fromLatin1(lo_address_get_hostname(source));
    peer.port = QByteArray(lo_address_get_port(source)).toUShort();
    peer.stream = lo_address_get_protocol(source) == LO_TCP;
    peer.connection = peer.stream ? 1 : 0;
    if (!m_allowed.allows(peer.host)) {
        ++m_dropped;
        // Queued because tell() calls m_changed, which has no lock and belongs to the main thread.
        QMetaObject::invokeMethod(
            this, [this] { tell(); }, Qt::QueuedConnection);
        return;
    }
    const lo_timetag due = lo_message_get_timestamp(from);
    lo_timetag now;
    lo_timetag_now(&now);
    const bool immediate = due.sec == LO_TT_IMMEDIATE.sec && due.frac == LO_TT_IMMEDIATE.frac;
    // A tag already past gives a negative wait, and its message is handled as due now.
    const double wait = immediate ? 0.0 : lo_timetag_diff(due, now);
    if (wait > 0) {
        QString refusal;
        if (wait > MaxHoldSeconds)
            refusal = QStringLiteral("A bundle's time tag is at most a day ahead.");
        else if (++m_held > MaxHeld) {
            // The test itself raised the count: with 256 waiting it reads 257, so the refused
            // message gives its place back.
            --m_held;
            refusal = QStringLiteral("%1 messages already wait for their time.").arg(MaxHeld);
        }
        if (!refusal.isEmpty()) {
            const Osc::Message error = Osc::ErrorMessage(refusal);
            lo_message out = Osc::ToLibrary(error);
            lo_send_message_from(source, peer.stream ? m_tcp : m_udp, error.path.constData(), out);
            lo_message_free(out);
            return;
        }
        const int generation = m_generation;
        // Rounds up to whole milliseconds, so that a message does not run early: 0.0123 s is 12.3
        // ms, plus 0.999 is 13.299, cut to 13. A full day, 86400000 ms, still fits an int.
        const int ms = int(wait * 1000.0 + 0.999);
        // The timer is started on the main thread because the server's thread runs no Qt event
        // loop to fire it.
        QMetaObject::invokeMethod(
            this,
            [this, message, peer, generation, ms] {
                QTimer::singleShot(ms, Qt::PreciseTimer, this, [this, message, peer, generation] {
                    runHeld(message, peer, generation);
                });
            },
            Qt::QueuedConnection);
        return;
    }
    // Shared, because on a stop this thread leaves while the posted call may still be queued and
    // will write to the exchange later.
    const auto exchange = std::make_shared<Exchange>();
    QMetaObject::invokeMethod(
        this,
        [this, exchange, message, peer] {
            const OscReply reply = m_control.receive(message, peer);
            const std::lock_guard lock(exchange->mutex);
            exchange->reply = reply;
            exchange->answered = true;
            exchange->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(exchange->mutex);
    // stop() blocks the main thread in join(), where the posted call would have to run, so waiting
    // for the answer alone would hang both. Nothing signals `done` on a stop; the 50 ms limit is
    // what gets m_stopping looked at again.
    while (!exchange->answered && !m_stopping)
        exchange->done.wait_for(lock, std::chrono::milliseconds(50));
    if (!exchange->answered)
        return;
    const OscReply reply = exchange->reply;
    lock.unlock();
    // The reply's own `to` decides the way back, not the peer the message came from.
    if (!reply.to.stream) {
        sendDatagrams(reply.to, reply.messages);
        return;
    }
    // Back on the connection it came on, which the library's source names.
    for (const Osc::Message &m : reply.messages) {
        lo_message out = Osc::ToLibrary(m);
        lo_send_message_from(source, m_tcp, m.path.constData(), out);
        lo_message_free(out);
    }
}

void OscServer::runHeld(const Osc::Message &message, const OscPeer &from, int generation)
{
    // Counted down before the generation test, since a message from an ended run still holds a
    // place.
    --m_held;
    if (generation != m_generation)
        return;
    // A stream's connection is not known here: its replies go nowhere.
    const OscReply reply = m_control.receive(message, from);
    if (isListening() && !reply.to.stream)
        sendDatagrams(reply.to, reply.messages);
}

// Runs on both threads: receive() calls it on the server's, the notify handler and runHeld() on
// the main one. m_udp needs no lock, as it changes only while the server's thread is not running.
// Callers on the main thread must test isListening() first.
void OscServer::sendDatagrams(const OscPeer &to, const QList<Osc::Message> &messages) const
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_DGRAM;
    AddressList found;
    if (::getaddrinfo(to.host.toLatin1().constData(), QByteArray::number(to.port).constData(),
                      &hints, &found.list)
            != 0
        || !found.list)
        return;
    // The datagram socket's descriptor stays while the server does; sending
    // on it beside the thread's reading is the system's to order.
    const int fd = lo_server_get_socket_fd(m_udp);
    for (const Osc::Message &m : messages) {
        const QByteArray packet = Osc::Serialised(m);
        ::sendto(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL, found.list->ai_addr,
                 found.list->ai_addrlen);
    }
}
