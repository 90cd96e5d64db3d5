// The cost of a full refresh of 64 devices on the serial link:
//   (a) building its frames, with a line that only keeps the bytes, and
//       the same with the program's listeners of the line (the traffic
//       collector and a log that is not open) connected;
//   (b) how long the user-interface thread is held by each of its writes
//       when it goes out, paced by the link at 9600 baud, through QSerialPort
//       to a pseudo-terminal whose other end is read by another thread, and
//       when the last byte arrives.
// Usage: bench_link [encode runs] [line rounds]; 0 line rounds leaves (b) out.

#include "core/line/linelog.h"
#include "core/line/linetraffic.h"
#include "core/line/link.h"
#include "core/line/portbackend.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "serial/qtserialbackend.h"
#include "support/pty.h"
#include "support/scriptedboxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

// Both parts use this one count. The bytes recorded in (a) are what (b) expects to arrive, so the
// two walls must be the same size.
constexpr int Devices = 64;

// Keeps what is written, like a line of infinite speed.
class AppendingBackend : public PortBackend
{
public:
    QByteArray bytes;
    bool open(int, qint32, QString *) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    void write(const QByteArray &b) override { bytes.append(b); }
    // Without pacing the link hands over every write at once, so the whole refresh falls inside
    // the timed call.
    bool isPaced() const override { return false; }
};

// Passes every write on and times it.
class TimedBackend : public PortBackend
{
public:
    explicit TimedBackend(PortBackend &inner) : m_inner(inner) {}
    // Both figures grow until the caller resets them; ThroughTerminal() does so at the start of
    // each round.
    qint64 longestNs = 0;
    int writes = 0;

    bool open(int n, qint32 baud, QString *detail) override
    {
        return m_inner.open(n, baud, detail);
    }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Pacing and pending bytes are passed through unchanged, so the link treats the wrapper as it
    // would the real port.
    bool isPaced() const override { return m_inner.isPaced(); }
    qint64 bytesPending() const override { return m_inner.bytesPending(); }
    void write(const QByteArray &b) override
    {
        QElapsedTimer t;
        t.start();
        // Measures how long the caller is held, not how long the bytes take to leave.
        m_inner.write(b);
        longestNs = std::max(longestNs, t.nsecsElapsed());
        ++writes;
    }

private:
    PortBackend &m_inner;
};

// Sorts its own copy, which must hold at least one value. Three values give v[1]; four give the
// mean of v[1] and v[2].
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Us(qint64 ns)
{
    return double(ns) / 1000.0;
}

void BuildWall(WallModel &model)
{
    for (int i = 0; i < Devices; ++i)
        model.createWall();
}

// A missing, unreadable, zero or negative argument gives the fallback, so the result is positive
// whenever the fallback is. A "0" with a meaning of its own has to be caught by the caller.
int ArgOr(int index, int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int n = index < args.size() ? args.at(index).toInt(&ok) : 0;
    return ok && n > 0 ? n : fallback;
}

struct Encoded
{
    QByteArray bytes;
    double medianUs = 0;
};

// Each call builds its own model, link and splitter, so the watched run inherits nothing from the
// bare one and their bytes can be compared.
Encoded Encode(int runs, bool watched)
{
    WallModel model;
    BuildWall(model);
    AppendingBackend line;
    ScriptedBoxes boxes;
    Link link(line, boxes);
    link.openSplitterPort(1);
    Splitter splitter(link);
    // Declared after the link they are constructed with, so they are destroyed before it.
    std::unique_ptr<LineTraffic> traffic;
    std::unique_ptr<LineLog> log;
    if (watched) {
        traffic = std::make_unique<LineTraffic>(link);
        log = std::make_unique<LineLog>(link);
    }

    std::vector<double> us;
    us.reserve(std::size_t(runs));
    // The warm-up runs come on top of the counted ones: 5,000 runs start at -500 and make 5,500
    // refreshes. Fewer than ten runs get no warm-up, as the division gives 0.
    for (int i = -runs / 10; i < runs; ++i) { // the first tenth warms up
        // Emptied outside the timed stretch, so that after the last run the buffer holds exactly
        // one refresh.
        line.bytes.resize(0);
        QElapsedTimer t;
        t.start();
        splitter.fullRefresh(model.devices());
        const qint64 ns = t.nsecsElapsed();
        if (i >= 0)
            us.push_back(Us(ns));
    }
    std::printf("(a) encode a full refresh of %d devices (%lld bytes), %d runs%s\n", Devices,
                static_cast<long long>(line.bytes.size()), runs,
                watched ? ", the line's listeners connected" : "");
    std::printf("    median %.2f us   min %.2f us   max %.2f us\n", Median(us),
                *std::min_element(us.begin(), us.end()), *std::max_element(us.begin(), us.end()));
    return {line.bytes, Median(us)};
}

// Reads the master until told to stop, noting when each byte came.
class Reader
{
public:
    // The clock is kept by reference: it must be running before start() and outlive the thread.
    // Sharing it with the caller lets arrival times be subtracted directly from the caller's own.
    explicit Reader(int fd, const QElapsedTimer &clock) : m_fd(fd), m_clock(clock) {}

    // Kept apart from the constructor, so the members declared after m_thread are initialised
    // before run() uses them.
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    // Call it once after start(), and before the reader is destroyed: destroying a thread not yet
    // joined ends the program. An idle thread notices the flag within the 50 ms poll timeout.
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    // Quits `loop` once `total` bytes have come in all.
    void expect(qint64 total, QEventLoop *loop)
    {
        std::lock_guard lock(m_mutex);
        m_target = total;
        m_loop = loop;
        // The bytes may all have come before the target was set; without this check no later read
        // would be there to end the loop.
        wakeIfDone();
    }
    qint64 lastArrivalNs() const { return m_last; }
    QByteArray takeBytes()
    {
        std::lock_guard lock(m_mutex);
        // Only the bytes start afresh for the next round; m_received runs on, because the targets
        // are running totals.
        return std::exchange(m_bytes, {});
    }

private:
    void run()
    {
        char buffer[65536];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            // Taken before the lock, so waiting for the other thread does not count as line time.
            // All bytes of one read share this time.
            const qint64 now = m_clock.nsecsElapsed();
            std::lock_guard lock(m_mutex);
            m_bytes.append(buffer, qsizetype(n));
            m_received += n;
            m_last = now;
            wakeIfDone();
        }
    }
    void wakeIfDone()
    {
        // The caller must hold m_mutex, as both threads come through here.
        if (m_loop && m_received >= m_target) {
            // Queued, so that quit() runs in the loop's own thread. It also keeps a quit posted
            // before exec() has begun, where a direct call would be lost.
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
            m_loop = nullptr;
        }
    }

    int m_fd;
    const QElapsedTimer &m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    QByteArray m_bytes;
    qint64 m_received = 0;
    qint64 m_target = 0;
    QEventLoop *m_loop = nullptr;
    std::atomic<qint64> m_last = 0;
};

int ThroughTerminal(int rounds, const QByteArray &expected)
{
    Pty pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    // Must be set before the port is opened, so that port 1 leads to the pseudo-terminal.
    qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    QtSerialBackend serial;
    TimedBackend timed(serial);
    ScriptedBoxes boxes;
    Link link(timed, boxes);
    link.openSplitterPort(1);
    if (!link.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(boxes.asked.value(0).detail));
        return 1;
    }
    WallModel model;
    BuildWall(model);
    Splitter splitter(link);

    QElapsedTimer clock;
    clock.start();
    Reader reader(pty.masterFd(), clock);
    reader.start();

    std::vector<double> longestWrite, refreshCall, lastByte;
    qint64 total = 0;
    bool same = true;
    int writesPerRound = 0;
    for (int round = 0; round < rounds; ++round) {
        timed.longestNs = 0;
        timed.writes = 0;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        // Ends the wait if bytes go missing; the round then fails the comparison below instead of
        // hanging.
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

        const qint64 start = clock.nsecsElapsed();
        // The call can return with bytes still queued, since the link paces this port; the event
        // loop below lets the rest go out.
        splitter.fullRefresh(model.devices());
        const qint64 returned = clock.nsecsElapsed();
        total += expected.size();
        guard.start(60000);
        reader.expect(total, &loop);
        loop.exec();
        // After a timeout the reader still holds a pointer to this round's loop, which is about to
        // be destroyed, so it is withdrawn here.
        reader.expect(total, nullptr);

        longestWrite.push_back(Us(timed.longestNs));
        refreshCall.push_back(Us(returned - start));
        lastByte.push_back(Us(reader.lastArrivalNs() - start));
        writesPerRound = timed.writes;
        // Once a round differs, the result stays false and later rounds are no longer compared.
        same = same && reader.takeBytes() == expected;
    }
    reader.stop();

    // Needs at least one round, which ArgOr() ensures by never passing on 0.
    const auto line = [](const char *what, const std::vector<double> &v) {
        std::printf("    %-40s median %9.1f us   min %9.1f us   max %9.1f us\n", what, Median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    std::printf("(b) full refresh through QSerialPort to a pseudo-terminal, %d rounds\n", rounds);
    std::printf("    %d writes, %lld bytes a round, all arrived intact: %s\n", writesPerRound,
                static_cast<long long>(expected.size()), same ? "yes" : "NO");
    line("longest single write call", longestWrite);
    line("whole FullRefresh call", refreshCall);
    line("refresh start to last byte read", lastByte);
    // Each byte takes ten bits with its start and stop bit: 10,948 bytes make 109,480 bits, or
    // 11.40 s, well within the 60 s guard.
    std::printf("    (the link paces a terminal as the line; at 9600 baud 8-N-1 the same %lld"
                " bytes need %.2f s on the wire)\n",
                static_cast<long long>(expected.size()), double(expected.size()) * 10 / 9600);
    std::printf("    message boxes shown: %lld\n", static_cast<long long>(boxes.asked.size()));
    return same && boxes.asked.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Encoded bare = Encode(ArgOr(1, 5000), false);
    const Encoded watched = Encode(ArgOr(1, 5000), true);
    std::printf("    with the listeners: %.2f us against %.2f us, %.2fx\n", watched.medianUs,
                bare.medianUs, bare.medianUs > 0 ? watched.medianUs / bare.medianUs : 0.0);
    // Listeners must not alter what is sent, and the bare bytes serve as the expected ones in (b).
    if (watched.bytes != bare.bytes) {
        std::fprintf(stderr, "the two lines received different bytes\n");
        return 1;
    }
    const QStringList args = QCoreApplication::arguments();
    // Tested as text, because ArgOr() would turn the 0 into its fallback of three rounds.
    if (args.size() > 2 && args.at(2) == QLatin1String("0"))
        return 0;
    return ThroughTerminal(ArgOr(2, 3), bare.bytes);
}
