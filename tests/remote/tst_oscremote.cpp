// OSC against the whole program: the OSC library's own oscsend and oscdump,
// and a desk made with the library, on a free loopback port; the wall's
// bytes read from a pseudo-terminal and compared with the button's.

#include "oscfixture.h"
#include "remote/remotecontrol.h"
#include "support/settingsfixture.h"

#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

// Drives the running program over OSC and checks both its ends: the bytes that reach the serial
// line and the messages sent back to the sender. The tests start their own OscProgram, send
// through oscsend, a Desk, a plain TCP socket or liblo bundles, and then wait with a time limit,
// because answers arrive asynchronously. Bytes on the line are used up as they are looked at, so
// the order of sends and looks matters. One test leaves the listener off and hands OscControl a
// clock of its own, so that a subscription can run out without waiting.
Q_DECLARE_METATYPE(Osc::Message)
Q_DECLARE_METATYPE(OscReply)

namespace {

// Two lower-case digits a byte with a space between, so n bytes give 3n - 1 characters. The
// expected values in this file are written in this form, and a failed comparison prints something
// readable.
QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// Both tools are looked up on the PATH, and one without the other is not enough: oscsend sends the
// messages of the table test, and oscdump receives the state.
bool HaveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty();
}

// A short or failed write counts as failure too, since write returns the number of bytes taken, or
// -1. The file is closed, and so flushed, when it goes out of scope, before the caller starts a
// program that reads it.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A free datagram port on the loopback for oscdump.
quint16 FreeUdpPort()
{
    // The port is held only while the probe lives. The number returned was free a moment ago but
    // is not reserved, so the caller has to cope with losing it.
    Desk probe(1);
    return probe.port();
}

} // namespace

// Qt Test calls the private slots in the order they are declared, initTestCase first, and takes a
// test's rows from the slot of the same name with _data added. No state is kept in the object, so
// a test can be run alone or moved.
class TestOscRemote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addressSendsWhatItsButtonSends_data();
    void addressSendsWhatItsButtonSends();
    void stateIsAnsweredToOscdump();
    void badMessagesAreAnsweredWithError_data();
    void badMessagesAreAnsweredWithError();
    void tcpSenderIsAnsweredOnItsConnection();
    void subscriptionFollowsTheSequence();
    void subscriptionEndsAndIsRenewed();
    void bundleRunsAtItsTimeTag();
    void bundleTooFarAheadIsRefused();
    void otherComputersNeedTheAllowList();
    void sendersOutsideTheListAreDropped();
    void setUpFieldSwitchesOscOnAndOff();
};

void TestOscRemote::initTestCase()
{
    // A skip in initTestCase skips the whole class, including the tests that use neither tool.
    if (!HaveTools())
        QSKIP("oscsend and oscdump (liblo-tools, in tools/deps) are not installed");
}

void TestOscRemote::addressSendsWhatItsButtonSends_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    // The fourth byte follows the number in these rows: memory 1 gives 10 and memory 8 gives 17,
    // while preset 3 gives 02. The later tests tell memories apart by it: 11 is memory 2, 12 is
    // memory 3 and 13 is memory 4.
    QTest::newRow("memory 1, UDP") << "osc.udp" << QStringList{"/panomura/memory", "i", "1"}
                                   << "Button1" << QByteArray("86 46 83 10 43 81 41");
    QTest::newRow("preset 3, TCP") << "osc.tcp" << QStringList{"/panomura/preset", "i", "3"}
                                   << "BitBtn8" << QByteArray("86 46 83 02 43 81 41");
    QTest::newRow("memory 8, TCP") << "osc.tcp" << QStringList{"/panomura/memory", "i", "8"}
                                   << "Button9" << QByteArray("86 46 83 17 43 81 41");
    QTest::newRow("layout 1x1+3x3, UDP")
        << "osc.udp" << QStringList{"/panomura/layout", "s", "1x1+3x3"} << "Button15"
        << QByteArray("87 00 47 83 00 43 87 01 47 83 00 43 87 02 47 83 2e 43 87 03 47 83 3e 43 "
                      "86 46 81 41");
}

// Sends the address first, then clicks the button in the same program, and expects the same bytes
// twice. The fixed bytes in the row catch the case where both ways change together.
void TestOscRemote::addressSendsWhatItsButtonSends()
{
    QFETCH(QString, transport);
    QFETCH(QStringList, message);
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    OscProgram osc;
    QVERIFY(osc.ready());
    const QString url = transport + QStringLiteral("://127.0.0.1:") + osc.portText();
    QCOMPARE(osc.oscsend(QStringList{url} + message), QByteArray());
    // Turns the length of the hex text back into a count of bytes: the 20 characters of a memory
    // row give (20 + 1) / 3 = 7, and the 83 of the layout row give 28.
    const QByteArray fromOsc = osc.sent((bytes.size() + 1) / 3);
    QCOMPARE(Hex(fromOsc), bytes);
    osc.program->click(button);
    // The first look has used up the bytes of the OSC message, so this one holds the button's
    // alone.
    QCOMPARE(Hex(osc.sent(fromOsc.size())), Hex(fromOsc));
    QVERIFY(osc.program->boxes.asked.isEmpty());
}

void TestOscRemote::stateIsAnsweredToOscdump()
{
    OscProgram osc;
    QVERIFY(osc.ready());
    quint16 dumpPort = 0;
    QProcess dump;
    QByteArray dumped;
    // oscdump may not be listening yet: asked again until it answers. The
    // port found free may be taken before oscdump binds it (by a test
    // beside this one): then oscdump ends, and starts again on another.
    QVERIFY(WaitFor(
        [&] {
            // True on the first pass as well, so the same branch starts oscdump and restarts it
            // after it has lost its port.
            if (dump.state() == QProcess::NotRunning) {
                dumpPort = FreeUdpPort();
                // With -L oscdump writes out line by line. Its output is a pipe here and would
                // otherwise stay in its buffer.
                dump.start(QStringLiteral("oscdump"),
                           {QStringLiteral("-L"), QString::number(dumpPort)});
                if (!dump.waitForStarted())
                    return false;
            }
            // The integer names the port to answer on. Without it the answer would go to the port
            // oscsend sent from, not to oscdump.
            osc.oscsend({QStringLiteral("127.0.0.1"), osc.portText(),
                         QStringLiteral("/panomura/state"), QStringLiteral("i"),
                         QString::number(dumpPort)});
            // Waits for output and also spaces the requests, at most 200 ms apart. What is read is
            // appended, because a line may arrive in pieces over several passes.
            dump.waitForReadyRead(200);
            dumped += dump.readAllStandardOutput();
            // The seconds are the last message of a state, so once they are printed the ones
            // before them have had their turn.
            return dumped.contains("/panomura/state/sequence/seconds");
        },
        60000));
    // oscdump runs until it is stopped. Waiting for its end keeps the QProcess from being
    // destroyed with the process still running.
    dump.kill();
    dump.waitForFinished();
    QVERIFY2(dumped.contains(R"(/panomura/state/line ss "open" "COM1")"), dumped.constData());
    QVERIFY2(dumped.contains(R"(/panomura/state/sequence/item si "" -1)"), dumped.constData());
    QVERIFY2(dumped.contains("/panomura/state/sequence/seconds i -1"), dumped.constData());
    QVERIFY2(dumped.contains("/panomura/state/effect s "), dumped.constData());
}

void TestOscRemote::badMessagesAreAnsweredWithError_data()
{
    QTest::addColumn<Osc::Message>("message");
    QTest::addColumn<QString>("reason");
    QTest::newRow("preset as float") << Osc::Message{"/panomura/preset", "f", {3.0f}}
                                     << "/panomura/preset takes one integer (i), 1 to 8.";
    QTest::newRow("memory 9") << Osc::Message{"/panomura/memory", "i", {9}}
                              << "A memory is numbered 1 to 8.";
    QTest::newRow("unknown address")
        << Osc::Message{"/panomura/blackout", "", {}} << "There is nothing at /panomura/blackout.";
    QTest::newRow("a path") << Osc::Message{"/panomura/effect", "s", {QStringLiteral("../a.mur")}}
                            << "The name is a file name alone, without a path.";
    // EFFECTS stands in for the temporary directory, whose path is known only when the test runs;
    // the test puts it in before comparing.
    QTest::newRow("no such effect")
        << Osc::Message{"/panomura/effect", "s", {QStringLiteral("none.mur")}}
        << "There is no \"none.mur\" in EFFECTS.";
    QTest::newRow("cube out of range")
        << Osc::Message{"/panomura/cube/power-on", "si", {QStringLiteral("cube"), 100}}
        << "\"cube\" is a whole number from 0 to 99.";
}

void TestOscRemote::badMessagesAreAnsweredWithError()
{
    QFETCH(Osc::Message, message);
    QFETCH(QString, reason);
    QTemporaryDir effects;
    // The directory is new and empty, which is why none.mur cannot be found. The key is given with
    // its group, unlike those passed to RemoteProgram, which adds "remote/" itself.
    OscProgram osc({{QStringLiteral("remote/effectsDirectory"), effects.path()}});
    QVERIFY(osc.ready());
    const QString logFile = effects.filePath(QStringLiteral("show.log"));
    // The log has to be open before the message is sent, or the refusal would not be in it.
    QVERIFY(osc.objects().lineLog.open(logFile, nullptr));
    Desk desk(osc.port());
    desk.send(message);
    QVERIFY(desk.waitFor(1));
    const Osc::Message error = desk.received.first();
    QCOMPARE(error.path, QByteArray("/panomura/error"));
    QCOMPARE(error.types, QByteArray("s"));
    QCOMPARE(error.arguments.first().toString(),
             QString(reason).replace(QStringLiteral("EFFECTS"), effects.path()));
    QCOMPARE(osc.program->app.osc()->control().refusals(), 1);
    // --log has it, with the sender and the address.
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    QVERIFY2(line.contains(
                 QStringLiteral("\t-\t-\t\tOSC from osc.udp://127.0.0.1:%1 refused, %2: %3\n")
                     .arg(desk.port())
                     .arg(QString::fromUtf8(message.path), error.arguments.first().toString())),
             qPrintable(line));
    // Nothing went to the wall: a refresh afterwards is the first thing on the line.
    osc.program->click("Refresh");
    // The look returns everything since start-up, oldest first. A memory or preset that had
    // slipped through would have put 86 in front of the refresh's 87.
    const QByteArray after = osc.sent(1);
    QVERIFY2(after.startsWith("\x87"), Hex(after.left(8)).constData());
}

void TestOscRemote::tcpSenderIsAnsweredOnItsConnection()
{
    OscProgram osc;
    QVERIFY(osc.ready());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), osc.port());
    QVERIFY(socket.waitForConnected(30000));
    // Each packet after its length, as the OSC library frames a stream.
    const auto framed = [](const Osc::Message &m) {
        // The length is four bytes, most significant first, and does not count itself: a packet of
        // 24 bytes takes 28 on the stream.
        const QByteArray packet = Osc::Serialised(m);
        const quint32 size = qToBigEndian(quint32(packet.size()));
        return QByteArray(reinterpret_cast<const char *>(&size), 4) + packet;
    };
    // Both packets go in one write, so the server has to split them by their lengths. The state
    // brings five messages and the refused subscription one, which makes the six waited for.
    socket.write(framed({"/panomura/state", "", {}}) + framed({"/panomura/subscribe", "i", {30}}));
    QList<Osc::Message> replies;
    QByteArray got;
    QVERIFY(WaitFor(
        [&] {
            got += socket.readAll();
            // One read may hold several packets or only part of one. Whole packets are taken off
            // the front, and a rest stays in got for the next pass.
            while (got.size() >= 4) {
                const quint32 size = qFromBigEndian<quint32>(got.constData());
                if (got.size() < qsizetype(4 + size))
                    break;
                QByteArray packet = got.mid(4, size);
                got.remove(0, 4 + size);
                int result = 0;
                lo_message m
                    = lo_message_deserialise(packet.data(), size_t(packet.size()), &result);
                // A packet that cannot be read ends the wait at once, and the count below then
                // fails instead of the time running out.
                if (!m)
                    return true;
                // The types and arguments belong to the library's message, so they have to be
                // converted before it is freed.
                replies.append(Osc::FromLibrary(lo_get_path(packet.data(), packet.size()),
                                                lo_message_get_types(m), lo_message_get_argv(m),
                                                lo_message_get_argc(m)));
                lo_message_free(m);
            }
            return replies.size() >= 6;
        },
        60000));
    QCOMPARE(replies.size(), 6);
    QCOMPARE(replies.first().path, QByteArray("/panomura/state/line"));
    // The error comes last because the requests are answered in the order they were sent.
    QCOMPARE(replies.last(),
             Osc::ErrorMessage(QStringLiteral("Over TCP, /panomura/subscribe takes the port (i) on "
                                              "the sender's host that the changes go to by UDP.")));
}

void TestOscRemote::subscriptionFollowsTheSequence()
{
    QTemporaryDir shows;
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.seq")),
                      "00:05 -  PRc- M3\r\n00:07 -  PR0- 1x1\r\n"));
    // The .se1 file holds the same steps as the .seq file without the times, so a change to one
    // has to be made in the other.
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.se1")), " PRc- M3\r\n PR0- 1x1\r\n"));
    OscProgram osc({{QStringLiteral("remote/sequencesDirectory"), shows.path()}});
    QVERIFY(osc.ready());
    Desk desk(osc.port());
    desk.send({"/panomura/subscribe", "i", {60}});
    // The state as it stands at once.
    QVERIFY(desk.waitFor(5));
    // With no sequence running the seconds are -1. The list is emptied afterwards so that the next
    // wait counts only the news of the run.
    QCOMPARE(desk.received.last(), (Osc::Message{"/panomura/state/sequence/seconds", "i", {-1}}));
    desk.received.clear();

    desk.send({"/panomura/sequence/run", "s", {QStringLiteral("loop.seq")}});
    QCOMPARE(Hex(osc.sent(7)), QByteArray("86 46 83 12 43 81 41"));
    // The item is the step's line as it stands in the .seq file, with its index counted from 0.
    const Osc::Message item{
        "/panomura/state/sequence/item", "si", {QStringLiteral("00:05 -  PRc- M3"), 0}};
    QVERIFY(desk.waitFor(5));
    QVERIFY(desk.received.contains(item));

    // Ended: the stop's news no longer come.
    desk.send({"/panomura/subscribe", "i", {0}});
    // Has to be reached before the stop is sent. Otherwise the stop's news could still be meant
    // for this desk.
    QTRY_COMPARE(osc.program->app.osc()->control().subscribers(), 0);
    // News sent before the end may still wait in the desk's socket.
    desk.drain();
    desk.send({"/panomura/sequence/stop", "", {}});
    QTRY_VERIFY(!osc.objects().sequencePlayer.runner().running());
    // A state asked for is the next thing the desk hears.
    desk.send({"/panomura/state", "", {}});
    QVERIFY(desk.waitFor(5));
    QCOMPARE(desk.received.first().path, QByteArray("/panomura/state/line"));
    // Exactly one state's worth of messages: news of the stop would have made it more.
    QCOMPARE(desk.received.size(), 5);
}

void TestOscRemote::subscriptionEndsAndIsRenewed()
{
    QTemporaryDir shows;
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.seq")), "00:05 -  PRc- M3\r\n"));
    QVERIFY(WriteFile(shows.filePath(QStringLiteral("loop.se1")), " PRc- M3\r\n"));
    // The empty address leaves the program's own OSC off, so the control made below is the only
    // one at work.
    OscProgram osc({{QStringLiteral("remote/sequencesDirectory"), shows.path()}}, QString());
    ProgramObjects &o = osc.objects();
    RemoteControl remote(RemoteTargets{o.model, o.link, o.lineOwner, o.commands, o.displayCommands,
                                       o.document, o.history, *osc.program->app.effectFiles(),
                                       o.sequence, o.sequencePlayer.runner(), o.preferences,
                                       o.boxes, o.remoteSettings});
    // The clock counts milliseconds and moves only when the test sets it. It is declared before
    // the control, which calls back into it and so must be destroyed first.
    qint64 now = 0;
    OscControl control(remote, [&now] { return now; });
    QSignalSpy told(&control, &OscControl::notify);
    QSignalSpy changed(&remote, &RemoteControl::stateChanged);
    const OscPeer desk{QStringLiteral("127.0.0.1"), 9100};
    // One change of the state, and the event loop until it is announced.
    const auto change = [&](const Osc::Message &m) {
        // The count is taken before the message goes in, so an announcement made during receive is
        // not missed. An accepted command has no direct answer, hence the empty list.
        const int before = int(changed.count());
        QCOMPARE(control.receive(m, desk).messages, QList<Osc::Message>());
        QTRY_VERIFY(changed.count() > before);
    };

    QCOMPARE(control.receive({"/panomura/subscribe", "i", {10}}, desk).messages.size(), 5);
    now = 8000;
    // Sent again before its end, it lasts ten seconds from now.
    control.receive({"/panomura/subscribe", "i", {10}}, desk);
    // Past the first end at 10000 but before the renewed one at 8000 + 10000 = 18000, so news now
    // can only come from the renewal.
    now = 15000;
    change({"/panomura/sequence/run", "s", {QStringLiteral("loop.seq")}});
    // The seconds left may tick meanwhile: at least the start's news.
    QVERIFY(told.count() >= 1);
    QCOMPARE(told.first().first().value<OscReply>().to, desk);
    // Exactly the renewed end, at which the subscription is already over. The clock moves before
    // the count is read, so a tick of the running sequence cannot add to it.
    now = 18000;
    const qsizetype before = told.count();
    change({"/panomura/sequence/stop", "", {}});
    QCOMPARE(told.count(), before);
    QCOMPARE(control.subscribers(), 0);
}

void TestOscRemote::bundleRunsAtItsTimeTag()
{
    OscProgram osc;
    QVERIFY(osc.ready());
    lo_address target = lo_address_new("127.0.0.1", osc.portText().toLatin1().constData());
    // M2 three seconds on, then M3 at once: M3's bytes come first.
    lo_timetag later;
    lo_timetag_now(&later);
    // Three seconds leave a clear gap on the line, so the first look below ends before memory 2 is
    // sent.
    later.sec += 3;
    lo_bundle bundle = lo_bundle_new(later);
    lo_message two = Osc::ToLibrary({"/panomura/memory", "i", {2}});
    lo_bundle_add_message(bundle, "/panomura/memory", two);
    // The library returns the number of bytes sent, or -1, so the whole bundle must have gone out.
    QCOMPARE(lo_send_bundle(target, bundle), int(lo_bundle_length(bundle)));
    // Frees the message inside along with the bundle; freeing it separately would free it twice.
    lo_bundle_free_recursive(bundle);
    // A time tag already past runs at once.
    lo_bundle past = lo_bundle_new(LO_TT_IMMEDIATE);
    lo_message three = Osc::ToLibrary({"/panomura/memory", "i", {3}});
    lo_bundle_add_message(past, "/panomura/memory", three);
    QVERIFY(lo_send_bundle(target, past) > 0);
    lo_bundle_free_recursive(past);
    lo_address_free(target);

    QCOMPARE(Hex(osc.sent(7)), QByteArray("86 46 83 12 43 81 41"));
    // The longer limit covers the three seconds the bundle is held back and the sending after
    // them.
    QCOMPARE(Hex(osc.sent(7, 10000)), QByteArray("86 46 83 11 43 81 41"));
}

void TestOscRemote::bundleTooFarAheadIsRefused()
{
    OscProgram osc;
    QVERIFY(osc.ready());
    Desk desk(osc.port());
    lo_timetag later;
    lo_timetag_now(&later);
    // 86460 seconds, a minute over the day, so the tag is still too far ahead if the message is
    // slow to be read.
    later.sec += 86400 + 60;
    lo_bundle bundle = lo_bundle_new(later);
    lo_bundle_add_message(bundle, "/panomura/memory",
                          Osc::ToLibrary({"/panomura/memory", "i", {1}}));
    // Sent from the desk's own server, so that the refusal goes back to the port the desk listens
    // on.
    QVERIFY(lo_send_bundle_from(desk.target, desk.server, bundle) > 0);
    lo_bundle_free_recursive(bundle);
    QVERIFY(desk.waitFor(1));
    QCOMPARE(desk.received.first(),
             Osc::ErrorMessage(QStringLiteral("A bundle's time tag is at most a day ahead.")));
}

void TestOscRemote::otherComputersNeedTheAllowList()
{
    OscProgram osc({}, QStringLiteral("0.0.0.0:0"));
    QVERIFY(osc.listener());
    // The listener exists but has opened nothing; the status carries the reason.
    QVERIFY(!osc.listener()->isListening());
    QCOMPARE(osc.objects().oscSettings.status(),
             QStringLiteral("Not listening: 0.0.0.0:0: 0.0.0.0 is reached from other computers, "
                            "and [Osc] allow= names none that may send (such as "
                            "allow=192.168.1.0/24)"));
    // Named, it listens.
    QSettings(RemoteSettings::defaultIniFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("Osc/allow"), QStringLiteral("192.168.1.0/24"));
    // The temporary QSettings has been destroyed by now and has written the list to the file. The
    // address is the same as before, so apply is called outright to try it again.
    osc.objects().oscSettings.setListen(QStringLiteral("0.0.0.0:0"));
    osc.listener()->apply();
    QVERIFY(osc.listener()->isListening());
    QVERIFY(osc.objects().oscSettings.status().startsWith(QStringLiteral("Listening on 0.0.0.0:")));
}

void TestOscRemote::sendersOutsideTheListAreDropped()
{
    // This computer's own address off the loopback is a sender not on the list.
    QString own;
    // The last address that fits is kept; any one off the loopback will do.
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            own = a.toString();
    }
    if (own.isEmpty())
        QSKIP("this computer has no IPv4 address besides the loopback");
    OscProgram osc({{QStringLiteral("Osc/allow"), QStringLiteral("203.0.113.0/24")}},
                   QStringLiteral("0.0.0.0:0"));
    QVERIFY(osc.ready());
    // A message sent to the computer's own address also comes from that address, so the listener
    // sees a sender off the loopback without a second computer.
    Desk outside(osc.port(), own.toLatin1().constData());
    outside.send({"/panomura/memory", "i", {1}});
    QTRY_COMPARE(osc.listener()->dropped(), 1);
    // The count is the server thread's; the status follows on the main thread.
    QTRY_VERIFY2(osc.objects().oscSettings.status().endsWith(
                     QStringLiteral("; 1 message(s) from senders not allowed dropped")),
                 qPrintable(osc.objects().oscSettings.status()));
    // The loopback is always taken, and the first thing on the line is its memory.
    Desk inside(osc.port());
    // Memory 2, not 1 again, so that the bytes show which of the two messages got through.
    inside.send({"/panomura/memory", "i", {2}});
    QCOMPARE(Hex(osc.sent(7)), QByteArray("86 46 83 11 43 81 41"));
}

void TestOscRemote::setUpFieldSwitchesOscOnAndOff()
{
    OscProgram osc({}, QString());
    // Off, and nothing of it made.
    QVERIFY(!osc.listener());
    MainWindow *window = osc.program->window();
    // The field has to be on the page shown, or it could not take the focus and the keys typed
    // below.
    window->notebook()->setCurrentWidget(window->setUpPage());
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("OscListen"));
    auto *status = window->findChild<QLabel *>(QStringLiteral("OscStatus"));
    QVERIFY(field && status);
    QCOMPARE(field->text(), QString());
    QCOMPARE(status->text(), QStringLiteral("Off"));

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("127.0.0.1:0"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(osc.listener() && osc.listener()->isListening());
    // The status names the port really opened, while the settings file keeps the 0 that was typed.
    QCOMPARE(status->text(),
             QStringLiteral("Listening on 127.0.0.1:%1, UDP and TCP").arg(osc.port()));
    QCOMPARE(QSettings(RemoteSettings::defaultIniFile(), QSettings::IniFormat)
                 .value(QStringLiteral("Osc/listen")),
             QStringLiteral("127.0.0.1:0"));
    Desk desk(osc.port());
    desk.send({"/panomura/memory", "i", {4}});
    QCOMPARE(Hex(osc.sent(7)), QByteArray("86 46 83 13 43 81 41"));
    desk.send({"/panomura/subscribe", "i", {60}});
    QVERIFY(desk.waitFor(5));
    QCOMPARE(osc.program->app.osc()->control().subscribers(), 1);

    // What is no address goes back to the one in use.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("desk:9000"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("127.0.0.1:0"));
    // Emptied, it is off.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Return);
    // Unlike at the start, the listener still exists after being switched off; it has only stopped
    // listening.
    QVERIFY(!osc.listener()->isListening());
    QCOMPARE(status->text(), QStringLiteral("Off"));
    // Its subscribers hear no more, even once it listens again.
    QCOMPARE(osc.program->app.osc()->control().subscribers(), 0);
}

// The tests use widgets and need the full application object this macro makes. The .moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOscRemote)
#include "tst_oscremote.moc"
