// The remote control as a show controller meets it: the real program,
// offscreen, COM1 a pseudo-terminal, the remote on a loopback port.
//  1. A preset call's time from the request's first byte sent to the first
//     byte on the line, on an idle line, over one kept-alive connection.
//  2. 100 calls a second (presets 1..8 in turn) for a while, with the
//     program's resident memory (VmRSS) read every five seconds.
//  3. Calls as fast as they are answered, from 1 and from 8 clients on
//     kept-alive connections: GET /api/v1/state and POST /api/v1/memory/N,
//     against the program and against a bare QHttpServer (this program
//     again, in a process of its own) that answers the same routes with the
//     same bodies and does nothing else. The state is asked for once on an
//     idle line and once behind the queue the memory calls left (each call
//     puts 7 bytes on a 9600-baud line, which carries about 137 a second).
// The program's per-client limits are raised for the run (remote/
// requestsPerSecond and maxConnections in its panomura.ini): a real client
// is held to 20 calls a second. Each client of part 3 has an address of
// its own (127.0.0.10, .11, ...), as separate show controllers would.
// Usage: bench_remote [seconds of part 2, 60 by default; 0 leaves it out]
//                     [seconds of each run of part 3, 3 by default]

#include "support/pty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Port 0 lets the system choose a free one. The probe closes on return, which leaves the number
// for the program to bind.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Reads the Linux process table: a line such as "VmRSS:   51234 kB" gives 51234. Returns -1 when
// the process is gone or has no such line.
qint64 ResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Reads one response; the status, or 0 when the connection ended.
int ReadStatus(QTcpSocket &socket, QByteArray &buffer)
{
    for (;;) {
        // A response is taken once its head and body are both complete. What follows it stays in
        // the buffer, so the caller must pass the same buffer for the whole connection.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            // Header names may come in any case, so the search runs on a lower-case copy of the
            // head.
            const QByteArray head = buffer.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qint64 length
                = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
            // The 4 is the blank line that ends the head. Without a Content-Length the body counts
            // as empty.
            if (buffer.size() >= end + 4 + length) {
                // In "HTTP/1.1 200 OK" the status starts at index 9.
                const int status = buffer.mid(9, 3).toInt();
                buffer.remove(0, end + 4 + length);
                return status;
            }
        }
        // Five seconds without data give 0 as well, which the callers count as a failed call.
        if (!socket.waitForReadyRead(5000))
            return 0;
        buffer += socket.readAll();
    }
}

// The Content-Length of 2 is the body "{}" and must change with it. HTTP/1.1 keeps the connection
// open by default, so the calls can share one socket.
QByteArray PresetRequest(int n, quint16 port)
{
    return "POST /api/v1/preset/" + QByteArray::number(n)
           + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
           + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
}

// What the pseudo-terminal holds now, without waiting.
qsizetype Drain(int fd)
{
    char buf[4096];
    qsizetype total = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return total;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return total;
        total += n;
    }
}

// One client of part 3: a blocking socket of its own, from 127.0.0.`host`.
class Client
{
public:
    Client(quint16 port, int host)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000000u | quint32(host));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
            || ::connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

    // Sends `request` and reads its whole answer; the status, 0 if none.
    int call(const QByteArray &request, QByteArray *body = nullptr)
    {
        if (::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
            != request.size())
            return 0;
        for (;;) {
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = m_in.left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qint64 length
                    = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
                if (m_in.size() >= end + 4 + length) {
                    const int status = m_in.mid(9, 3).toInt();
                    if (body)
                        *body = m_in.mid(end + 4, length);
                    m_in.remove(0, end + 4 + length);
                    return status;
                }
            }
            char buf[16384];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return 0;
            m_in.append(buf, n);
        }
    }

private:
    int m_fd = -1;
    QByteArray m_in;
};

QByteArray StateRequest(quint16 port)
{
    return "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
}

QByteArray MemoryRequest(int n, quint16 port)
{
    return "POST /api/v1/memory/" + QByteArray::number(n)
           + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
           + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
}

struct Rate
{
    double perSecond = 0;
    long calls = 0;
    int failed = 0;
};

// The processor time a process has used, user and system, in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong())
           / double(::sysconf(_SC_CLK_TCK));
}

// `clients` clients call as fast as they are answered for `seconds`; the
// memory calls go through banks 1..8.
Rate Hammer(quint16 port, bool memory, int clients, double seconds)
{
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<long> done(size_t(clients), 0);
    std::vector<int> failed(size_t(clients), 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            Client client(port, 10 + c);
            if (!client.ok()) {
                failed[size_t(c)] = 1;
                return;
            }
            QList<QByteArray> requests;
            for (int n = 1; n <= 8; ++n)
                requests << (memory ? MemoryRequest(n, port) : StateRequest(port));
            while (!go.load())
                std::this_thread::yield();
            for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                if (client.call(requests.at(int(i % 8))) == 200)
                    ++done[size_t(c)];
                else if (++failed[size_t(c)] > 100)
                    return;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // every client connected
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread &t : threads)
        t.join();
    Rate rate;
    long total = 0;
    for (int c = 0; c < clients; ++c) {
        total += done[size_t(c)];
        rate.failed += failed[size_t(c)];
    }
    rate.perSecond = double(total) / took;
    rate.calls = total;
    return rate;
}

// The bare server: the same routes, the same bodies, nothing behind them.
int RunBareServer(quint16 port, const QString &stateFile)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray state = file.readAll();
    QHttpServer server;
    server.route(QStringLiteral("/api/v1/state"), QHttpServerRequest::Method::Get,
                 [state] { return QHttpServerResponse("application/json", state); });
    server.route(QStringLiteral("/api/v1/memory/<arg>"), QHttpServerRequest::Method::Post,
                 [](int bank, const QHttpServerRequest &) {
                     return QHttpServerResponse("application/json",
                                                bank >= 1 && bank <= 8
                                                    ? QByteArray("{\"ok\":true}")
                                                    : QByteArray("{\"error\":\"no such bank\"}"));
                 });
    if (server.listen(QHostAddress::LocalHost, port) != port)
        return 1;
    return QCoreApplication::exec();
}

double QueuedBytes(Client &client, quint16 port)
{
    QByteArray body;
    if (client.call(StateRequest(port), &body) != 200)
        return -1;
    return QJsonDocument::fromJson(body)
        .object()
        .value(QStringLiteral("line"))
        .toObject()
        .value(QStringLiteral("queuedBytes"))
        .toDouble();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qapp(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return RunBareServer(quint16(atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    const int loadSeconds = argc > 1 ? std::max(0, atoi(argv[1])) : 60;
    const double rateSeconds = argc > 2 ? std::max(0.5, atof(argv[2])) : 3.0;
    Pty pty;
    QTemporaryDir home;
    if (!pty.ok() || !home.isValid())
        return 1;
    QFile setup(home.filePath(QStringLiteral("setup")));
    if (!setup.open(QIODevice::WriteOnly))
        return 1;
    setup.write("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n" + home.path().toLocal8Bit() + "\r\n");
    setup.close();
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/panomura"));
    {
        QSettings ini(config + QStringLiteral("/panomura/panomura.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("remote/requestsPerSecond"), 1000000);
        ini.setValue(QStringLiteral("remote/maxConnections"), 64);
    }
    const quint16 port = FreePort();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PANOMURA_EXE),
                  {QStringLiteral("--unattended"), QStringLiteral("--remote"),
                   QStringLiteral("127.0.0.1:%1").arg(port)});
    if (!program.waitForStarted(10000))
        return 1;

    QTcpSocket socket;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (socket.waitForConnected(500))
            break;
        socket.abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        std::fprintf(stderr, "the remote control does not answer\n");
        return 1;
    }
    // Start-up's bytes (the cubes' commands) go first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Drain(pty.masterFd());
    QByteArray buffer;

    // 1. Request to first byte on an idle line.
    std::vector<double> firstByte;
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the 7 bytes leave
        Drain(pty.masterFd());
        const auto sent = Clock::now();
        socket.write(PresetRequest(1 + i % 8, port));
        socket.flush();
        pollfd p{pty.masterFd(), POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) {
            std::fprintf(stderr, "no byte on the line\n");
            return 1;
        }
        firstByte.push_back(Ms(Clock::now() - sent));
        if (ReadStatus(socket, buffer) != 200) {
            std::fprintf(stderr, "a preset call failed\n");
            return 1;
        }
    }
    std::sort(firstByte.begin(), firstByte.end());
    std::printf("preset call, request to first byte on the line (%zu calls, idle line):\n"
                "  median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n",
                firstByte.size(), firstByte[firstByte.size() / 2],
                firstByte[firstByte.size() * 95 / 100], firstByte.back());

    // 2. 100 calls a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    bool part2Ok = true;
    if (loadSeconds > 0) {
        Drain(pty.masterFd());
        const qint64 pid = program.processId();
        std::vector<std::pair<int, qint64>> memory;
        int ok = 0;
        int other = 0;
        qsizetype lineBytes = 0;
        const auto start = Clock::now();
        const int calls = loadSeconds * 100;
        for (int i = 0; i < calls; ++i) {
            const auto due = start + std::chrono::milliseconds(10 * i);
            std::this_thread::sleep_until(due);
            if (i % 500 == 0)
                memory.emplace_back(i / 100, ResidentKiB(pid));
            socket.write(PresetRequest(1 + i % 8, port));
            socket.flush();
            (ReadStatus(socket, buffer) == 200 ? ok : other)++;
            lineBytes += Drain(pty.masterFd());
        }
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lineBytes += Drain(pty.masterFd());
        memory.emplace_back(loadSeconds, ResidentKiB(pid));
        std::printf("%d calls in %.1f s (%.1f a second): %d answered 200, %d otherwise;"
                    " %lld bytes on the line (%lld expected)\n",
                    calls, took, calls / took, ok, other, static_cast<long long>(lineBytes),
                    static_cast<long long>(calls) * 7);
        std::printf("program VmRSS (KiB) by second:");
        for (const auto &[second, kib] : memory)
            std::printf(" %d:%lld", second, static_cast<long long>(kib));
        std::printf("\n");
        part2Ok = other == 0;
    }

    // 3. As fast as answered, against a bare server on the same routes.
    socket.disconnectFromHost();
    Client probe(port, 9);
    QByteArray stateBody;
    if (!probe.ok() || probe.call(StateRequest(port), &stateBody) != 200) {
        std::fprintf(stderr, "the state cannot be read\n");
        return 1;
    }
    QTemporaryDir bareHome;
    QFile stateFile(bareHome.filePath(QStringLiteral("state.json")));
    if (!stateFile.open(QIODevice::WriteOnly))
        return 1;
    stateFile.write(stateBody);
    stateFile.close();
    const quint16 barePort = FreePort();
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedChannels);
    bare.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--bare"), QString::number(barePort), stateFile.fileName()});
    if (!bare.waitForStarted(10000))
        return 1;
    for (int i = 0; i < 100; ++i) {
        Client c(barePort, 9);
        if (c.ok() && c.call(StateRequest(barePort)) == 200)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    struct Case
    {
        const char *what;
        bool memory;
        int clients;
    };
    const Case cases[] = {
        {"GET /api/v1/state, idle line", false, 1},
        {"GET /api/v1/state, idle line", false, 8},
        {"GET /api/v1/state, idle line", false, 32},
        {"POST /api/v1/memory/N", true, 1},
        {"POST /api/v1/memory/N", true, 8},
        {"GET /api/v1/state, behind the queue", false, 1},
        {"GET /api/v1/state, behind the queue", false, 8},
        {"GET /api/v1/state, behind the queue", false, 32},
    };
    std::printf("calls a second, as fast as answered (median of 3 runs of %.1f s, "
                "alternating):\n",
                rateSeconds);
    bool part3Ok = true;
    for (const Case &c : cases) {
        const bool idle = std::strstr(c.what, "idle") != nullptr;
        if (idle) {
            // Wait for the line to carry what earlier cases queued.
            while (QueuedBytes(probe, port) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        std::vector<double> ours, theirs;
        double ourCpu = 0, theirCpu = 0;
        long ourCalls = 0, theirCalls = 0;
        int failed = 0;
        const double queuedBefore = QueuedBytes(probe, port);
        for (int round = 0; round < 3; ++round) {
            double cpu = CpuSeconds(program.processId());
            const Rate p = Hammer(port, c.memory, c.clients, rateSeconds);
            ourCpu += CpuSeconds(program.processId()) - cpu;
            cpu = CpuSeconds(bare.processId());
            const Rate b = Hammer(barePort, c.memory, c.clients, rateSeconds);
            theirCpu += CpuSeconds(bare.processId()) - cpu;
            ourCalls += p.calls;
            theirCalls += b.calls;
            ours.push_back(p.perSecond);
            theirs.push_back(b.perSecond);
            failed += p.failed + b.failed;
        }
        const double queuedAfter = QueuedBytes(probe, port);
        const double ratio = Median(ours) / Median(theirs);
        std::printf("  %-38s %2d client%s: program %6.0f, bare %6.0f, ratio %.2fx;"
                    " processor time a call %.1f us and %.1f us; %d failed;"
                    " line queue %.0f bytes before, %.0f after\n",
                    c.what, c.clients, c.clients == 1 ? " " : "s", Median(ours), Median(theirs),
                    ratio, 1e6 * ourCpu / double(std::max(1L, ourCalls)),
                    1e6 * theirCpu / double(std::max(1L, theirCalls)), failed, queuedBefore,
                    queuedAfter);
        part3Ok = part3Ok && failed == 0;
    }
    bare.terminate();
    bare.waitForFinished(10000);

    // The program would carry its queue to the line before it ends; a
    // second signal ends it at once.
    program.terminate();
    if (!program.waitForFinished(3000)) {
        program.terminate();
        program.waitForFinished(10000);
    }
    return part2Ok && part3Ok ? 0 : 1;
}
