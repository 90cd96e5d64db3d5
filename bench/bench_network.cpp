// The line over a serial device server against the wire: a full refresh of
// 64 devices (or the count given) through the program's line engine, to
// ser2net in front of a pseudo-terminal whose far end reads 960 bytes a
// second (9600 baud 8-N-1), over raw TCP and over RFC 2217, and for
// reference to the pseudo-terminal itself. For each: the time from the
// refresh to its last byte at the far end, against the wire time of the
// bytes (their count at 960 a second), whether the far end got the
// refresh's bytes exactly, and how far the program ran ahead of the far
// end at most (bytes handed to the system that the far end had not read
// yet, sampled every 20 ms): what a newer refresh could no longer replace.
// The three lines take turns, round
// after round, so that a busy moment of the machine falls on all alike;
// the median of the rounds is shown. Last, for reference, the RFC 2217
// line with every write handed to the socket at once.
//
// Usage: bench_network [devices] [rounds]

#include "core/common/messageboxes.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "serial/networkline.h"
#include "serial/qtserialbackend.h"
#include "support/pacedreader.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/ser2netserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int BytesPerSecond = 960;
using Clock = PacedReader::Clock;

class SilentBoxes : public MessageBoxes
{
public:
    Answer ask(Kind, const QString &text, Buttons, const QString &detail) override
    {
        std::fprintf(stderr, "box: %s (%s)\n", qPrintable(text), qPrintable(detail));
        return Answer::Ok;
    }
};

enum class Kind { Local, Raw, Rfc2217, Unpaced };

// For reference: the network line with every write handed over at once,
// as a bridge from a local device to the socket would take them.
class UnpacedLine : public PortBackend
{
public:
    explicit UnpacedLine(NetworkLine &inner) : m_inner(inner)
    {
        m_inner.setConnectionHandler([this](Connection what) { reportConnection(what); });
    }
    bool open(int n, qint32 baud, QString *detail) override
    {
        return m_inner.open(n, baud, detail);
    }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void write(const QByteArray &bytes) override { m_inner.write(bytes); }
    bool isPaced() const override { return false; }
    bool takesWrites() const override { return m_inner.takesWrites(); }

private:
    NetworkLine &m_inner;
};

const char *Name(Kind kind)
{
    switch (kind) {
    case Kind::Local:
        return "pseudo-terminal";
    case Kind::Raw:
        return "ser2net, raw TCP";
    case Kind::Rfc2217:
        return "ser2net, RFC 2217";
    case Kind::Unpaced:
        return "RFC 2217, unpaced";
    }
    return "";
}

struct Result
{
    qsizetype bytes = 0;
    double seconds = 0;
    bool exact = false;
    qint64 mostAhead = 0;
};

// Counts the bytes the link hands the backend.
struct HandedBytes : LineWatcher
{
    qint64 bytes = 0;
    void writeQueued(const LineWrite &) override {}
    void writeSent(const LineWrite &write) override { bytes += write.bytes.size(); }
    void writeDropped(const LineWrite &, LineWrite::Drop) override {}
};

// What the refresh puts on the line, from a line that records it.
QByteArray RefreshBytes(const WallModel &model)
{
    RecordingBackend recording;
    SilentBoxes boxes;
    Link link(recording, boxes);
    Splitter splitter(link);
    link.openSplitterPort(1);
    splitter.fullRefresh(model.devices());
    return recording.all();
}

// One refresh on a fresh line of the kind.
Result Measure(Kind kind, const WallModel &model, const QByteArray &expected)
{
    Pty pty;
    std::unique_ptr<Ser2netServer> server;
    if (kind != Kind::Local) {
        server = std::make_unique<Ser2netServer>(pty.slavePath(),
                                                 kind == Kind::Raw ? Ser2netServer::Kind::Raw
                                                                   : Ser2netServer::Kind::Rfc2217);
        if (!server->start()) {
            std::fprintf(stderr, "ser2net: %s\n", qPrintable(server->why()));
            return {};
        }
        qputenv("PANOMURA_COM1", server->url().toUtf8());
    } else {
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    }
    QtSerialBackend serial;
    NetworkLine network;
    UnpacedLine unpaced(network);
    PortBackend &backend = kind == Kind::Local     ? static_cast<PortBackend &>(serial)
                           : kind == Kind::Unpaced ? static_cast<PortBackend &>(unpaced)
                                                   : static_cast<PortBackend &>(network);
    SilentBoxes boxes;
    Link link(backend, boxes);
    Splitter splitter(link);
    link.openSplitterPort(1);
    WaitFor([&] { return link.takesWrites(); }, 30000);
    pty.readAvailable(200);
    PacedReader reader(pty.masterFd(), BytesPerSecond);
    HandedBytes handed;
    link.addWatcher(&handed);
    Result result;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        result.mostAhead = std::max(result.mostAhead, handed.bytes - qint64(reader.size()));
    });
    sampler.start(20);
    const auto start = Clock::now();
    splitter.fullRefresh(model.devices());
    reader.waitFor(expected.size(), 600000);
    reader.waitQuiet(500, 10000);
    sampler.stop();
    link.removeWatcher(&handed);
    result.bytes = reader.size();
    result.seconds
        = std::chrono::duration<double>(reader.arrival(reader.size() - 1) - start).count();
    result.exact = reader.bytes() == expected;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 256) : 64;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    WallModel model;
    while (model.count() < devices)
        model.createWall();
    const QByteArray expected = RefreshBytes(model);
    std::printf("A full refresh of %d devices, far end at %d bytes/s, %d rounds\n", devices,
                BytesPerSecond, rounds);
    const Kind kinds[] = {Kind::Local, Kind::Raw, Kind::Rfc2217, Kind::Unpaced};
    constexpr int Kinds = 4;
    std::vector<std::vector<Result>> results(Kinds);
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < Kinds; ++k) {
            const Result r = Measure(kinds[k], model, expected);
            results[size_t(k)].push_back(r);
            std::printf("  round %d  %-18s %6lld bytes (%s), last byte after %7.3f s, at most"
                        " %lld bytes ahead of the far end\n",
                        round + 1, Name(kinds[k]), static_cast<long long>(r.bytes),
                        r.exact ? "exactly the refresh" : "NOT the refresh", r.seconds,
                        static_cast<long long>(r.mostAhead));
            std::fflush(stdout);
        }
    }
    std::printf("\nMedians:\n");
    for (int k = 0; k < Kinds; ++k) {
        std::vector<Result> &all = results[size_t(k)];
        std::sort(all.begin(), all.end(),
                  [](const Result &a, const Result &b) { return a.seconds < b.seconds; });
        const Result &median = all[all.size() / 2];
        const double wire = double(median.bytes) / BytesPerSecond;
        qint64 mostAhead = 0;
        for (const Result &r : all)
            mostAhead = std::max(mostAhead, r.mostAhead);
        std::printf("  %-18s %6lld bytes: %7.3f s against %7.3f s of wire (%+.2f %%); at most"
                    " %lld bytes (%.0f ms of wire) ahead of the far end\n",
                    Name(kinds[k]), static_cast<long long>(median.bytes), median.seconds, wire,
                    wire > 0 ? (median.seconds / wire - 1) * 100 : 0.0,
                    static_cast<long long>(mostAhead), mostAhead * 1000.0 / BytesPerSecond);
    }
    return 0;
}
