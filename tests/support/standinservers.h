#pragma once

#include <QByteArrayList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Servers a network line meets besides a device server.

// A loopback port where a connect neither completes nor is refused: the
// listener's queue is full with a connection of its own, and the system
// drops further requests unanswered.
class SilentListener
{
public:
    SilentListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_filler >= 0
            && ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        for (int fd : {m_filler, m_listener}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    // 0 when it could not be made.
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

// A device server the test plays: it keeps what each connection brought,
// and may answer each chunk with bytes of its own.
class PlayedServer : public QObject
{
public:
    QTcpServer server;
    QByteArrayList received; // one element a connection
    std::function<void(QTcpSocket *, const QByteArray &)> onData;
    QTcpSocket *current = nullptr;

    explicit PlayedServer(quint16 port = 0)
    {
        server.listen(QHostAddress::LocalHost, port);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                received.append(QByteArray());
                const qsizetype index = received.size() - 1;
                current = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                    const QByteArray bytes = socket->readAll();
                    received[index] += bytes;
                    if (onData)
                        onData(socket, bytes);
                });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    QByteArray all() const { return received.join(); }
};
