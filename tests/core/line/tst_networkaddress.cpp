#include "core/line/networkaddress.h"

#include <QTest>

class TestNetworkAddress : public QObject
{
    Q_OBJECT
private slots:
    void wellFormed_data();
    void wellFormed();
    void refused_data();
    void refused();
    void devicePathsAreNotNetworkNames_data();
    void devicePathsAreNotNetworkNames();
};

void TestNetworkAddress::wellFormed_data()
{
    // Column types must match exactly what the test compares with, or Qt Test aborts the run. So
    // port and baud are int here, and the test casts both fields to int.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("url");
    // An address that names no rate gets 9600, whichever of the two schemes it has.
    QTest::newRow("raw name") << "tcp://wallserver:4001" << false << "wallserver" << 4001 << 9600
                              << "wallserver:4001"
                              << "tcp://wallserver:4001";
    QTest::newRow("rfc2217 IPv4") << "rfc2217://127.0.0.1:2217" << true << "127.0.0.1" << 2217
                                  << 9600 << "127.0.0.1:2217"
                                  << "rfc2217://127.0.0.1:2217";
    // The brackets belong to the written form only: host holds the bare "::1", and shown() and
    // url() put them back so that the port's colon stays distinct.
    QTest::newRow("IPv6 in brackets")
        << "rfc2217://[::1]:7000" << true << "::1" << 7000 << 9600 << "[::1]:7000"
        << "rfc2217://[::1]:7000";
    // url() writes the scheme in lower case, so it need not equal the text that was parsed. Port 1
    // is also the lowest one accepted.
    QTest::newRow("scheme in capitals")
        << "TCP://rack-3.example:1" << false << "rack-3.example" << 1 << 9600 << "rack-3.example:1"
        << "tcp://rack-3.example:1";
    QTest::newRow("highest port") << "tcp://a:65535" << false << "a" << 65535 << 9600 << "a:65535"
                                  << "tcp://a:65535";
    // A rate given in the query reaches baud and url(), but shown() stays host and port alone.
    QTest::newRow("raw port's own rate") << "tcp://wallserver:4002?baud=4800" << false
                                         << "wallserver" << 4002 << 4800 << "wallserver:4002"
                                         << "tcp://wallserver:4002?baud=4800";
}

void TestNetworkAddress::wellFormed()
{
    QFETCH(QString, text);
    QString error;
    const std::optional<NetworkAddress> address = NetworkAddress::parse(text, &error);
    // A failed check returns from the function here, so the lines below dereference the optional
    // only when it holds an address.
    QVERIFY2(address, qPrintable(error));
    QTEST(address->kind == NetworkAddress::Kind::Rfc2217, "rfc2217");
    QTEST(address->host, "host");
    QTEST(int(address->port), "port");
    QTEST(int(address->baud), "baud");
    QTEST(address->shown(), "shown");
    QTEST(address->url(), "url");
    QVERIFY(NetworkAddress::isNetworkName(text));
}

// Every reason starts with the refused text in quotes, then says what is wrong with it.
void TestNetworkAddress::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown scheme") << "telnet://wallserver:23"
                                    << "\"telnet://wallserver:23\": a line is tcp:// or"
                                       " rfc2217://, not telnet://";
    QTest::newRow("no port") << "tcp://wallserver"
                             << "\"tcp://wallserver\": give the port after the host, as in"
                                " tcp://wallserver:4001";
    // A colon with nothing after it has its own message, distinct from having no colon at all.
    QTest::newRow("empty port") << "tcp://wallserver:"
                                << "\"tcp://wallserver:\": the port is missing after \":\"";
    QTest::newRow("port zero") << "tcp://wallserver:0"
                               << "\"tcp://wallserver:0\": the port is a number from 1 to 65535";
    // One above the highest port. Cut to 16 bits it would become 0, so the range has to be checked
    // on the wider number.
    QTest::newRow("port too high") << "rfc2217://wallserver:65536"
                                   << "\"rfc2217://wallserver:65536\": the port is a number from"
                                      " 1 to 65535";
    QTest::newRow("port with a path") << "tcp://wallserver:4001/x"
                                      << "\"tcp://wallserver:4001/x\": the port is a number from 1"
                                         " to 65535, with nothing after it";
    QTest::newRow("no host") << "tcp://:4001"
                             << "\"tcp://:4001\": the host is missing";
    QTest::newRow("host with a space") << "tcp://wall server:4001"
                                       << "\"tcp://wall server:4001\": \"wall server\" is not a"
                                          " host name or address";
    QTest::newRow("user part") << "tcp://me@wallserver:4001"
                               << "\"tcp://me@wallserver:4001\": \"me@wallserver\" is not a host"
                                  " name or address";
    // Without brackets nothing tells whether the last colon ends the address or is part of it, so
    // the text is refused, not split by guess.
    QTest::newRow("IPv6 without brackets") << "tcp://::1:4001"
                                           << "\"tcp://::1:4001\": an IPv6 address goes in"
                                              " brackets, as in tcp://[::1]:4001";
    QTest::newRow("unclosed bracket") << "tcp://[::1:4001"
                                      << "\"tcp://[::1:4001\": the IPv6 address has no closing"
                                         " \"]\"";
    QTest::newRow("not IPv6 in brackets") << "tcp://[wall]:4001"
                                          << "\"tcp://[wall]:4001\": \"wall\" is not an IPv6"
                                             " address";
    // The query itself is well formed; it is refused because of the scheme.
    QTest::newRow("rate on rfc2217") << "rfc2217://wallserver:4001?baud=4800"
                                     << "\"rfc2217://wallserver:4001?baud=4800\": only a raw TCP"
                                        " port may say more, as in"
                                        " tcp://wallserver:4001?baud=4800";
    QTest::newRow("other query") << "tcp://wallserver:4001?rate=4800"
                                 << "\"tcp://wallserver:4001?rate=4800\": only a raw TCP port"
                                    " may say more, as in tcp://wallserver:4001?baud=4800";
    QTest::newRow("rate out of range") << "tcp://wallserver:4001?baud=100"
                                       << "\"tcp://wallserver:4001?baud=100\": the rate is 300 to"
                                          " 1000000 baud";
}

void TestNetworkAddress::refused()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!NetworkAddress::parse(text, &error));
    // Compares the whole message, so any change to its wording in the parser has to be made in the
    // table too.
    QTEST(error, "reason");
}

// Several of these hold a colon, which alone must not make a network name.
void TestNetworkAddress::devicePathsAreNotNetworkNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("device") << "/dev/ttyUSB0";
    QTest::newRow("stable name") << "/dev/serial/by-id/usb-x:y-if00";
    QTest::newRow("relative path with a colon") << "ports/a:b";
    QTest::newRow("Windows port") << "COM3";
    // Has "://" but nothing before it, so looking for that separator is not enough.
    QTest::newRow("no scheme") << "://wallserver:4001";
}

void TestNetworkAddress::devicePathsAreNotNetworkNames()
{
    QFETCH(QString, text);
    QVERIFY(!NetworkAddress::isNetworkName(text));
}

// Runs without a GUI application. The moc include below it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNetworkAddress)
#include "tst_networkaddress.moc"
