#include "support/pacedreader.h"
#include "support/playedserver.h"
#include "support/pty.h"
#include "support/refusedport.h"
#include "support/ser2netserver.h"
#include "support/silenthost.h"

#include <QTcpServer>
#include <QTest>

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// For waits that are expected to succeed, so its length costs time only when something fails.
constexpr int boundMs = 30000;

// A plain socket client on 127.0.0.1, blocking only in poll() with a bound.
class Client
{
public:
    // Non-blocking, so connect, send and recv return at once and the bounded waits decide how long
    // to go on.
    Client() { m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Starts the connect; 0 when it is under way or done, else errno.
    int begin(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A non-blocking connect normally reports EINPROGRESS, so 0 here does not yet mean
        // connected; completes() has to tell.
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            || errno == EINPROGRESS)
            return 0;
        return errno;
    }
    // Whether the connect completed within `ms`; its result in `error`.
    bool completes(int ms, int *error)
    {
        // The socket turns writable or reports an error once the connect is decided, so poll only
        // says that it ended. SO_ERROR then says how.
        pollfd p{m_fd, POLLOUT, 0};
        // On a timeout `error` keeps the value the caller gave it.
        if (::poll(&p, 1, ms) <= 0)
            return false;
        socklen_t length = sizeof *error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, error, &length);
        return true;
    }
    // Connects; errno of the failure, 0 when connected.
    int connectTo(quint16 port)
    {
        // On a port that refuses, begin() can return 0 and completes() then puts ECONNREFUSED in
        // `error`. ETIMEDOUT is set here when nothing was decided within the bound.
        int error = begin(port);
        if (error == 0 && !completes(boundMs, &error))
            error = ETIMEDOUT;
        return error;
    }
    bool send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // One send may take only part of the bytes, so `done` marks where the next one goes
            // on. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // would end the test program.
            const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done),
                                     MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
                continue;
            }
            // EAGAIN means the socket's buffer is full: wait for room and try again.
            if (n < 0 && errno != EAGAIN)
                return false;
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, boundMs) <= 0)
                return false;
        }
        return true;
    }
    // Reads until `wanted` is in what came (or the bound passed).
    bool receiveUntil(const QByteArray &wanted)
    {
        // What came is kept over calls, so an answer received earlier still counts as found. A
        // recv with nothing to read, or at the end of the stream, just leads to another try until
        // the bound.
        return WaitFor([&] {
            char buffer[512];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                m_received.append(buffer, int(n));
            return m_received.contains(wanted);
        }, boundMs);
    }
    QByteArray received() const { return m_received; }

private:
    int m_fd = -1;
    QByteArray m_received;
};

QByteArray everyByte()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

} // namespace

// The serial device server and the network stand-ins that the network
// line's tests use, checked without the program.
class TestSer2netFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, also the tests that do not start ser2net.
        if (Ser2netServer::executable().isEmpty())
            QSKIP("ser2net is not installed (tools/deps installs it)");
    }

    void rawPassesEveryByte()
    {
        Pty pty;
        QVERIFY(pty.ok());
        PacedReader line(pty.masterFd(), 960);
        Ser2netServer server(pty.slavePath(), Ser2netServer::Kind::Raw);
        QVERIFY2(server.start(), qPrintable(server.why()));

        Client client;
        QCOMPARE(client.connectTo(server.port()), 0);
        QVERIFY(client.send(everyByte()));
        QVERIFY2(line.waitFor(256, boundMs), server.output().constData());
        QCOMPARE(line.bytes(), everyByte());
        QVERIFY(client.received().isEmpty());
    }

    void rfc2217SetsSpeedAndPassesEveryByte()
    {
        Pty pty;
        QVERIFY(pty.ok());
        PacedReader line(pty.masterFd(), 960);
        Ser2netServer server(pty.slavePath(), Ser2netServer::Kind::Rfc2217);
        QVERIFY2(server.start(), qPrintable(server.why()));

        Client client;
        QCOMPARE(client.connectTo(server.port()), 0);
        // Telnet's IAC WILL for option 44, the serial port control of RFC 2217. The server must
        // agree with IAC DO before the speed is asked for.
        QVERIFY(client.send(QByteArray("\xFF\xFB\x2C", 3)));
        QVERIFY2(client.receiveUntil(QByteArray("\xFF\xFD\x2C", 3)), client.received().toHex(' '));
        // Sets the speed: command 1 with four bytes, high byte first, 0x000012C0 = 4800. The
        // server answers with the command plus 100, 0x65, and the same speed. The explicit length
        // is needed because of the zero bytes inside.
        QVERIFY(client.send(QByteArray("\xFF\xFA\x2C\x01\x00\x00\x12\xC0\xFF\xF0", 10)));
        QVERIFY2(client.receiveUntil(QByteArray("\xFF\xFA\x2C\x65\x00\x00\x12\xC0\xFF\xF0", 10)),
                 client.received().toHex(' '));
        // The answer is only the server's word, so the speed is also read from the terminal
        // itself.
        QVERIFY(WaitFor(
            [&] {
                const termios slave = pty.slaveAttributes();
                return cfgetospeed(&slave) == B4800;
            },
            boundMs));

        QByteArray escaped = everyByte();
        // 0xFF starts a Telnet command, so as data it is sent twice: 257 bytes go out and 256 must
        // reach the line.
        escaped.replace("\xFF", QByteArray("\xFF\xFF", 2));
        QVERIFY(client.send(escaped));
        QVERIFY2(line.waitFor(256, boundMs), server.output().constData());
        QCOMPARE(line.bytes(), everyByte());
    }

    void restartKeepsThePort()
    {
        Pty pty;
        QVERIFY(pty.ok());
        PacedReader line(pty.masterFd(), 960);
        Ser2netServer server(pty.slavePath(), Ser2netServer::Kind::Raw);
        QVERIFY2(server.start(), qPrintable(server.why()));
        const quint16 port = server.port();
        {
            Client before;
            QCOMPARE(before.connectTo(port), 0);
            QVERIFY(before.send("before"));
            // Wait until the bytes are through, so that the restart cannot lose them.
            QVERIFY(line.waitFor(6, boundMs));
            // The client is still connected here; the port must come back even so.
            QVERIFY2(server.restart(), qPrintable(server.why()));
        }
        QCOMPARE(server.port(), port);
        Client after;
        QCOMPARE(after.connectTo(port), 0);
        QVERIFY(after.send("after"));
        // The reader outlives the restart and goes on counting: 6 bytes of "before" and 5 of
        // "after".
        QVERIFY(line.waitFor(11, boundMs));
        QCOMPARE(line.bytes(), QByteArray("beforeafter"));
        server.stop();
        QVERIFY(!server.running());
    }

    // The reconnect tests restart it; a port taken meanwhile is said so.
    void restartOnATakenPortSaysWhy()
    {
        Pty pty;
        QVERIFY(pty.ok());
        Ser2netServer server(pty.slavePath(), Ser2netServer::Kind::Raw);
        QVERIFY2(server.start(), qPrintable(server.why()));
        server.stop();
        QTcpServer other;
        // The stopped server has let go of its port but still tells its number, which the other
        // server now takes.
        QVERIFY(other.listen(QHostAddress::LocalHost, server.port()));
        QVERIFY(!server.restart());
        QVERIFY2(server.why().contains(QLatin1String("taken")), qPrintable(server.why()));
        QVERIFY(!server.running());
    }

    void refusedPortRefuses()
    {
        RefusedPort refused;
        QVERIFY(refused.ok());
        Client client;
        QCOMPARE(client.connectTo(refused.port()), ECONNREFUSED);
    }

    // A connect to the silent host is left hanging, one to a listening
    // server completes: the negative check is bounded by a second.
    void silentHostLeavesConnectHanging()
    {
        SilentHost silent;
        QVERIFY(silent.ok());
        PlayedServer listening;
        QVERIFY(listening.server.isListening());

        Client hanging;
        int error = -1;
        QCOMPARE(hanging.begin(silent.port()), 0);
        QVERIFY(!hanging.completes(1000, &error));

        Client answered;
        QCOMPARE(answered.connectTo(listening.port()), 0);
        // The system can complete the connect before the listening server has accepted it, so wait
        // for `current` before writing through it.
        QVERIFY(WaitFor([&] { return listening.current != nullptr; }, boundMs));
        QVERIFY(answered.send("ping"));
        QVERIFY(WaitFor([&] { return listening.all() == "ping"; }, boundMs));
        listening.current->write("pong");
        QVERIFY(answered.receiveUntil("pong"));
    }
};

QTEST_GUILESS_MAIN(TestSer2netFixture)
#include "tst_ser2netfixture.moc"
