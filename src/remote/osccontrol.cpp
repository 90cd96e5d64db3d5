/*
 * Answers OSC messages and passes state changes on to the peers that subscribed. receive() has
 * Osc::ReadMessage turn a message into a request, then answers from the current state, edits the
 * subscriptions or calls RemoteControl::handle, and each failure leaves through refuse().
 * Subscriptions end by the m_now clock but are dropped only when the list is next used, so no
 * timer runs.
 */
#include "remote/osccontrol.h"

#include "remote/remotecontrol.h"

QString OscPeer::text() const
{
    const QString shown
        = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return (stream ? QStringLiteral("osc.tcp://") : QStringLiteral("osc.udp://")) + shown
           + QLatin1Char(':') + QString::number(port);
}

OscControl::OscControl(RemoteControl &control, std::function<qint64()> now, QObject *parent)
    : QObject(parent), m_control(control), m_now(std::move(now))
{
    connect(&m_control, &RemoteControl::stateChanged, this, &OscControl::stateChanged);
}

OscReply OscControl::refuse(const OscPeer &to, const QByteArray &path, const QString &reason)
{
    ++m_refusals;
    emit refused(to.text(), QString::fromUtf8(path.left(64)), reason);
    return {to, {Osc::ErrorMessage(reason)}};
}

OscReply OscControl::receive(const Osc::Message &message, const OscPeer &from)
{
    QString reason;
    const std::optional<Osc::Request> request = Osc::ReadMessage(message, &reason);
    if (!request)
        return refuse(from, message.path, reason);
    OscPeer to = from;
    if (request->replyPort != 0) {
        // A port to answer on is a datagram's: a desk's own listening port.
        to.port = request->replyPort;
        // As a plain datagram peer it passes the stream check below, and equals the same host and
        // port subscribed over UDP.
        to.stream = false;
        to.connection = 0;
    }
    switch (request->kind) {
    case Osc::Kind::State:
        return {to, Osc::StateMessages(m_control.state())};
    case Osc::Kind::Subscribe: {
        dropEnded();
        // A stream's connection is the server's to answer on while a message
        // of it is being answered; the news of later changes go by datagram.
        if (to.stream && request->seconds != 0)
            return refuse(from, message.path,
                          QStringLiteral("Over TCP, /panomura/subscribe takes the port (i) on "
                                         "the sender's host that the changes go to by UDP."));
        // Removed before the zero check, so subscribing again renews instead of doubling the news,
        // and 0 seconds unsubscribes.
        m_subscriptions.removeIf([&](const Subscription &s) { return s.peer == to; });
        if (request->seconds == 0)
            return {to, {}};
        m_subscriptions.append({to, m_now() + qint64(request->seconds) * 1000});
        // The state as it is now, then each change.
        m_told = Osc::StateMessages(m_control.state());
        return {to, m_told};
    }
    case Osc::Kind::Command:
        break;
    }
    const Reply reply = m_control.handle(request->route, request->body);
    if (reply.status != 200)
        return refuse(from, message.path, reply.body.value(QStringLiteral("error")).toString());
    return {to, {}};
}

int OscControl::subscribers()
{
    dropEnded();
    return int(m_subscriptions.size());
}

void OscControl::dropEnded()
{
    const qint64 now = m_now();
    // The end is exclusive: 10 seconds taken at 5000 are over at 15000.
    m_subscriptions.removeIf([now](const Subscription &s) { return s.endsAt <= now; });
}

void OscControl::stateChanged(const QJsonObject &state)
{
    dropEnded();
    if (m_subscriptions.isEmpty())
        return;
    const QList<Osc::Message> messages = Osc::StateMessages(state);
    // One difference sends the whole list, not just the changed message.
    if (messages == m_told)
        return;
    m_told = messages;
    for (const Subscription &s : std::as_const(m_subscriptions))
        emit notify({s.peer, messages});
}
