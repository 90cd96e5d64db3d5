#pragma once

#include "remote/oscrequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class RemoteControl;

// Who sent a message, and so where its replies go: a datagram's address
// and port, or a stream connection the server names by `connection`.
struct OscPeer
{
    QString host;
    quint16 port = 0;
    bool stream = false;
    quint64 connection = 0;
    QString text() const;
    bool operator==(const OscPeer &) const = default;
};

struct OscReply
{
    OscPeer to;
    QList<Osc::Message> messages;
};

// The OSC side of the remote control: a message read by `Osc::ReadMessage`
// acts through `RemoteControl::handle`, the entry the HTTP calls take, so
// an address sends what its button sends. It answers the state, keeps the
// subscriptions and tells them of each change of the state, and answers a
// refusal with /panomura/error.
class OscControl : public QObject
{
    Q_OBJECT
public:
    // `now`: milliseconds on a monotonic scale, for the subscriptions' ends.
    OscControl(RemoteControl &control, std::function<qint64()> now, QObject *parent = nullptr);

    // Acts on `message` from `from`; what goes back, if anything.
    OscReply receive(const Osc::Message &message, const OscPeer &from);

    int refusals() const { return m_refusals; }
    int subscribers();
    // The listener stopped: no one hears of changes until they subscribe again.
    void endSubscriptions() { m_subscriptions.clear(); }

signals:
    // The state changed: the replies for one subscriber.
    void notify(const OscReply &reply);
    // A message was refused: nothing went to the wall.
    void refused(const QString &from, const QString &address, const QString &reason);

private:
    struct Subscription
    {
        OscPeer peer;
        qint64 endsAt = 0;
    };
    void stateChanged(const QJsonObject &state);
    void dropEnded();
    OscReply refuse(const OscPeer &to, const QByteArray &path, const QString &reason);

    RemoteControl &m_control;
    std::function<qint64()> m_now;
    QList<Subscription> m_subscriptions;
    // What the subscribers were last told: the state holds more than they
    // are sent (the line's backlog), and a change of that alone is no news.
    QList<Osc::Message> m_told;
    int m_refusals = 0;
};
