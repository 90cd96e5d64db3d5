// The remote control as a show controller meets it: the real program,
// offscreen, COM1 a pseudo-terminal, the remote on a loopback port.
//  1. A preset call's time from the request's first byte sent to the first
//     byte on the line, on an idle line, over one kept-alive connection.
//  2. 100 calls a second (presets 1..8 in turn) for a while, with the
//     program's resident memory (VmRSS) read every five seconds.
// The program's per-client limit is raised for the run (remote/
// requestsPerSecond in its panomura.ini): a real client is held to 20.
// Usage: bench_remote [seconds of load, 60 by default]

#include "support/pty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <poll.h>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qapp(argc, argv);
    const int loadSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    Pty pty;
    QTemporaryDir home;
    if (!pty.ok() || !home.isValid())
        return 1;
    QFile setup(home.filePath(QStringLiteral("setup")));
    if (!setup.open(QIODevice::WriteOnly))
        return 1;
    setup.write("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n" + home.path().toLocal8Bit() + "\r\n");
    // Closing writes out what QFile has buffered, so the program finds the whole file when it
    // starts.
    setup.close();
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/panomura"));
    {
        // Its block ends before the program starts, because QSettings writes the file at the
        // latest when it is destroyed.
        QSettings ini(config + QStringLiteral("/panomura/panomura.ini"), QSettings::IniFormat);
        // Ten times the rate of the load below, which leaves room for calls that bunch up after a
        // delay.
        ini.setValue(QStringLiteral("remote/requestsPerSecond"), 1000);
    }
    const quint16 port = FreePort();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), home.path());
    // Sends the program to the settings written above instead of those of the user who runs the
    // bench.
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
        // A started process may not be listening yet, so refused attempts are expected. The abort
        // returns the socket to its unconnected state, ready for another connectToHost.
        socket.abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        std::fprintf(stderr, "the remote control does not answer\n");
        return 1;
    }
    // Start-up's bytes (the cubes' commands) go first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Bytes left over from start-up would be taken for the answer to the first call and make it
    // look too fast.
    Drain(pty.masterFd());
    QByteArray buffer;

    // 1. Request to first byte on an idle line.
    std::vector<double> firstByte;
    for (int i = 0; i < 200; ++i) {
        // At 9600 baud 7 bytes take about 7.3 ms, so 30 ms leaves the line idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the 7 bytes leave
        Drain(pty.masterFd());
        const auto sent = Clock::now();
        socket.write(PresetRequest(1 + i % 8, port));
        // No event loop runs here and the poll below knows nothing of Qt, so without the flush the
        // request could sit in the socket's buffer until the poll gives up.
        socket.flush();
        pollfd p{pty.masterFd(), POLLIN, 0};
        // Waits without reading, so it times the arrival of the first byte. The bytes themselves
        // are drained at the next pass.
        if (::poll(&p, 1, 2000) <= 0) {
            std::fprintf(stderr, "no byte on the line\n");
            return 1;
        }
        firstByte.push_back(Ms(Clock::now() - sent));
        // Reading the response also clears the way for the next call on the same connection.
        if (ReadStatus(socket, buffer) != 200) {
            std::fprintf(stderr, "a preset call failed\n");
            return 1;
        }
    }
    std::sort(firstByte.begin(), firstByte.end());
    // With 200 sorted calls the median is index 100 and the 95th percentile index 190.
    std::printf("preset call, request to first byte on the line (%zu calls, idle line):\n"
                "  median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n",
                firstByte.size(), firstByte[firstByte.size() / 2],
                firstByte[firstByte.size() * 95 / 100], firstByte.back());

    // 2. 100 calls a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Drain(pty.masterFd());
    const qint64 pid = program.processId();
    std::vector<std::pair<int, qint64>> memory;
    int ok = 0;
    int other = 0;
    qsizetype lineBytes = 0;
    const auto start = Clock::now();
    const int calls = loadSeconds * 100;
    for (int i = 0; i < calls; ++i) {
        // Counted from the start and not from the previous call, so delays do not add up: call 250
        // is due at 2.5 s. After a slow answer the overdue calls go out without a pause until the
        // schedule is met again.
        const auto due = start + std::chrono::milliseconds(10 * i);
        std::this_thread::sleep_until(due);
        // 500 calls are five seconds, and i / 100 is the second the reading is labelled with.
        if (i % 500 == 0)
            memory.emplace_back(i / 100, ResidentKiB(pid));
        socket.write(PresetRequest(1 + i % 8, port));
        socket.flush();
        (ReadStatus(socket, buffer) == 200 ? ok : other)++;
        // Emptied at each pass so that the terminal's buffer does not fill up during the load.
        lineBytes += Drain(pty.masterFd());
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // Gives the last calls' bytes time to arrive before the final count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lineBytes += Drain(pty.masterFd());
    memory.emplace_back(loadSeconds, ResidentKiB(pid));
    // A preset call is 7 bytes on the line, so 60 seconds of load should give 6,000 calls and
    // 42,000 bytes. The byte count is printed for comparison and does not affect the exit code.
    std::printf("%d calls in %.1f s (%.1f a second): %d answered 200, %d otherwise;"
                " %lld bytes on the line (%lld expected)\n",
                calls, took, calls / took, ok, other, static_cast<long long>(lineBytes),
                static_cast<long long>(calls) * 7);
    std::printf("program VmRSS (KiB) by second:");
    for (const auto &[second, kib] : memory)
        std::printf(" %d:%lld", second, static_cast<long long>(kib));
    std::printf("\n");

    // Asks the program to end and gives it up to ten seconds; the QProcess destructor kills it if
    // it is still running then.
    program.terminate();
    program.waitForFinished(10000);
    return other == 0 ? 0 : 1;
}
