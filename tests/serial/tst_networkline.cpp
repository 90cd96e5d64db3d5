#include "core/line/frames.h"
#include "core/line/link.h"
#include "core/line/networkaddress.h"
#include "serial/networkline.h"
#include "support/pacedreader.h"
#include "support/playedserver.h"
#include "support/pty.h"
#include "support/refusedport.h"
#include "support/scriptedboxes.h"
#include "support/ser2netserver.h"
#include "support/silenthost.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include <termios.h>

namespace {

// The values ascend, so the last n bytes always end in 0xFF; the size loop in bytesArriveExactly
// relies on that.
QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// Whether `received`, one element a connection, holds every write in
// order: the last connection brings whole writes from some write on, and
// what came before it holds every write before that one.
bool NothingLost(const QList<QByteArray> &received, const QByteArrayList &writes)
{
    // With no connection at all there is no last element to take, and only an empty list of writes
    // counts as delivered.
    if (received.isEmpty())
        return writes.isEmpty();
    const QByteArray last = received.last();
    const QByteArray before = received.mid(0, received.size() - 1).join();
    // Tries each write as the one the last connection began with. With writes ab, cd, ef and
    // received abc, cdef, from = 1 fits: cdef is the rest, and abc starts with ab, the cut c being
    // allowed as surplus. Running up to from == size covers a last connection that brought nothing
    // because all had arrived before.
    for (qsizetype from = 0; from <= writes.size(); ++from) {
        if (writes.mid(from).join() == last && before.startsWith(writes.mid(0, from).join()))
            return true;
    }
    return false;
}

// Reads the rate the device server has set on its side of the pseudo-terminal. The result is a
// termios code, so compare it with B4800 or B9600 and not with a plain number.
speed_t SlaveSpeed(const Pty &pty)
{
    const termios attributes = pty.slaveAttributes();
    return ::cfgetospeed(&attributes);
}

} // namespace

// The network line against the real device server, ser2net, in front of a
// pseudo-terminal read at the line's rate.
class TestNetworkLine : public QObject
{
    Q_OBJECT
private slots:
    void bytesArriveExactly_data();
    void bytesArriveExactly();
    void rateFollowsTheCubes();
    void rawLineRefusesTheCubeRate();
    void restartedServerLosesNothing();
    void refusedThenListening();
    void silentHost();
    void unknownName();
    void nameIsLookedUp();
    void serverClosingMidFrame();
    void noisyServers_data();
    void noisyServers();

private:
    // The order of the members matters. Link holds on to network and boxes, so they are built
    // before it and destroyed after it; the reader uses the master descriptor of pty, so it comes
    // last and goes first.
    struct Line
    {
        Pty pty;
        std::unique_ptr<Ser2netServer> server;
        NetworkLine network;
        ScriptedBoxes boxes;
        Link link{network, boxes};
        std::unique_ptr<PacedReader> reader;
    };
    // ser2net started, COM1 named for it, and the reader reading.
    bool start(Line &line, Ser2netServer::Kind kind);
};

// On false the reader is still null, so a caller must stop there, as the QVERIFY around each call
// does.
bool TestNetworkLine::start(Line &line, Ser2netServer::Kind kind)
{
    line.server = std::make_unique<Ser2netServer>(line.pty.slavePath(), kind);
    if (!line.pty.ok())
        return false;
    if (!line.server->start()) {
        qWarning("%s", qPrintable(line.server->why()));
        return false;
    }
    qputenv("PANOMURA_COM1", line.server->url().toUtf8());
    // 9600 baud at ten bits a byte comes to 960 bytes a second.
    line.reader = std::make_unique<PacedReader>(line.pty.masterFd(), 960);
    return true;
}

void TestNetworkLine::bytesArriveExactly_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("raw TCP") << false;
    QTest::newRow("RFC 2217") << true;
}

void TestNetworkLine::bytesArriveExactly()
{
    QFETCH(bool, rfc2217);
    Line line;
    QVERIFY(start(line, rfc2217 ? Ser2netServer::Kind::Rfc2217 : Ser2netServer::Kind::Raw));
    line.link.openSplitterPort(1);
    QVERIFY(line.link.isOpen());
    QVERIFY(QTest::qWaitFor([&] { return line.link.takesWrites(); }, 30000));
    QVERIFY2(line.link.connectionText().startsWith(QStringLiteral("Connected to 127.0.0.1:")),
             qPrintable(line.link.connectionText()));
    // Every byte value, 0xFF (the Telnet escape) and CR NUL among them, in
    // writes of every size.
    QByteArray expected;
    // Takes the tail of the table: size 1 sends ff, size 3 sends fd fe ff, size 256 sends
    // everything. That makes 269 bytes, and each write ends in the byte that needs escaping.
    for (int size : {1, 2, 3, 7, 256}) {
        const QByteArray bytes = AllByteValues().right(size);
        line.link.sendText(bytes);
        expected += bytes;
    }
    // A run of nothing but 0xFF shows an escape that is doubled or undone once too often or too
    // seldom, as the count would no longer be 40.
    line.link.sendText(QByteArray(40, '\xFF'));
    expected += QByteArray(40, '\xFF');
    QVERIFY(line.reader->waitFor(expected.size(), 60000));
    // waitFor is satisfied by the expected count; waiting for quiet lets surplus bytes turn up
    // too, so that the comparison also catches duplicates.
    line.reader->waitQuiet(300, 5000);
    QCOMPARE(line.reader->bytes().toHex(' '), expected.toHex(' '));
    // Holds for the raw row as well: a line that was asked for as raw TCP has not fallen back to
    // it.
    QCOMPARE(line.network.fellBackToRaw(), false);
}

void TestNetworkLine::rateFollowsTheCubes()
{
    Line line;
    QVERIFY(start(line, Ser2netServer::Kind::Rfc2217));
    line.link.openSplitterPort(1);
    QVERIFY(QTest::qWaitFor([&] { return line.link.takesWrites(); }, 30000));
    // The device server sets the rate in its own time, so the speed is polled.
    QVERIFY(QTest::qWaitFor([&] { return SlaveSpeed(line.pty) == B9600; }, 30000));
    const QByteArray frame = Frames::SelectDevice(3);
    line.link.sendFrame(frame);
    // Taken for the cubes on the open connection, at their rate.
    const quint64 connections = line.network.connectionsMade();
    line.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the two zeros would become part of \x02.
    line.link.sendText("\x02"
                       "00POF\x03");
    QVERIFY(QTest::qWaitFor([&] { return SlaveSpeed(line.pty) == B4800; }, 30000));
    // The 7 is the cube text: \x02, five characters and \x03. The reader keeps everything since
    // the start, so the counts here and below are running totals.
    QVERIFY(line.reader->waitFor(frame.size() + 7, 30000));
    QCOMPARE(SlaveSpeed(line.pty), speed_t(B4800));
    QCOMPARE(line.reader->bytes(), frame
                                       + "\x02"
                                         "00POF\x03");
    QCOMPARE(line.link.baud(), 4800);
    // And back to the splitters.
    line.link.openSplitterPort(1);
    // Sent without waiting for the rate to change back; the link has to keep the frame behind the
    // change.
    line.link.sendFrame(frame);
    QVERIFY(QTest::qWaitFor([&] { return SlaveSpeed(line.pty) == B9600; }, 30000));
    QVERIFY(line.reader->waitFor(2 * frame.size() + 7, 30000));
    QCOMPARE(line.reader->bytes(), frame
                                       + "\x02"
                                         "00POF\x03"
                                       + frame);
    // An unchanged count shows that both changes of rate were made on the connection already open,
    // without a reconnect.
    QCOMPARE(line.network.connectionsMade(), connections);
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestNetworkLine::rawLineRefusesTheCubeRate()
{
    Line line;
    QVERIFY(start(line, Ser2netServer::Kind::Raw));
    line.link.openSplitterPort(1);
    QVERIFY(QTest::qWaitFor([&] { return line.link.takesWrites(); }, 30000));
    line.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    line.link.sendText("\x02"
                       "00POF\x03");
    // The refused opening and the text sent after it give one box between them, not two.
    QCOMPARE(line.boxes.asked.size(), 1);
    QCOMPARE(line.boxes.asked.first().text, QStringLiteral("Error Opening COM1"));
    QCOMPARE(line.boxes.asked.first().detail,
             QStringLiteral("this line is raw TCP; its rate is set at the device server: use"
                            " rfc2217:// or a second port for the cubes"));
    QVERIFY(!line.link.isOpen());
    // Back to the splitters, at the rate the device server has.
    line.link.openSplitterPort(1);
    const QByteArray frame = Frames::SelectDevice(3);
    line.link.sendFrame(frame);
    QVERIFY(line.reader->waitFor(frame.size(), 30000));
    // Gives the cube text time to show up, had it been kept; the comparison then proves that it
    // was dropped with the refused port and not sent late to the splitters.
    line.reader->waitQuiet(300, 5000);
    QCOMPARE(line.reader->bytes(), frame);
}

void TestNetworkLine::restartedServerLosesNothing()
{
    Line line;
    QVERIFY(start(line, Ser2netServer::Kind::Rfc2217));
    QSignalSpy lost(&line.link, &Link::portLost);
    QSignalSpy restored(&line.link, &Link::portRestored);
    line.link.openSplitterPort(1);
    QVERIFY(QTest::qWaitFor([&] { return line.link.takesWrites(); }, 30000));
    // About three seconds of line: the restart falls in the middle.
    QByteArrayList writes;
    for (int i = 0; i < 320; ++i) {
        // The frames repeat after 64 writes, so the running number is what tells them apart: 6 and
        // 70 share a frame but end in 6 and 70. The ff between them puts an escaped byte into
        // every write.
        writes << Frames::SelectDevice(i % 64) + QByteArray::fromHex("ff") + QByteArray::number(i);
        line.link.sendText(writes.last());
    }
    const qsizetype total = writes.join().size();
    // Waits until a quarter has come out at the far end, so the restart hits a line with bytes
    // both delivered and still queued.
    QVERIFY(line.reader->waitFor(total / 4, 60000));
    QVERIFY(line.server->restart());
    QVERIFY(QTest::qWaitFor([&] { return restored.count() == 1; }, 60000));
    QCOMPARE(lost.count(), 1);
    QVERIFY(QTest::qWaitFor([&] { return line.link.isIdle(); }, 60000));
    // An idle link has handed over its bytes, but the paced reader may still be working through
    // them.
    line.reader->waitQuiet(500, 10000);
    // Whatever the break cut goes again whole, from a whole write on: every
    // write arrives, in order, some of them twice.
    const QByteArray got = line.reader->bytes();
    QVERIFY(got.size() >= total);
    // Each search starts behind the previous find, which enforces the order while stepping over
    // repeats. For A B A B C, A and B match their first copies and C is found after the second B.
    qsizetype at = 0;
    for (const QByteArray &write : writes) {
        const qsizetype found = got.indexOf(write, at);
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("lost: %1").arg(QString::fromLatin1(write.toHex()))));
        at = found + write.size();
    }
    QVERIFY(got.endsWith(writes.last()));
    QCOMPARE(line.link.unsentBytes(), 0);
}

void TestNetworkLine::refusedThenListening()
{
    // Held in an optional so that the port can be given up halfway through the test; the played
    // server needs the same number and can listen only after the reset.
    std::optional<RefusedPort> refused;
    refused.emplace();
    QVERIFY(refused->ok());
    const quint16 port = refused->port();
    qputenv("PANOMURA_COM1", QByteArray("tcp://127.0.0.1:") + QByteArray::number(port));
    NetworkLine network;
    ScriptedBoxes boxes;
    Link link(network, boxes);
    QSignalSpy lost(&link, &Link::portLost);
    QSignalSpy restored(&link, &Link::portRestored);
    link.openSplitterPort(1);
    // The event loop has not run since the opening, so the attempt is still pending and the text
    // can be compared directly.
    QCOMPARE(link.connectionText(), QStringLiteral("Connecting to 127.0.0.1:%1").arg(port));
    link.sendText("queued");
    QVERIFY(QTest::qWaitFor([&] { return lost.count() == 1; }, 30000));
    QCOMPARE(link.state(), Link::State::Offline);
    QCOMPARE(
        link.connectionText(),
        QStringLiteral("127.0.0.1:%1 refused the connection, trying again every 2 s").arg(port));
    QCOMPARE(link.offlineReason(), link.connectionText());
    QVERIFY(boxes.asked.isEmpty());
    link.sendText(" and more");
    // The server comes up: the next try connects, and what waited goes.
    refused.reset();
    PlayedServer server(port);
    QVERIFY(server.server.isListening());
    QVERIFY(QTest::qWaitFor([&] { return restored.count() == 1; }, 30000));
    QCOMPARE(link.state(), Link::State::Open);
    QCOMPARE(link.connectionText(), QStringLiteral("Connected to 127.0.0.1:%1").arg(port));
    // Text queued before the first refusal and text queued while offline arrive joined, in order
    // and once.
    QVERIFY(QTest::qWaitFor([&] { return server.all() == "queued and more"; }, 30000));
    QCOMPARE(link.unsentBytes(), 0);
}

void TestNetworkLine::silentHost()
{
    SilentHost silent;
    QVERIFY(silent.ok());
    qputenv("PANOMURA_COM1",
            QByteArray("rfc2217://127.0.0.1:") + QByteArray::number(silent.port()));
    NetworkLine network;
    // Set before the port is opened, so that it already governs the first try.
    network.setConnectTimeout(1000);
    ScriptedBoxes boxes;
    Link link(network, boxes);
    link.openSplitterPort(1);
    QVERIFY(QTest::qWaitFor([&] { return link.state() == Link::State::Offline; }, 30000));
    QCOMPARE(
        link.connectionText(),
        QStringLiteral("127.0.0.1:%1 does not answer, trying again every 2 s").arg(silent.port()));
    // Asked less often while it stays silent.
    QVERIFY(QTest::qWaitFor(
        [&] { return link.connectionText().endsWith(QStringLiteral("every 4 s")); }, 30000));
    QVERIFY(boxes.asked.isEmpty());
}

void TestNetworkLine::unknownName()
{
    qputenv("PANOMURA_COM1", "tcp://no-such-host.invalid:4001");
    NetworkLine network;
    ScriptedBoxes boxes;
    Link link(network, boxes);
    link.openSplitterPort(1);
    // Opening succeeds before the name has been looked up; the failed lookup shows later, as the
    // Offline state.
    QVERIFY(link.isOpen());
    QVERIFY(QTest::qWaitFor([&] { return link.state() == Link::State::Offline; }, 60000));
    // Just the start and the end of the text are compared; what stands between them is left open.
    QVERIFY2(link.connectionText().startsWith(
                 QStringLiteral("no-such-host.invalid:4001: no host is known by the name"
                                " no-such-host.invalid")),
             qPrintable(link.connectionText()));
    QVERIFY(link.connectionText().endsWith(QStringLiteral(", trying again every 2 s")));
    // A name that does not read never opens: the box says why.
    qputenv("PANOMURA_COM1", "tcp://wallserver:99999");
    link.openSplitterPort(1);
    QVERIFY(!link.isOpen());
    // The single box belongs to the malformed address: the failed lookup before it raised none,
    // since that is retried.
    QCOMPARE(boxes.asked.size(), 1);
    QCOMPARE(boxes.asked.first().detail,
             QStringLiteral("\"tcp://wallserver:99999\": the port is a number from 1 to 65535"));
}

void TestNetworkLine::nameIsLookedUp()
{
    // The server listens on 127.0.0.1 alone; the name may stand for ::1
    // first, which refuses, and the next address is tried.
    PlayedServer server;
    qputenv("PANOMURA_COM1", QByteArray("tcp://localhost:") + QByteArray::number(server.port()));
    NetworkLine network;
    ScriptedBoxes boxes;
    Link link(network, boxes);
    link.openSplitterPort(1);
    link.sendText("by name");
    QVERIFY(QTest::qWaitFor([&] { return server.all() == "by name"; }, 30000));
    // The text keeps the name as it was given, not the address it was resolved to.
    QCOMPARE(link.connectionText(), QStringLiteral("Connected to localhost:%1").arg(server.port()));
}

void TestNetworkLine::serverClosingMidFrame()
{
    PlayedServer server;
    qputenv("PANOMURA_COM1", QByteArray("tcp://127.0.0.1:") + QByteArray::number(server.port()));
    // The first connection is cut after 50 bytes, in the middle of a write.
    server.onData = [&server](QTcpSocket *socket, const QByteArray &) {
        // One element in received means the first connection is still the current one, so the
        // second is left alone. Truncating makes the record exactly 50 bytes, however large the
        // chunk was.
        if (server.received.size() == 1 && server.received.first().size() >= 50) {
            server.received.first().truncate(50);
            socket->abort();
        }
    };
    NetworkLine network;
    ScriptedBoxes boxes;
    Link link(network, boxes);
    QSignalSpy restored(&link, &Link::portRestored);
    link.openSplitterPort(1);
    QByteArrayList writes;
    for (int i = 0; i < 60; ++i) {
        // Each write is 9 bytes, so the cut at 50 leaves five whole writes and 5 bytes of the
        // sixth. The second connection must therefore begin with the sixth write or an earlier
        // one.
        writes << QByteArray::fromHex("8141") + QByteArray(7, char('a' + i % 26));
        link.sendText(writes.last());
    }
    QVERIFY(QTest::qWaitFor([&] { return restored.count() == 1; }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return link.isIdle(); }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return NothingLost(server.received, writes); }, 30000));
    // One break, one reconnect: the second connection carried everything that was left.
    QCOMPARE(server.received.size(), 2);
}

void TestNetworkLine::noisyServers_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QByteArray>("noise");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<bool>("escaped");
    // Data bytes among the noise, read and thrown away.
    QTest::addColumn<int>("discarded");
    QByteArray garbage;
    // The remainder is at most 250, so the garbage never contains 0xFF and cannot pass for a
    // Telnet command.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 251));
    QTest::newRow("raw, garbage") << false << garbage << "Connected to 127.0.0.1:%1" << false
                                  << 4096;
    // Telnet noise with no answer to the option, again and again: after a
    // while the line goes on as raw TCP, still escaping.
    QTest::newRow("negotiation without end")
        << true << QByteArray::fromHex("fffb05fffc05fffd18fffe18fffa1801fff0")
        << "Connected to 127.0.0.1:%1, as raw TCP: it refused RFC 2217" << true << 0;
    // ff fe 2c is Telnet's DONT for option 44, the COM port option of RFC 2217. The peer does
    // speak Telnet, so 0xFF is still doubled, and commands do not count as discarded data.
    QTest::newRow("refuses the option") << true << QByteArray::fromHex("fffe2c")
                                        << "Connected to 127.0.0.1:%1, as raw TCP: it refused"
                                           " RFC 2217"
                                        << true << 0;
    // Plain text without any command shows a peer that would pass a doubled 0xFF on as two bytes,
    // so escaping has to stop. The text is 7 bytes long, hence the 7.
    QTest::newRow("not Telnet at all") << true << QByteArray("login: ")
                                       << "Connected to 127.0.0.1:%1, as raw TCP: it does not"
                                          " speak Telnet"
                                       << false << 7;
}

void TestNetworkLine::noisyServers()
{
    QFETCH(bool, rfc2217);
    QFETCH(QByteArray, noise);
    QFETCH(QString, connected);
    QFETCH(bool, escaped);
    QFETCH(int, discarded);
    PlayedServer server;
    const quint16 port = server.port();
    qputenv("PANOMURA_COM1",
            (rfc2217 ? QByteArray("rfc2217://127.0.0.1:") : QByteArray("tcp://127.0.0.1:"))
                + QByteArray::number(port));
    // Every chunk the program sends is answered with noise, without end.
    server.onData = [&noise](QTcpSocket *socket, const QByteArray &) { socket->write(noise); };
    NetworkLine network;
    ScriptedBoxes boxes;
    Link link(network, boxes);
    link.openSplitterPort(1);
    QVERIFY(QTest::qWaitFor([&] { return server.current != nullptr; }, 30000));
    // A raw line sends nothing of its own accord, so the first noise has to come from here, before
    // any data.
    server.current->write(noise);
    const QByteArray data = QByteArray::fromHex("8141ff90ff0d00");
    link.sendText(data);
    // By the time the link takes writes, the choice between RFC 2217 and raw TCP has been made, so
    // the text below is final.
    QVERIFY(QTest::qWaitFor([&] { return link.takesWrites(); }, 30000));
    QCOMPARE(link.connectionText(), connected.arg(port));
    // Doubling the two 0xFF bytes turns 7 bytes into 9, while 0d 00 passes unchanged. The end of
    // the stream is compared because negotiation bytes may come first.
    const QByteArray expected = escaped ? QByteArray::fromHex("8141ffff90ffff0d00") : data;
    QVERIFY(QTest::qWaitFor([&] { return server.all().endsWith(expected); }, 30000));
    // A lower bound, as the noise is sent again for each chunk and the total depends on how the
    // data was split.
    QVERIFY(QTest::qWaitFor([&] { return network.bytesDiscarded() >= discarded; }, 30000));
    QCOMPARE(network.connectionsMade(), quint64(1));
    // The option is never asked at a rate it was not agreed for.
    if (rfc2217)
        QVERIFY(network.fellBackToRaw());
}

// Runs with an event loop but no GUI, which is enough because ScriptedBoxes stands in for the
// message boxes. The moc include below is needed since the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestNetworkLine)
#include "tst_networkline.moc"
