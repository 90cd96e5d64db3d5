#pragma once

#include "remote/apirequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <optional>

// What an OSC message asks for, read from its address, type tags and
// arguments by pure functions (fuzzed), before anything acts on it. The
// packets themselves are taken apart by the OSC library in the server; what
// reaches these functions is its reading of one message.
namespace Osc {

// One message as the library read it: the address, the type tags without
// the leading comma, and one value per tag (int for 'i', qint64 for 'h',
// float for 'f', double for 'd', QString for 's' and 'S', bool for 'T' and
// 'F', QByteArray for 'b' and 'm', quint64 for 't', QChar for 'c', an empty
// QVariant for 'N' and 'I').
struct Message
{
    QByteArray path;
    QByteArray types;
    QVariantList arguments;
    bool operator==(const Message &) const = default;
};

enum class Kind {
    // A command of the remote control's, the same entry as the HTTP call.
    Command,
    // The state, once.
    State,
    // The state at every change for `seconds` (0 ends it).
    Subscribe,
};

struct Request
{
    Kind kind = Kind::Command;
    Remote::Route route;
    QJsonObject body;
    int seconds = 0;
    // Where on the sender's host the replies go; 0: the port it sent from.
    quint16 replyPort = 0;
};

inline constexpr char Prefix[] = "/panomura/";
inline constexpr char ErrorPath[] = "/panomura/error";
// The longest subscription, in seconds; a desk renews it by sending again.
inline constexpr int MaxSubscription = 86400;

// The request of `message`, or why not in `reason` (the text of the
// /panomura/error reply).
std::optional<Request> ReadMessage(const Message &message, QString *reason);

// The state replies of the remote control's `state`: one message for each
// of the line, the effect, the sequence's item and its seconds left.
QList<Message> StateMessages(const QJsonObject &state);

// The error reply.
Message ErrorMessage(const QString &reason);

} // namespace Osc
