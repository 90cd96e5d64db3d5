/*
 * Carries serial bytes over TCP to a device server, driven by socket notifiers and single-shot
 * timers. open() only stores the address and arms the retry timer; attempt() then finds addresses,
 * connectNext() walks them, and connected() negotiates the serial settings or goes straight to
 * ready(). A write given before the line is ready waits in m_waiting; handOn() later puts it into
 * m_out for the socket and keeps a copy in m_unsure until settle() finds it out. failed() moves
 * those copies back in front of the waiting writes and arms the retry. As sendOut() may end in
 * failed(), code that goes on after it checks m_fd or m_stage again.
 */
#include "serial/networkline.h"

#include "core/line/linepacer.h"
#include "core/line/portnames.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <limits>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// A name looked up on a thread of its own, as getaddrinfo() may take
// seconds. The thread and the line share it; the line may give up on it at
// any time, and the thread then finishes into nobody's pipe.
struct NameLookup
{
    // Guards addresses and error. The pipe needs no lock: it is made before the thread starts and
    // closed by the last owner.
    std::mutex mutex;
    std::vector<QByteArray> addresses;
    int error = 0;
    int pipe[2] = {-1, -1};

    // Runs when the last of the two shares goes, so the thread cannot write to a descriptor that
    // was closed, and perhaps reused, under it.
    ~NameLookup()
    {
        for (int fd : pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

namespace {

// Scales the read limit in readServer(), which divides it by its own buffer size; no buffer of
// this size exists.
constexpr int ReadChunk = 64 * 1024;

// Reads per wake, so that a server that sends without end cannot hold the
// event loop.
constexpr int ReadsPerWake = 8;

void SetOption(int fd, int level, int name, int value)
{
    // A refused option only makes the line notice a dead server later.
    (void)::setsockopt(fd, level, name, &value, sizeof value);
}

// The address as a literal, without asking the resolver.
std::vector<QByteArray> LiteralAddress(const QString &host, quint16 port)
{
    // inet_pton() returns 1 only for a complete literal, so a host name falls through both tests
    // and gives an empty list. The results are raw sockaddr bytes, the same form the resolver
    // thread stores, so connectNext() treats both alike.
    const QByteArray text = host.toLatin1();
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        return {QByteArray(reinterpret_cast<const char *>(&v4), sizeof v4)};
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        return {QByteArray(reinterpret_cast<const char *>(&v6), sizeof v6)};
    }
    return {};
}

} // namespace

NetworkLine::NetworkLine(QObject *parent) : QObject(parent)
{
    for (QTimer *timer : {&m_connectTimer, &m_negotiationTimer, &m_retryTimer, &m_settleTimer})
        timer->setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        // A name may stand for several addresses: the next one is tried.
        if (m_candidates.empty()) {
            failed(Failure::Silent);
            return;
        }
        // The timed-out socket and its notifier must go first, as connectNext() overwrites m_fd
        // and m_writable.
        closeSocket();
        connectNext();
    });
    connect(&m_negotiationTimer, &QTimer::timeout, this, &NetworkLine::negotiated);
    connect(&m_retryTimer, &QTimer::timeout, this, &NetworkLine::attempt);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        // Queued before ready() hands on the writes held during the settling, so the server reads
        // the new rate ahead of the first byte meant for it.
        queueControl(TelnetSession::setBaudRate(m_baud));
        ready();
    });
}

NetworkLine::~NetworkLine()
{
    close();
}

// True means the address was read, not that a server was reached. Both refusals come after
// close(), so they leave the line closed and whatever an earlier open still had waiting is gone.
bool NetworkLine::open(int comNumber, qint32 baud, QString *detail)
{
    close();
    const QString name = DevicePathForCom(comNumber);
    QString error;
    const std::optional<NetworkAddress> address = NetworkAddress::parse(name, &error);
    if (!address) {
        if (detail)
            *detail = error;
        return false;
    }
    // A raw connection has no way to set the far rate: with 9600 in the address, asking for 19200
    // is refused here, before any connection is tried.
    if (address->kind == NetworkAddress::Kind::RawTcp && baud != address->baud) {
        if (detail)
            *detail = NetworkAddress::rawRateRefusal();
        return false;
    }
    m_address = *address;
    m_comNumber = comNumber;
    m_baud = baud;
    m_away = false;
    m_retryMs = RetryMs;
    m_failure.clear();
    // Connected from the event loop: the link hears of the connection only
    // once it knows the port is open.
    m_stage = Stage::Resolving;
    m_retryTimer.start(0);
    return true;
}

// Drops the waiting writes, which failed() would keep, and reports nothing to the link.
void NetworkLine::close()
{
    closeSocket();
    for (QTimer *timer : {&m_connectTimer, &m_negotiationTimer, &m_retryTimer, &m_settleTimer})
        timer->stop();
    m_waiting.clear();
    m_waitingBytes = 0;
    m_stage = Stage::Closed;
    m_away = false;
}

// Ends one connection but leaves the stage, the timers, m_candidates and m_waiting alone, so a
// caller can go on with the next address or a retry. It clears m_unsure: whoever wants those
// writes again takes them out before.
void NetworkLine::closeSocket()
{
    for (QSocketNotifier **notifier : {&m_readable, &m_writable, &m_lookupDone}) {
        if (*notifier) {
            // Possibly closed from its own signal: deleted later, off now.
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    // Gives up only the line's share; a thread still in getaddrinfo() keeps the lookup alive
    // through its own.
    m_lookup.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_out.clear();
    m_unsure.clear();
    // The end of each unsure write is measured by these counters, so they restart together with
    // m_unsure.
    m_made = m_taken = 0;
}

bool NetworkLine::isOpen() const
{
    return m_stage != Stage::Closed;
}

// False while a rate change settles, too. write() still accepts bytes then, but holds them back.
bool NetworkLine::takesWrites() const
{
    return m_stage == Stage::Ready;
}

bool NetworkLine::isAway() const
{
    // m_away stays set through the retries until ready() clears it, so a line reconnecting after a
    // break still counts as away, while the first attempt after open() does not.
    return m_stage != Stage::Closed && m_away;
}

bool NetworkLine::speaksTelnet() const
{
    // A server that refused the option but spoke Telnet still needs its data escaped; one that
    // never spoke it gets the bytes unchanged.
    return m_address.kind == NetworkAddress::Kind::Rfc2217
           && (!m_rawFallback || m_telnet.heardTelnet());
}

void NetworkLine::attempt()
{
    closeSocket();
    m_rawFallback = false;
    // Option states belong to one connection, so each attempt negotiates from the beginning.
    m_telnet = TelnetSession();
    m_stage = Stage::Resolving;
    m_candidates = LiteralAddress(m_address.host, m_address.port);
    if (!m_candidates.empty()) {
        connectNext();
        return;
    }
    auto lookup = std::make_shared<NameLookup>();
    // Non-blocking, so neither end can stall its thread, and close-on-exec, so child processes do
    // not inherit the descriptors.
    if (::pipe2(lookup->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        failed(Failure::System, errno);
        return;
    }
    m_lookup = lookup;
    m_lookupDone = new QSocketNotifier(lookup->pipe[0], QSocketNotifier::Read, this);
    connect(m_lookupDone, &QSocketNotifier::activated, this, &NetworkLine::lookedUp);
    const QByteArray host = m_address.host.toUtf8();
    const QByteArray service = QByteArray::number(m_address.port);
    // Captures copies and the shared lookup but never the line itself, which may be destroyed
    // while getaddrinfo() is still running.
    std::thread([lookup, host, service] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type the resolver would list an address once for each type, and each
        // would be tried again.
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo *found = nullptr;
        const int error = ::getaddrinfo(host.constData(), service.constData(), &hints, &found);
        {
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->error = error;
            for (addrinfo *a = found; a; a = a->ai_next)
                lookup->addresses.emplace_back(reinterpret_cast<const char *>(a->ai_addr),
                                               qsizetype(a->ai_addrlen));
        }
        if (found)
            ::freeaddrinfo(found);
        // Written only after the results are stored, so the wake-up finds them complete.
        const char done = 1;
        (void)!::write(lookup->pipe[1], &done, 1);
    }).detach();
    reportConnection(Connection::Told);
}

void NetworkLine::lookedUp()
{
    if (!m_lookup)
        return;
    int error = 0;
    {
        const std::lock_guard<std::mutex> lock(m_lookup->mutex);
        m_candidates = m_lookup->addresses;
        error = m_lookup->error;
    }
    // Switched off before the share is dropped, since dropping it may close the descriptor being
    // watched. The byte in the pipe is left unread, as the notifier is not used again.
    m_lookupDone->setEnabled(false);
    m_lookupDone->deleteLater();
    m_lookupDone = nullptr;
    m_lookup.reset();
    // Covers a failed lookup as well, which leaves the list empty. The error passed on is a
    // getaddrinfo() code, not an errno.
    if (m_candidates.empty()) {
        failed(Failure::Unknown, error);
        return;
    }
    connectNext();
}

// Expects no open socket. Each address leaves the list before it is tried, so the timeout and
// connectFinished() can call this again to go on with the next one.
void NetworkLine::connectNext()
{
    int lastError = 0;
    while (!m_candidates.empty()) {
        const QByteArray address = m_candidates.front();
        m_candidates.erase(m_candidates.begin());
        const auto *socketAddress = reinterpret_cast<const sockaddr *>(address.constData());
        m_fd = ::socket(socketAddress->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // A system without IPv6, for one, may fail here for one address and still reach the next.
        if (m_fd < 0) {
            lastError = errno;
            continue;
        }
        // Frames go as they are made; a dead server is noticed within
        // seconds, while idle or while bytes wait for it.
        SetOption(m_fd, IPPROTO_TCP, TCP_NODELAY, 1);
        SetOption(m_fd, SOL_SOCKET, SO_KEEPALIVE, 1);
        // Probing starts after 5 s of silence and repeats every 2 s.
        SetOption(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, 5);
        SetOption(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, 2);
        SetOption(m_fd, IPPROTO_TCP, TCP_KEEPCNT, 3);
        // In milliseconds: data may stay unacknowledged for 15 s before the kernel breaks the
        // connection. On Linux this limit, rather than the probe count, also decides when
        // unanswered probes end an idle connection.
        SetOption(m_fd, IPPROTO_TCP, TCP_USER_TIMEOUT, 15000);
        int result;
        do
            result = ::connect(m_fd, socketAddress, socklen_t(address.size()));
        while (result < 0 && errno == EINTR);
        if (result == 0) {
            connected();
            return;
        }
        // The socket turns writable when the attempt ends, well or badly; connectFinished() finds
        // out which. The time limit is per address: three silent ones take 3 × 5000 ms = 15 s by
        // default before the line reports that nobody answers.
        if (errno == EINPROGRESS) {
            m_stage = Stage::Connecting;
            m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
            connect(m_writable, &QSocketNotifier::activated, this, &NetworkLine::connectFinished);
            m_connectTimer.start(m_connectTimeoutMs);
            reportConnection(Connection::Told);
            return;
        }
        lastError = errno;
        ::close(m_fd);
        m_fd = -1;
    }
    // Only the last address's error is reported: refused by the first and unreachable at the
    // second reads as unreachable.
    failed(lastError == ECONNREFUSED ? Failure::Refused : Failure::System, lastError);
}

void NetworkLine::connectFinished()
{
    if (m_fd < 0)
        return;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the background connect; 0 means connected.
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    m_connectTimer.stop();
    if (error == 0) {
        // This notifier leads to connectFinished(); connected() makes a new one that leads to
        // sendOut().
        m_writable->setEnabled(false);
        m_writable->deleteLater();
        m_writable = nullptr;
        connected();
        return;
    }
    if (!m_candidates.empty()) {
        closeSocket();
        connectNext();
        return;
    }
    failed(error == ECONNREFUSED ? Failure::Refused : Failure::System, error);
}

void NetworkLine::connected()
{
    ++m_connections;
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &NetworkLine::readServer);
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // An idle socket is nearly always writable and would wake the event loop without pause, so
    // sendOut() enables this only while bytes are left over.
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &NetworkLine::sendOut);
    if (m_address.kind == NetworkAddress::Kind::Rfc2217) {
        m_stage = Stage::Negotiating;
        queueControl(m_telnet.opening());
        m_negotiationTimer.start(NegotiationTimeoutMs);
        sendOut();
        reportConnection(Connection::Told);
        return;
    }
    ready();
}

void NetworkLine::negotiated()
{
    m_negotiationTimer.stop();
    // Both the timer and the server's answer lead here; whichever comes second finds the stage
    // changed and does nothing.
    if (m_stage != Stage::Negotiating)
        return;
    if (m_telnet.comPort() != TelnetSession::ComPort::Agreed) {
        // Refused, or no answer: the far port keeps the rate it was set to
        // at the device server, taken to be the splitters'.
        m_rawFallback = true;
        // At 9600 the line goes on as raw TCP; at 19200, say, it fails and tries again later, as
        // the far port would send at the wrong speed.
        if (m_baud != 9600) {
            failed(Failure::NoRate);
            return;
        }
    } else {
        // Goes into m_out before ready() adds the waiting writes, so the port is set before its
        // first data byte.
        queueControl(TelnetSession::lineSettings(m_baud));
    }
    ready();
}

void NetworkLine::ready()
{
    m_stage = Stage::Ready;
    m_away = false;
    m_failure.clear();
    m_retryMs = RetryMs;
    // What waited, or did not get through whole before a break, goes first.
    std::deque<QByteArray> waiting;
    // Taken out first, because handOn() records each write in m_unsure: if the send below breaks,
    // failed() finds them there and puts them back once, not twice.
    waiting.swap(m_waiting);
    m_waitingBytes = 0;
    for (const QByteArray &bytes : waiting)
        handOn(bytes);
    sendOut();
    // sendOut() may have failed and already reported the line as away.
    if (m_stage == Stage::Ready)
        reportConnection(Connection::Ready);
}

void NetworkLine::write(const QByteArray &bytes)
{
    if (m_stage == Stage::Closed || bytes.isEmpty())
        return;
    if (m_stage != Stage::Ready) {
        m_waiting.push_back(bytes);
        m_waitingBytes += bytes.size();
        return;
    }
    handOn(bytes);
    sendOut();
}

void NetworkLine::handOn(const QByteArray &bytes)
{
    // The stream may be escaped, but m_unsure keeps the plain bytes, as the next connection may
    // turn out to speak differently.
    const QByteArray stream = speaksTelnet() ? TelnetSession::escape(bytes) : bytes;
    m_out += stream;
    m_made += stream.size();
    // 10 bits a byte at the far port's rate, as the link's pacer counts.
    const qint64 now = LinePacer::steadyNs();
    // At 9600 baud a byte takes 10,000,000,000 / 9600 = 1,041,666 ns, so 96 bytes take about 100
    // ms. They start after the previous write's end, or now if the wire is already free.
    m_wireFreeNs = std::max(m_wireFreeNs, now) + bytes.size() * (10'000'000'000LL / m_baud);
    m_unsure.push_back({bytes, m_made, m_wireFreeNs});
}

void NetworkLine::queueControl(const QByteArray &bytes)
{
    m_out += bytes;
    // Control bytes share the stream with data and must be counted, or the write ends would not
    // match what the socket took. They are not kept for a resend, since a new connection
    // negotiates anew.
    m_made += bytes.size();
}

ssize_t NetworkLine::sendSome()
{
    // MSG_NOSIGNAL makes a broken connection an EPIPE error instead of a signal that would end the
    // process. The caller reads errno when the result is negative.
    const ssize_t taken
        = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (taken > 0) {
        m_out.remove(0, taken);
        m_taken += taken;
    }
    return taken;
}

void NetworkLine::sendOut()
{
    while (m_fd >= 0 && !m_out.isEmpty()) {
        const ssize_t taken = sendSome();
        if (taken > 0)
            continue;
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            failed(errno == ETIMEDOUT ? Failure::Stopped : Failure::Closed, errno);
            return;
        }
        // The socket is full; the write notifier enabled below calls this again once there is
        // room.
        break;
    }
    // The link hands over a tenth of a second of data at most: more than
    // this is answers to a server that does not read them.
    if (m_out.size() > MostControlBytes) {
        failed(Failure::Endless);
        return;
    }
    // While connecting, the notifier belongs to connectFinished() and must stay enabled.
    if (m_writable && m_stage != Stage::Connecting)
        m_writable->setEnabled(!m_out.isEmpty());
}

qint64 NetworkLine::settle() const
{
    if (m_fd < 0 || m_unsure.empty())
        return 0;
    // What the kernel still holds, sent or not, is not acknowledged; what it
    // has not taken yet is in m_out.
    int held = 0;
    // If the kernel cannot tell, everything taken is treated as still held, so no write is
    // forgotten too early.
    if (::ioctl(m_fd, SIOCOUTQ, &held) != 0)
        held = int(std::min<qint64>(m_taken, std::numeric_limits<int>::max()));
    // With 300 bytes taken and 100 held, 200 are acknowledged: a write ending at 150 may be
    // forgotten once its time has passed, one ending at 260 must stay.
    const qint64 acknowledged = m_taken - held;
    const qint64 now = LinePacer::steadyNs();
    // The acknowledgement shows that the device server has the bytes, the clock that its port has
    // had time to send them; both are needed. Stopping at the first write that fails either test
    // keeps the rest in unbroken order for a resend.
    while (!m_unsure.empty() && m_unsure.front().end <= acknowledged
           && m_unsure.front().onTheWireNs <= now)
        m_unsure.pop_front();
    qint64 unacknowledged = 0;
    for (const Unsure &write : m_unsure) {
        // A write acknowledged in part counts whole, and one acknowledged but not yet sent by the
        // far port stays in the list without being counted.
        if (write.end > acknowledged)
            unacknowledged += write.bytes.size();
    }
    return unacknowledged;
}

qint64 NetworkLine::bytesPending() const
{
    return m_waitingBytes + settle();
}

// Blocks the calling thread for up to about 500 ms and leaves m_waiting alone. An error merely
// ends the wait, without failed(), so no retry is started.
void NetworkLine::finishStartedWrite()
{
    // The socket's own queue still goes after the close; what it has not
    // taken yet is given a moment, so that the line does not end in a cut
    // frame.
    QDeadlineTimer deadline(500);
    while (m_fd >= 0 && !m_out.isEmpty() && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            break;
        if (sendSome() < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
    }
}

void NetworkLine::readServer()
{
    if (m_fd < 0)
        return;
    char buffer[4096];
    // 65536 / 4096 = 16, times 8 gives 128 reads, or 512 KiB at most per wake. Data left over
    // wakes the notifier again.
    for (int reads = 0; reads < ReadsPerWake * (ReadChunk / int(sizeof buffer)); ++reads) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) {
            failed(Failure::Closed);
            return;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                failed(errno == ETIMEDOUT ? Failure::Stopped : Failure::Closed, errno);
            return;
        }
        if (m_address.kind != NetworkAddress::Kind::Rfc2217) {
            m_discarded += got;
            continue;
        }
        // The session's count starts at zero with each attempt while m_discarded runs on across
        // them, so only the difference is added.
        const qint64 before = m_telnet.dataBytesDiscarded();
        const QByteArray replies = m_telnet.take(QByteArrayView(buffer, got));
        m_discarded += m_telnet.dataBytesDiscarded() - before;
        if (!replies.isEmpty()) {
            queueControl(replies);
            sendOut();
            // The send may have failed and closed the socket, which ends this loop as well.
            if (m_fd < 0)
                return;
        }
        // An answer, agreeing or refusing, ends the negotiation at once instead of letting the
        // timer run out.
        if (m_stage == Stage::Negotiating
            && m_telnet.comPort() != TelnetSession::ComPort::Unanswered)
            negotiated();
        if (m_fd < 0)
            return;
    }
}

PortBackend::RateChange NetworkLine::changeRate(int comNumber, qint32 baud, QString *detail)
{
    if (comNumber != m_comNumber || m_away || m_stage == Stage::Closed)
        return RateChange::Reopen;
    // The name behind the COM number may have changed since open(); another address needs a new
    // open, not a new rate.
    const std::optional<NetworkAddress> now = NetworkAddress::parse(DevicePathForCom(comNumber));
    if (!now || now->url() != m_address.url())
        return RateChange::Reopen;
    if (baud == m_baud)
        return RateChange::Changed;
    // During negotiation the fallback is not decided yet, so the change is accepted; negotiated()
    // then judges the new rate.
    const bool setsRates = m_address.kind == NetworkAddress::Kind::Rfc2217 && !m_rawFallback;
    if (!setsRates) {
        if (detail)
            *detail = NetworkAddress::rawRateRefusal();
        return RateChange::Refused;
    }
    // Later writes are timed by this rate, but until the far port is told they wait in m_waiting
    // and so are not timed yet.
    m_baud = baud;
    if (m_stage == Stage::Ready || m_stage == Stage::Settling) {
        // The new rate is set once the old one's last bytes are surely out.
        m_stage = Stage::Settling;
        // A second change within the 100 ms restarts the wait, and only the last rate is sent.
        m_settleTimer.start(RateSettleMs);
    }
    // Before the option is agreed, the settings made then carry the rate.
    return RateChange::Changed;
}

void NetworkLine::failed(Failure why, int error)
{
    // Read before the stage is overwritten below.
    const bool wasConnected
        = m_stage == Stage::Ready || m_stage == Stage::Settling || m_stage == Stage::Negotiating;
    // Everything that may not be out whole goes again, whole, before what
    // waited behind it.
    settle();
    // Built before closeSocket() clears m_unsure. With A and B unsure and C waiting, the new queue
    // is A, B, C.
    std::deque<QByteArray> again;
    for (Unsure &write : m_unsure)
        again.push_back(std::move(write.bytes));
    for (QByteArray &write : m_waiting)
        again.push_back(std::move(write));
    closeSocket();
    m_waiting.swap(again);
    m_waitingBytes = 0;
    for (const QByteArray &write : m_waiting)
        m_waitingBytes += write.size();
    for (QTimer *timer : {&m_connectTimer, &m_negotiationTimer, &m_settleTimer})
        timer->stop();
    if (why == Failure::Closed && !wasConnected)
        why = Failure::System;
    // A refusal or a break is answered at once; a host that does not
    // answer, or a name not known, is asked less and less often.
    const bool backOff = why == Failure::Silent || why == Failure::Unknown || why == Failure::NoRate
                         || why == Failure::Endless
                         || (why == Failure::System && error != ECONNRESET);
    // m_away still tells of the state before this failure: the first waits 2 s, and repeated
    // silence then 4, 8, 16 and 30 s, where the doubling is capped.
    if (!backOff || !m_away)
        m_retryMs = RetryMs;
    else
        m_retryMs = std::min(m_retryMs * 2, LongestRetryMs);
    m_stage = Stage::Waiting;
    m_away = true;
    // Made after m_retryMs is settled, as the text names the interval.
    m_failure = failureText(why, error);
    m_retryTimer.start(m_retryMs);
    reportConnection(Connection::Away);
}

QString NetworkLine::failureText(Failure why, int error) const
{
    const QString where = m_address.shown();
    QString what;
    switch (why) {
    case Failure::Refused:
        what = where + QStringLiteral(" refused the connection");
        break;
    case Failure::Silent:
        what = where + QStringLiteral(" does not answer");
        break;
    case Failure::Unknown:
        what = where + QStringLiteral(": no host is known by the name ") + m_address.host;
        // The error is a resolver code here, hence gai_strerror(); codes that merely say the name
        // is unknown would repeat the sentence.
        if (error != 0 && error != EAI_NONAME && error != EAI_NODATA)
            what += QStringLiteral(" (") + QString::fromLocal8Bit(::gai_strerror(error))
                    + QLatin1Char(')');
        break;
    case Failure::Closed:
        what = where + QStringLiteral(" closed the connection");
        break;
    case Failure::Stopped:
        what = where + QStringLiteral(" stopped answering");
        break;
    case Failure::Endless:
        what = where + QStringLiteral(" negotiates without end and reads nothing");
        break;
    case Failure::NoRate:
        what = where + QStringLiteral(" does not set the rate of its port (no RFC 2217), and ")
               + QString::number(m_baud) + QStringLiteral(" baud is asked");
        break;
    case Failure::System:
        what = where + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(error));
        break;
    }
    return what + QStringLiteral(", trying again every %1 s").arg(m_retryMs / 1000);
}

QString NetworkLine::connectionText() const
{
    switch (m_stage) {
    case Stage::Closed:
        return {};
    case Stage::Ready:
    case Stage::Settling:
        if (m_rawFallback)
            return QStringLiteral("Connected to %1, as raw TCP: it %2")
                .arg(m_address.shown(), m_telnet.heardTelnet()
                                            ? QStringLiteral("refused RFC 2217")
                                            : QStringLiteral("does not speak Telnet"));
        return QStringLiteral("Connected to ") + m_address.shown();
    case Stage::Resolving:
    case Stage::Connecting:
    case Stage::Negotiating:
    case Stage::Waiting:
        break;
    }
    // During retries the last failure stays on show instead of alternating with the connecting
    // text.
    return m_away ? m_failure : QStringLiteral("Connecting to ") + m_address.shown();
}
