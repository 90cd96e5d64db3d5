#pragma once

#include "remote/ratelimit.h"
#include "remote/requesthead.h"

#include <QTcpServer>

#include <memory>

class QTcpSocket;

// The listening socket, in front of Qt's HTTP server. It reads each
// request's head itself, before the server takes any of it, and answers
// what this program does not take (see Remote::Admit), too many
// connections and too many requests itself; so the server never reads an
// endless body, and a WebSocket is handed to the events only when admitted.
// A connection idle for IdleMs is closed, so that no client keeps a place.
class ConnectionGate : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int IdleMs = 30'000;

    ConnectionGate(Remote::Policy policy, int maxConnections, int requestsPerSecond,
                   QObject *parent = nullptr);
    ~ConnectionGate() override;

    int openConnections() const { return m_open; }
    // Once the port listened on is known.
    void setPolicy(Remote::Policy policy) { m_policy = std::move(policy); }

signals:
    // An admitted WebSocket request: the socket, its head unread.
    void webSocketArrived(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Watch;
    void look(QTcpSocket *socket, Watch *watch);
    static void refuse(QTcpSocket *socket, int status, const QByteArray &reason,
                       const QByteArray &extraHeaders = {});

    Remote::Policy m_policy;
    int m_maxConnections;
    RateLimit m_rate;
    int m_open = 0;
};
