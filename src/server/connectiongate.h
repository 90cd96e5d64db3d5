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
// Each connection holds one of maxConnections slots from its start to its
// end, a WebSocket session's end included, however it ends. A connection
// idle for IdleMs is closed, and one whose request head is not whole within
// the head deadline is answered 408, so that no client keeps a place by
// saying little; one address holds at most MaxPerAddress of the slots.
class ConnectionGate : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int IdleMs = 30'000;
    static constexpr int HeadDeadlineMs = 5'000;
    static constexpr int MaxPerAddress = 4;

    ConnectionGate(Remote::Policy policy, int maxConnections, int requestsPerSecond,
                   QObject *parent = nullptr);
    ~ConnectionGate() override;

    int openConnections() const { return m_open; }
    // Once the port listened on is known.
    void setPolicy(Remote::Policy policy) { m_policy = std::move(policy); }
    // For connections accepted from now on.
    void setHeadDeadline(int ms) { m_headDeadlineMs = ms; }

signals:
    // An admitted WebSocket request: the socket, its head unread.
    void webSocketArrived(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Watch;
    class Slot;
    void look(QTcpSocket *socket, Watch *watch);
    void release(const QByteArray &address);
    static void refuse(QTcpSocket *socket, int status, const QByteArray &reason,
                       const QByteArray &extraHeaders = {});

    Remote::Policy m_policy;
    int m_maxConnections;
    RateLimit m_rate;
    int m_headDeadlineMs = HeadDeadlineMs;
    int m_open = 0;
    QHash<QByteArray, int> m_openFrom;
};
