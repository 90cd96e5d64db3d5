#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "serial/qtserialbackend.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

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
