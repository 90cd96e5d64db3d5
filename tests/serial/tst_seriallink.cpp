#include "core/line/finaldrain.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "serial/qtserialbackend.h"
#include "support/frameboundaries.h"
#include "support/pacedreader.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Leaves the terminal in the state a login shell would: canonical, echoing,
// translating, XON/XOFF, 7E2 at 38400. The program has to undo all of it.
bool MakeSlaveCooked(Pty &pty)
{
    return pty.changeSlaveAttributes([](termios &t) {
        t.c_iflag |= ICRNL | INLCR | IXON | IXOFF | ISTRIP;
        t.c_oflag |= OPOST | ONLCR;
        t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
        ::cfsetispeed(&t, B38400);
        ::cfsetospeed(&t, B38400);
    });
}

// 0x00 to 0xFF, in order.
QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// What a full refresh of `devices` walls puts on the line.
QByteArray RecordedRefresh(int devices)
{
    WallModel model;
    for (int i = 0; i < devices; ++i)
        model.createWall();
    RecordingBackend recorder;
    ScriptedBoxes boxes;
    Link link(recorder, boxes);
    link.openSplitterPort(1);
    Splitter(link).fullRefresh(model.devices());
    return recorder.all();
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for `ms`, sleeping in it when nothing happens.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A pseudo-terminal as COM1, the real backend and the link on it.
struct Line
{
    Pty pty;
    QtSerialBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    bool ready = false;

    Line()
    {
        ready = pty.ok() && MakeSlaveCooked(pty);
        if (ready)
            qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    }

    // Keeps the event loop running while the master is read, until `size`
    // bytes came or `ms` passed.
    QByteArray receive(qsizetype size, int ms = 10000)
    {
        QByteArray got;
        WaitFor(
            [&] {
                got += pty.readAvailable();
                return got.size() >= size;
            },
            ms);
        return got;
    }
};

// A raw pseudo-terminal as COM1 whose far end has stopped reading, with
// the end of the program over it: the link, the real backend, the wait for
// the last changes.
struct StalledLine
{
    Pty pty;
    QtSerialBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    FinalDrain drain{link};
    // Everything the far end has read, from the first byte of the filler.
    QByteArray read;
    QByteArray filler;
    bool gaveUp = false;

    // Opens COM1 and fills the terminal in writes of `fillerBlock` bytes
    // until it takes no more, then lets the far end read `room` bytes and
    // stop again.
    bool open(int fillerBlock, int room)
    {
        if (!pty.ok())
            return false;
        qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        link.openSplitterPort(1);
        if (!link.isOpen())
            return false;
        filler = pty.fillSlaveOutput('F', fillerBlock);
        read.resize(room);
        qsizetype got = 0;
        WaitFor(
            [&] {
                const ssize_t n = ::read(pty.masterFd(), read.data() + got, size_t(room - got));
                got += std::max<ssize_t>(n, 0);
                return got == room;
            },
            10000);
        return got == room;
    }

    // After the port closed, the far end reads all that reached it: up to
    // an end mark written behind it.
    QByteArray readRest(const QByteArray &endMark)
    {
        if (!WaitFor([&] {
                read += pty.readAvailable();
                return read.size() >= filler.size();
            }, 20000))
            return {};
        pty.writeSlave(endMark);
        if (!WaitFor([&] {
                read += pty.readAvailable();
                return read.endsWith(endMark);
            }, 20000))
            return {};
        return read.sliced(filler.size(), read.size() - filler.size() - endMark.size());
    }
};

} // namespace

// The link on a real serial device: a pseudo-terminal through QSerialPort.
class TestSerialLink : public QObject
{
    Q_OBJECT
private slots:
    void opensRawLine_data();
    void opensRawLine();
    void everyByteValueArrivesUnchanged();
    void incomingBytesAreDrained();
    void fullRefreshOf64DevicesArrivesWhole();
    void stalledReaderGetsEverythingLater();
    void givenUpLineLeavesWholeFrames();
    void closeFinishesTheWriteBegun();
    void otherEndGoneReportsOnceAndGoesQuiet_data();
    void otherEndGoneReportsOnceAndGoesQuiet();
    void missingDeviceKeepsCurrentPort();
};

void TestSerialLink::opensRawLine_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("speed");
    QTest::newRow("splitters") << QString() << int(B9600);
    QTest::newRow("4800") << "4800" << int(B4800);
}

void TestSerialLink::opensRawLine()
{
    QFETCH(QString, rate);
    QFETCH(int, speed);
    Line line;
    QVERIFY(line.ready);
    if (rate.isEmpty())
        line.link.openSplitterPort(1);
    else
        line.link.openPortAtBaud(rate, 1);
    QVERIFY2(line.boxes.asked.isEmpty(), qPrintable(line.boxes.texts().join(u'|')));
    QVERIFY(line.link.isOpen());
    QCOMPARE(line.link.currentPort, quint8(1));
    QCOMPARE(line.backend.devicePath(), line.pty.slavePath());

    const termios t = line.pty.slaveAttributes();
    QCOMPARE(int(::cfgetospeed(&t)), speed);
    QCOMPARE(int(::cfgetispeed(&t)), speed);
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), tcflag_t(0));
    QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
}

void TestSerialLink::everyByteValueArrivesUnchanged()
{
    Line line;
    QVERIFY(line.ready);
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    const QByteArray sent = AllByteValues();
    line.link.sendText(sent);
    QCOMPARE(line.receive(sent.size()).toHex(' '), sent.toHex(' '));
    // Nothing more follows, such as a CR added to a LF.
    QCOMPARE(line.pty.readAvailable(200).toHex(' '), QByteArray());
}

void TestSerialLink::incomingBytesAreDrained()
{
    Line line;
    QVERIFY(line.ready);
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    const QByteArray values = AllByteValues();
    // The first 44 again: ^C, ^D, LF, CR, XON and XOFF twice, none of them
    // may be acted on by the terminal.
    const QByteArray burst = values + values.left(44);
    QCOMPARE(burst.size(), 300);
    line.pty.writeMaster(burst);
    QVERIFY(WaitFor([&] { return line.backend.bytesDiscarded() >= 300; }, 5000));
    QCOMPARE(line.pty.slaveInputQueued(), 0);
    QCOMPARE(line.backend.bytesDiscarded(), qint64(300));
    // The program answers nothing, not even an echo.
    QCOMPARE(line.pty.readAvailable(200), QByteArray());
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestSerialLink::fullRefreshOf64DevicesArrivesWhole()
{
    const QByteArray expected = RecordedRefresh(64);
    QCOMPARE(expected.size(), 10948);

    Line line;
    QVERIFY(line.ready);
    WallModel model;
    for (int i = 0; i < 64; ++i)
        model.createWall();
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    Splitter(line.link).fullRefresh(model.devices());

    // 11.4 s at the line's pace.
    const QByteArray got = line.receive(expected.size(), 20000);
    QCOMPARE(got.size(), expected.size());
    QVERIFY(got == expected);
    QCOMPARE(line.pty.readAvailable(200), QByteArray());
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestSerialLink::stalledReaderGetsEverythingLater()
{
    // Store memory is a barrier: both refreshes must go, 21,906 bytes, more
    // than the terminal holds, while nobody reads.
    const QByteArray refresh = RecordedRefresh(64);
    WallModel model;
    for (int i = 0; i < 64; ++i)
        model.createWall();

    Line line;
    QVERIFY(line.ready);
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    Splitter splitter(line.link);
    splitter.fullRefresh(model.devices());
    splitter.sendStoreMemory(2);
    splitter.fullRefresh(model.devices());

    RunEventLoop(3000);
    QVERIFY2(line.boxes.asked.isEmpty(), qPrintable(line.boxes.texts().join(u'|')));
    QVERIFY(line.link.isOpen());
    // The program keeps the backlog and hands the system only the lead.
    QCOMPARE(line.backend.bytesQueued(), qint64(0));
    QVERIFY(line.link.backlogBytes() > refresh.size());

    const QByteArray store = QByteArray::fromHex("890249");
    const QByteArray expected = refresh + store + refresh;
    const QByteArray got = line.receive(expected.size(), 40000);
    QCOMPARE(got.size(), expected.size());
    QVERIFY(got == expected);
    QVERIFY(WaitFor([&] { return line.link.isIdle(); }, 1000));
    QCOMPARE(line.link.backlogBytes(), qint64(0));
    QVERIFY(line.link.isOpen());
    QVERIFY2(line.boxes.asked.isEmpty(), qPrintable(line.boxes.texts().join(u'|')));
}

void TestSerialLink::givenUpLineLeavesWholeFrames()
{
    // The end of the program on lines whose far end stopped reading with
    // the terminal nearly full: the wait gives up and the port closes with
    // a refresh still queued. Whatever reached the far end must be a start
    // of the refresh that ends between two frames, so that the splitters
    // read the next frame after it right. Where the terminal's buffer runs
    // out differs with the room left, so many rooms are tried at once.
    const int devices = 32;
    const QByteArray refresh = RecordedRefresh(devices);
    WallModel model;
    for (int i = 0; i < devices; ++i)
        model.createWall();

    // Less than the refresh, so that the waits give up.
    const auto roomOf = [](int round) { return round * 197 % 3000; };
    std::vector<std::unique_ptr<StalledLine>> lines;
    for (int round = 0; round < 16; ++round) {
        lines.push_back(std::make_unique<StalledLine>());
        QVERIFY(lines.back()->open(1 + round * 37 % 512, roomOf(round)));
    }
    for (auto &line : lines) {
        Splitter(line->link).fullRefresh(model.devices());
        line->drain.start();
    }
    // Each wait ends, most at their deadline with the line still full.
    QVERIFY(WaitFor(
        [&] {
            return std::none_of(lines.begin(), lines.end(),
                                [](const auto &line) { return line->drain.isRunning(); });
        },
        60000));
    for (auto &line : lines) {
        line->gaveUp = !line->link.isIdle();
        line->link.close();
    }

    const QByteArray endMark("<the end of the line>");
    int gaveUp = 0;
    QStringList cut;
    for (int round = 0; round < int(lines.size()); ++round) {
        StalledLine &line = *lines[round];
        gaveUp += line.gaveUp ? 1 : 0;
        QVERIFY(line.read.startsWith(line.filler.left(line.read.size())));
        const QByteArray got = line.readRest(endMark);
        if (!refresh.startsWith(got) || !WholeFramesUpTo(got, got.size()))
            cut << QStringLiteral("room %1: %2 of %3 bytes came")
                       .arg(roomOf(round))
                       .arg(got.size())
                       .arg(refresh.size());
        QVERIFY2(line.boxes.asked.isEmpty(), qPrintable(line.boxes.texts().join(u'|')));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    // The rooms are smaller than the refresh, but what the terminal frees
    // as it is read differs: most lines, not all, must have been given up.
    QVERIFY2(gaveUp >= int(lines.size()) / 2, qPrintable(QString::number(gaveUp)));
}

void TestSerialLink::closeFinishesTheWriteBegun()
{
    // A write longer than the room the full terminal has left is taken in
    // part. The port closes while the far end reads again: the rest of
    // that write still goes, the write queued behind it does not.
    StalledLine line;
    QVERIFY(line.open(512, 2500));
    QByteArray command;
    for (int i = 0; i < 32; ++i)
        command += AllByteValues();
    line.link.sendText(command);
    // The room shows once the terminal has moved on what was read.
    WaitFor([&] { return line.backend.bytesQueued() < command.size(); }, 10000);
    const qint64 held = line.backend.bytesQueued();
    QVERIFY2(held > 0 && held < command.size(), qPrintable(QString::number(held)));
    line.link.sendText("after");

    PacedReader reader(line.pty.masterFd(), 200000);
    QCOMPARE(line.link.close(), qint64(5));
    const QByteArray endMark("<the end of the line>");
    const qsizetype unread = line.filler.size() - line.read.size();
    QVERIFY(reader.waitFor(unread, 20000));
    line.pty.writeSlave(endMark);
    QVERIFY(WaitFor([&] { return reader.bytes().endsWith(endMark); }, 20000));
    QVERIFY(reader.bytes() == line.filler.sliced(line.read.size()) + command + endMark);
}

void TestSerialLink::otherEndGoneReportsOnceAndGoesQuiet_data()
{
    QTest::addColumn<int>("pending");
    QTest::newRow("idle line") << 0;
    // Unplugged in the middle of a refresh that the line could not take yet.
    QTest::newRow("while sending") << 8;
}

void TestSerialLink::otherEndGoneReportsOnceAndGoesQuiet()
{
    QFETCH(int, pending);
    Line line;
    QVERIFY(line.ready);
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    line.link.sendText("before");
    QCOMPARE(line.receive(6), QByteArray("before"));
    if (pending > 0) {
        WallModel model;
        for (int i = 0; i < 64; ++i)
            model.createWall();
        Splitter splitter(line.link);
        for (int i = 0; i < pending; ++i)
            splitter.fullRefresh(model.devices());
        RunEventLoop(200);
        QVERIFY(line.link.backlogBytes() > 0);
    }

    line.pty.closeMaster();
    const double cpuBefore = CpuSeconds();
    RunEventLoop(2000);
    const double cpuUsed = CpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 0.5, qPrintable(QStringLiteral("%1 s of CPU while idle").arg(cpuUsed)));

    // No box: the port is tried again every second, and says why it is away.
    QVERIFY2(line.boxes.asked.isEmpty(), qPrintable(line.boxes.texts().join(u'|')));
    QCOMPARE(line.link.state(), Link::State::Offline);
    QVERIFY2(line.link.offlineReason().contains(line.pty.slavePath()),
             qPrintable(line.link.offlineReason()));
    QVERIFY(!line.link.isOpen());
    QCOMPARE(line.link.backlogBytes(), qint64(0));

    // Everything sent now is dropped, quietly.
    line.link.sendText("after");
    line.link.sendFrame(QByteArray::fromHex("8141"));
    RunEventLoop(200);
    QCOMPARE(line.backend.bytesQueued(), qint64(0));
    QVERIFY(!line.link.isOpen());
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestSerialLink::missingDeviceKeepsCurrentPort()
{
    Line line;
    QVERIFY(line.ready);
    qputenv("PANOMURA_COM2", "/nonexistent/tty");
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());

    line.link.openSplitterPort(2);
    QCOMPARE(line.boxes.texts(), QStringList{QStringLiteral("Error Opening COM2")});
    QCOMPARE(line.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QVERIFY2(line.boxes.asked.first().detail.contains(QStringLiteral("/nonexistent/tty")),
             qPrintable(line.boxes.asked.first().detail));
    QCOMPARE(line.link.currentPort, quint8(1));
    QVERIFY(!line.link.isOpen());
    qunsetenv("PANOMURA_COM2");
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
