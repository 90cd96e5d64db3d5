/*
 * Plays the server to a TelnetSession and checks the bytes it answers with and what it shows of
 * itself. opening() returns the client's own requests, take() accepts the server's bytes in pieces
 * of whatever size and returns the replies; the state of each option decides whether a request
 * needs one. Bytes that are not Telnet commands are only counted. The rows of serverInput_data()
 * serve two tests, one that feeds them whole and one that cuts them at every place, so a row added
 * there is tested both ways.
 */
#include "core/line/telnetsession.h"

#include <QRandomGenerator>
#include <QTest>

using ComPort = TelnetSession::ComPort;

namespace {

// "ff fb 2c": blanks are skipped.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// What a session shows of itself, as one line a test can compare.
QString Described(const TelnetSession &s)
{
    // Indexed by the value of ComPort, so the names have to stay in the order of the enum.
    static const char *const comPort[] = {"unanswered", "agreed", "refused"};
    return QStringLiteral("%1, %2 baud, %3 data, %4 commands, %5")
        .arg(QLatin1String(comPort[int(s.comPort())]))
        .arg(s.confirmedBaudRate())
        .arg(s.dataBytesDiscarded())
        .arg(s.commandsReceived())
        .arg(s.heardTelnet() ? QStringLiteral("telnet") : QStringLiteral("silent"));
}

// Requests for every option the client knows, both ways: what the session
// answers tells each option's state.
const QByteArray Probe = Hex("fffd00 fffb00 fffd03 fffb03 fffd2c fffb2c");

// What ser2net sends as soon as a client connects to its rfc2217 accepter.
const QByteArray DeviceServerGreeting = Hex("fffb03 fffd03 fffb01 fffe01 fffd00 fffb00 fffd2c");

} // namespace

// The client's side of a Telnet session with the COM-PORT-OPTION.
class TestTelnetSession : public QObject
{
    Q_OBJECT
private slots:
    void escape_data();
    void escape();
    void openingAsksOnce();
    void settings_data();
    void settings();
    void serverInput_data();
    void serverInput();
    void splitsMakeNoDifference_data();
    void splitsMakeNoDifference();
    void serverThatOffersFirst();
    void endlessInputStaysBounded_data();
    void endlessInputStaysBounded();
};

void TestTelnetSession::escape_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no 0xff") << Hex("87 01 47 0d 00") << Hex("87 01 47 0d 00");
    QTest::newRow("0xff alone") << Hex("ff") << Hex("ff ff");
    QTest::newRow("a run of 0xff") << Hex("ff ff ff") << Hex("ff ff ff ff ff ff");
    QTest::newRow("0xff inside a frame")
        << Hex("80 ff 01 ff ff 40") << Hex("80 ff ff 01 ff ff ff ff 40");
    QTest::newRow("0xff at both ends") << Hex("ff 00 ff") << Hex("ff ff 00 ff ff");
}

void TestTelnetSession::escape()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, sent);
    QCOMPARE(TelnetSession::escape(data), sent);
}

void TestTelnetSession::openingAsksOnce()
{
    TelnetSession s;
    // WILL 2c, then WILL and DO for 00 (binary) and for 03 (suppress go-ahead). The com port is
    // offered one way only. The order of the requests is part of what is checked, here and in
    // serverThatOffersFirst().
    QCOMPARE(s.opening(), Hex("fffb2c fffb00 fffd00 fffb03 fffd03"));
    QCOMPARE(s.comPort(), ComPort::Unanswered);
    // Every option is asked for already.
    QCOMPARE(s.opening(), QByteArray());
}

void TestTelnetSession::settings_data()
{
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<QByteArray>("all");

    // As RFC 2217 has them: data size 8, parity 1 (none), stop size 1 and control 1 (no flow
    // control), each in a subnegotiation of its own behind the one for the rate.
    const QByteArray framing = Hex("fffa2c0208fff0 fffa2c0301fff0 fffa2c0401fff0 fffa2c0501fff0");
    // The rate goes as four bytes, high byte first: 9600 is 0x2580, so 00 00 25 80.
    QTest::newRow("9600") << 9600 << Hex("fffa2c01 00002580 fff0")
                          << Hex("fffa2c01 00002580 fff0") + framing;
    QTest::newRow("4800") << 4800 << Hex("fffa2c01 000012c0 fff0")
                          << Hex("fffa2c01 000012c0 fff0") + framing;
    // 0xff in the parameters is doubled too.
    QTest::newRow("65535") << 65535 << Hex("fffa2c01 0000ffffffff fff0")
                           << Hex("fffa2c01 0000ffffffff fff0") + framing;
}

void TestTelnetSession::settings()
{
    QFETCH(qint32, baud);
    QFETCH(QByteArray, rate);
    QFETCH(QByteArray, all);
    QCOMPARE(TelnetSession::setBaudRate(baud), rate);
    QCOMPARE(TelnetSession::lineSettings(baud), all);
}

void TestTelnetSession::serverInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reply");
    // The line that Described() makes. A command counts once it is complete: DO, DONT, WILL or
    // WONT with its option, or a subnegotiation closed by SE. Two-byte commands such as NOP are
    // not counted, yet they turn "silent" into "telnet".
    QTest::addColumn<QString>("state");

    // After the opening.
    QTest::newRow("nothing") << QByteArray() << QByteArray()
                             << "unanswered, 0 baud, 0 data, 0 commands, silent";
    // DO 2c is itself the answer to the WILL 2c of the opening, so nothing goes back. Answering
    // answers could keep both sides talking for ever.
    QTest::newRow("com port agreed")
        << Hex("fffd2c") << QByteArray() << "agreed, 0 baud, 0 data, 1 commands, telnet";
    QTest::newRow("com port refused")
        << Hex("fffe2c") << QByteArray() << "refused, 0 baud, 0 data, 1 commands, telnet";
    // The option was on when DONT came, so the change is confirmed with WONT. In the row above it
    // had only been asked for, and the refusal needs no reply.
    QTest::newRow("com port agreed, then withdrawn")
        << Hex("fffd2c fffe2c") << Hex("fffc2c") << "refused, 0 baud, 0 data, 2 commands, telnet";
    // The opening does not ask the server to perform this option, so its WILL is turned down with
    // DONT. The client's own offer stays unanswered.
    QTest::newRow("com port offered by the server")
        << Hex("fffb2c") << Hex("fffe2c") << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    // Six of the seven commands stay without a reply: five match what the opening asked for, and
    // DONT 01 concerns something already off. Only WILL 01 gets its DONT. The next row adds seven
    // more commands, all quiet, which makes 14.
    QTest::newRow("ser2net's greeting")
        << DeviceServerGreeting << Hex("fffe01") << "agreed, 0 baud, 0 data, 7 commands, telnet";
    // The answers of ser2net to the opening and to the settings for 9600.
    QTest::newRow("ser2net's answers")
        << DeviceServerGreeting + Hex("fffa2c6b00fff0 fffd03")
               + Hex("fffa2c65 00002580 fff0 fffa2c6608fff0 fffa2c6701fff0 fffa2c6801fff0 "
                     "fffa2c6901fff0")
        << Hex("fffe01") << "agreed, 9600 baud, 0 data, 14 commands, telnet";

    QTest::newRow("unknown DO") << Hex("fffd18") << Hex("fffc18")
                                << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    QTest::newRow("unknown WILL") << Hex("fffb01") << Hex("fffe01")
                                  << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    // The server waits for an answer each time it asks for what stays off.
    QTest::newRow("unknown DO twice") << Hex("fffd18 fffd18") << Hex("fffc18 fffc18")
                                      << "unanswered, 0 baud, 0 data, 2 commands, telnet";
    QTest::newRow("DONT and WONT for what is off")
        << Hex("fffe18 fffc01") << QByteArray() << "unanswered, 0 baud, 0 data, 2 commands, telnet";
    QTest::newRow("binary and sga agreed") << Hex("fffd00 fffb00 fffd03 fffb03") << QByteArray()
                                           << "unanswered, 0 baud, 0 data, 4 commands, telnet";
    // A repeated DO or WILL for an option that is on stays quiet, unlike the repeated DO for an
    // unknown one above.
    QTest::newRow("binary and sga asked twice")
        << Hex("fffd00 fffd00 fffb03 fffb03") << QByteArray()
        << "unanswered, 0 baud, 0 data, 4 commands, telnet";
    QTest::newRow("binary refused both ways, quietly")
        << Hex("fffe00 fffc00") << QByteArray() << "unanswered, 0 baud, 0 data, 2 commands, telnet";
    QTest::newRow("binary agreed, then withdrawn")
        << Hex("fffd00 fffb00 fffe00 fffc00") << Hex("fffc00 fffe00")
        << "unanswered, 0 baud, 0 data, 4 commands, telnet";
    // The first DO settles the request of the opening, DONT switches the option off and gets WONT,
    // the next DO switches it on again and gets WILL, and the last one finds it on and gets
    // nothing.
    QTest::newRow("binary withdrawn, then asked again")
        << Hex("fffd00 fffe00 fffd00 fffd00") << Hex("fffc00 fffb00")
        << "unanswered, 0 baud, 0 data, 4 commands, telnet";

    QTest::newRow("rate confirmed") << Hex("fffd2c fffa2c65000012c0fff0") << QByteArray()
                                    << "agreed, 4800 baud, 0 data, 2 commands, telnet";
    // Doubled 0xff bytes are folded before the length is judged: what remains is 00 00 ff ff, four
    // bytes, 65535. The rate is taken although the com port is still unanswered.
    QTest::newRow("rate with 0xff confirmed")
        << Hex("fffa2c65 0000ffffffff fff0") << QByteArray()
        << "unanswered, 65535 baud, 0 data, 1 commands, telnet";
    QTest::newRow("the last rate counts")
        << Hex("fffa2c6500002580fff0 fffa2c65000012c0fff0") << QByteArray()
        << "unanswered, 4800 baud, 0 data, 2 commands, telnet";
    // A rate has exactly four bytes. Any other length leaves the confirmed rate as it was, but the
    // subnegotiation still counts as a command.
    QTest::newRow("rate of 3 bytes ignored") << Hex("fffa2c65002580fff0") << QByteArray()
                                             << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    QTest::newRow("rate of 5 bytes ignored") << Hex("fffa2c650000258000fff0") << QByteArray()
                                             << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    QTest::newRow("rate of another option ignored")
        << Hex("fffa2d6500002580fff0") << QByteArray()
        << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    QTest::newRow("notifications ignored")
        << Hex("fffa2c6a60fff0 fffa2c6b30fff0 fffa2c64fff0") << QByteArray()
        << "unanswered, 0 baud, 0 data, 3 commands, telnet";
    QTest::newRow("empty subnegotiation")
        << Hex("fffafff0") << QByteArray() << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    // The first four bytes alone would read as 9600. The rate may therefore be judged only at the
    // end of the subnegotiation, not as soon as four bytes are in.
    QTest::newRow("too long a rate dropped")
        << Hex("fffa2c6500002580") + QByteArray(70, '\0') + Hex("fff0") << QByteArray()
        << "unanswered, 0 baud, 0 data, 1 commands, telnet";

    QTest::newRow("banner") << QByteArray("ser2net port 2000 device /dev/ttyS0\r\n") << QByteArray()
                            << "unanswered, 0 baud, 37 data, 0 commands, silent";
    QTest::newRow("0xff from the device") << Hex("ff ff 41 ff ff") << QByteArray()
                                          << "unanswered, 0 baud, 3 data, 0 commands, silent";
    // 41 is no Telnet command, so the IAC is dropped and both 41 and 42 count as data.
    QTest::newRow("IAC and no command")
        << Hex("ff 41 42") << QByteArray() << "unanswered, 0 baud, 2 data, 0 commands, silent";
    // An IAC still waiting for its next byte counts neither as data nor as a command.
    QTest::newRow("IAC at the end")
        << Hex("41 ff") << QByteArray() << "unanswered, 0 baud, 1 data, 0 commands, silent";
    QTest::newRow("DO without its option")
        << Hex("fffd") << QByteArray() << "unanswered, 0 baud, 0 data, 0 commands, silent";
    QTest::newRow("SE without SB")
        << Hex("fff0") << QByteArray() << "unanswered, 0 baud, 0 data, 0 commands, telnet";
    QTest::newRow("NOP, GA and AYT") << Hex("fff1 fff9 fff6") << QByteArray()
                                     << "unanswered, 0 baud, 0 data, 0 commands, telnet";
    QTest::newRow("SB without SE") << Hex("fffa2c6500002580") << QByteArray()
                                   << "unanswered, 0 baud, 0 data, 0 commands, silent";
    // A command cuts the subnegotiation short and is read as itself.
    QTest::newRow("SB cut short by DO") << Hex("fffa2c6500002580 fffd18") << Hex("fffc18")
                                        << "unanswered, 0 baud, 0 data, 1 commands, telnet";
    // The first subnegotiation is lost without being counted; the second starts afresh and gives
    // 9600.
    QTest::newRow("SB cut short by SB") << Hex("fffa2c6500 fffa2c6500002580fff0") << QByteArray()
                                        << "unanswered, 9600 baud, 0 data, 1 commands, telnet";
    // The subnegotiation is given up, its rate is not taken, and 41 is already the first byte of
    // data after it.
    QTest::newRow("SB cut short by IAC and a letter")
        << Hex("fffa2c6500002580 ff41 42") << QByteArray()
        << "unanswered, 0 baud, 2 data, 0 commands, silent";
    // The data is 41 42, the doubled ff as one byte, and 0d 0a: 2 + 1 + 2 = 5. The commands are
    // the DO and the rate.
    QTest::newRow("data, commands and data")
        << Hex("4142 fffd01 ffff fffa2c6500002580fff0 0d0a") << Hex("fffc01")
        << "unanswered, 9600 baud, 5 data, 2 commands, telnet";
}

void TestTelnetSession::serverInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, reply);
    QFETCH(QString, state);

    TelnetSession s;
    // The rows expect the requests of the opening to be out already. Without this call DO 00, for
    // one, would be answered with WILL 00.
    s.opening();
    QCOMPARE(s.take(input), reply);
    QCOMPARE(Described(s), state);
}

void TestTelnetSession::splitsMakeNoDifference_data()
{
    serverInput_data();
}

// Every input cut in two at every place, and byte by byte: the same
// replies, the same state, and the same answers to what comes after.
void TestTelnetSession::splitsMakeNoDifference()
{
    QFETCH(QByteArray, input);

    TelnetSession whole;
    whole.opening();
    const QByteArray reply = whole.take(input);
    // The state is read after the probe, so that bytes the session still holds back show up too.
    // After "41 ff", for instance, the first ff of the probe completes a doubled one, and the fd
    // 00 behind it count as data; the cut sessions have to do the same.
    const QByteArray probed = whole.take(Probe);
    const QString state = Described(whole);

    // Both ends are included: at 0 the first view is empty and at input.size() the second, so an
    // empty take() must change nothing.
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        TelnetSession s;
        s.opening();
        QByteArray r = s.take(QByteArrayView(input).first(cut));
        r += s.take(QByteArrayView(input).sliced(cut));
        QCOMPARE(r, reply);
        QCOMPARE(s.take(Probe), probed);
        QCOMPARE(Described(s), state);
    }

    TelnetSession s;
    s.opening();
    QByteArray r;
    // The view covers only the c of this round, so whatever the session needs of an unfinished
    // command it has to keep itself.
    for (char c : input)
        r += s.take(QByteArrayView(&c, 1));
    QCOMPARE(r, reply);
    QCOMPARE(s.take(Probe), probed);
    QCOMPARE(Described(s), state);
}

// A server that negotiates before the client's opening is answered as it
// asks, and the opening then asks for nothing it already has.
void TestTelnetSession::serverThatOffersFirst()
{
    TelnetSession s;
    // In turn: DO 03, WILL 03, DONT 01, nothing for DONT 01, WILL 00, DO 00, WILL 2c. That settles
    // all five requests of the opening, which is why it comes out empty below.
    QCOMPARE(s.take(DeviceServerGreeting), Hex("fffd03 fffb03 fffe01 fffb00 fffd00 fffb2c"));
    QCOMPARE(s.comPort(), ComPort::Agreed);
    QCOMPARE(s.opening(), QByteArray());
    QCOMPARE(s.take(DeviceServerGreeting), Hex("fffe01"));

    // A refusal before the opening is forgotten once the client asks.
    TelnetSession early;
    QCOMPARE(early.take(Hex("fffe2c")), QByteArray());
    QCOMPARE(early.comPort(), ComPort::Refused);
    QCOMPARE(early.opening(), Hex("fffb2c fffb00 fffd00 fffb03 fffd03"));
    QCOMPARE(early.comPort(), ComPort::Unanswered);
    QCOMPARE(early.take(Hex("fffd2c")), QByteArray());
    QCOMPARE(early.comPort(), ComPort::Agreed);
}

void TestTelnetSession::endlessInputStaysBounded_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<QByteArray>("tail");
    // Data bytes counted, or -1 where the noise decides.
    QTest::addColumn<qint64>("counted");

    // 160 pieces of 64 KiB, 10485760 bytes. The 160 has to match the loop in
    // endlessInputStaysBounded().
    constexpr qint64 All = 160 * 64 * 1024;
    QByteArray data(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(2217);
    for (char &c : data)
        c = char(random.bounded(255)); // no 0xff
    QTest::newRow("data") << QByteArray() << data << QByteArray() << All;
    QTest::newRow("data with 0xff doubled")
        << QByteArray() << TelnetSession::escape(data) << QByteArray() << All;
    QTest::newRow("a subnegotiation without end")
        << Hex("fffa2c65") << TelnetSession::escape(data) << Hex("fff0") << qint64(0);
    // The head already holds a full 9600. The data makes the rate too long, so it must still read
    // 0 once the tail has closed it.
    QTest::newRow("an endless rate") << Hex("fffa2c6500002580") << data << Hex("fff0") << qint64(0);

    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random.bounded(256));
    // Whatever state the noise left, 00 ff f0 ends it.
    QTest::newRow("noise") << QByteArray() << noise << Hex("00 fff0") << qint64(-1);
}

// Ten megabytes of one kind, in pieces; the session then answers as
// before, reads a rate and still counts.
void TestTelnetSession::endlessInputStaysBounded()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, piece);
    QFETCH(QByteArray, tail);
    QFETCH(qint64, counted);

    TelnetSession s;
    s.opening();
    s.take(head);
    for (int i = 0; i < 160; ++i) // 10 MB
        s.take(piece);
    // In the noise tail the 00 comes first because the noise may end on an IAC: a bare ff f0 would
    // then read as a doubled 0xff and a byte of data. With the 00 used up, ff f0 closes a
    // subnegotiation that is still open.
    s.take(tail);
    const qint64 data = s.dataBytesDiscarded();
    const qint64 commands = s.commandsReceived();
    QCOMPARE(s.confirmedBaudRate(), 0);

    // The data grows by 2, the 41 and the doubled ff, and the commands by 2, the DO and the rate.
    // Option 18 is one the client does not know, so WONT is due whatever the noise has negotiated.
    QCOMPARE(s.take(Hex("41 fffd18 fffa2c65000012c0fff0 ffff")), Hex("fffc18"));
    QCOMPARE(s.confirmedBaudRate(), 4800);
    QCOMPARE(s.dataBytesDiscarded(), data + 2);
    QCOMPARE(s.commandsReceived(), commands + 2);
    if (counted >= 0)
        QCOMPARE(data, counted);
}

QTEST_GUILESS_MAIN(TestTelnetSession)
#include "tst_telnetsession.moc"
