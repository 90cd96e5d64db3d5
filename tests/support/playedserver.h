#pragma once

#include <QByteArrayList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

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
