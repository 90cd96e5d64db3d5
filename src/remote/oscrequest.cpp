/*
 * Translates between OSC messages and what the remote control understands. ReadMessage() strips
 * the address prefix, matches the rest against the known addresses and checks the type tags before
 * it reads an argument. What comes out is a Request with a route and, where needed, a body, a
 * reply port or a duration; a failure gives nullopt and a sentence for the sender. In the other
 * direction StateMessages() flattens the state's JSON into a fixed list of messages, and
 * ErrorMessage() wraps a refusal's sentence.
 */
#include "remote/oscrequest.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace Osc {

namespace {

// The address as an error may quote it: printable, and not a page long.
QString Shown(const QByteArray &path)
{
    QString out;
    for (const char c : path.left(64))
        out += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
    return path.size() > 64 ? out + QStringLiteral("...") : out;
}

// Returns ReadMessage()'s own result type, so a refusal there is one statement. CubeBody() returns
// another type, so it calls this only to store the sentence. `reason` may be null.
std::optional<Request> Refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

// Fills in the route alone; the other members of Request keep their defaults.
Request Command(Remote::Endpoint endpoint, int number = 0, const QString &name = {})
{
    Request r;
    r.route = Remote::Route{endpoint, number, name};
    return r;
}

// A port a reply may go to, from an 'i' argument.
std::optional<quint16> ReplyPort(const QVariant &value)
{
    // Checked as an int before narrowing, because 65537 cast straight to quint16 would become 1
    // and pass. A value that does not convert reads as 0 and is refused too.
    const int port = value.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// The arguments of /panomura/cube/COMMAND: names ('s') each followed by its
// value, read into the body that the HTTP call /api/v1/cube takes.
std::optional<QJsonObject> CubeBody(const QString &command, const Message &m, QString *reason)
{
    QJsonObject body{{QStringLiteral("command"), command}};
    const QStringList allowed = Remote::AllowedFields(Remote::Endpoint::Cube);
    // An even count is what keeps the i + 1 lookups in the loop within range; ReadMessage() has
    // already matched the sizes of types and arguments.
    if (m.types.size() % 2 != 0) {
        Refuse(reason, QStringLiteral("/panomura/cube/%1 takes names (s), each followed by its "
                                      "value.")
                           .arg(command));
        return std::nullopt;
    }
    for (qsizetype i = 0; i < m.types.size(); i += 2) {
        if (m.types[i] != 's' && m.types[i] != 'S') {
            Refuse(reason, QStringLiteral("Argument %1 of /panomura/cube/%2 is a name (s).")
                               .arg(i + 1)
                               .arg(command));
            return std::nullopt;
        }
        const QString key = m.arguments[i].toString();
        // "command" comes from the address, so an argument may not replace it. The sentence leaves
        // out the first allowed field by mid(1), which relies on "command" standing first in that
        // list.
        if (key == QLatin1String("command") || !allowed.contains(key)) {
            Refuse(reason, QStringLiteral("Unknown field \"%1\": the cube commands take %2.")
                               .arg(key.left(64), allowed.mid(1).join(QStringLiteral(", "))));
            return std::nullopt;
        }
        // QJsonObject::insert replaces silently, so without this test the last of two values would
        // win.
        if (body.contains(key)) {
            Refuse(reason, QStringLiteral("\"%1\" is given twice.").arg(key));
            return std::nullopt;
        }
        const QVariant &value = m.arguments[i + 1];
        QJsonValue json;
        switch (m.types[i + 1]) {
        case 'i':
        case 'h':
            // A double holds whole numbers exactly up to 2^53; a larger 'h' value is rounded.
            json = double(value.toLongLong());
            break;
        case 'f':
        case 'd':
            json = value.toDouble();
            break;
        case 'T':
        // These tags carry their value in themselves and have no data in an OSC message, yet each
        // needs an entry in `arguments`, or the pairs would shift.
        case 'F':
            json = value.toBool();
            break;
        case 's':
        case 'S':
            json = value.toString();
            break;
        default:
            Refuse(reason, QStringLiteral("The value of \"%1\" is a number, a string, "
                                          "true or false.")
                               .arg(key));
            return std::nullopt;
        }
        // A list of colours travels as one string: "red,green" or "red green".
        if (key == QLatin1String("colours") && json.isString()) {
            // Compiled once and reused. Runs of commas and blanks count as one separator and empty
            // parts are skipped, so " red, ,green" gives two colours and an empty string gives an
            // empty array.
            static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
            json
                = QJsonArray::fromStringList(json.toString().split(separators, Qt::SkipEmptyParts));
        }
        body.insert(key, json);
    }
    return body;
}

} // namespace

std::optional<Request> ReadMessage(const Message &m, QString *reason)
{
    using Remote::Endpoint;
    // The branches below look at the types and then index the arguments, so this has to come
    // first.
    if (m.types.size() != m.arguments.size())
        return Refuse(reason, QStringLiteral("The message's arguments do not match its types."));
    const QByteArrayView prefix(Prefix);
    if (!m.path.startsWith(prefix))
        return Refuse(reason, QStringLiteral("There is nothing at %1.").arg(Shown(m.path)));
    const QByteArray rest = m.path.mid(prefix.size());
    const QString address = Shown(m.path);
    const auto takes = [&](const QString &what) {
        return Refuse(reason, QStringLiteral("%1 takes %2.").arg(address, what));
    };

    if (rest == "preset" || rest == "memory") {
        // The whole type string is compared, so a float 3.0 or a second argument is refused, not
        // rounded or ignored.
        if (m.types != "i")
            return takes(QStringLiteral("one integer (i), 1 to 8"));
        const int n = m.arguments[0].toInt();
        if (n < 1 || n > 8)
            return Refuse(reason, rest == "preset"
                                      ? QStringLiteral("A preset is numbered 1 to 8.")
                                      : QStringLiteral("A memory is numbered 1 to 8."));
        return Command(rest == "preset" ? Endpoint::Preset : Endpoint::Memory, n);
    }
    if (rest == "layout") {
        const QString layouts = Remote::LayoutNames().join(QStringLiteral(", "));
        if (m.types != "s")
            return takes(QStringLiteral("one string (s): ") + layouts);
        // The route carries the caption as LayoutCaption() spells it, not as it was sent:
        // "3x3-HiRes" goes on as "3x3 HiRes". An empty caption means no such layout.
        const QString caption = Remote::LayoutCaption(m.arguments[0].toString());
        if (caption.isEmpty())
            return Refuse(reason, QStringLiteral("The layouts are %1.").arg(layouts));
        return Command(Endpoint::Layout, 0, caption);
    }
    if (rest == "refresh" || rest == "sequence/stop") {
        if (!m.types.isEmpty())
            return takes(QStringLiteral("no arguments"));
        return Command(rest == "refresh" ? Endpoint::Refresh : Endpoint::SequenceStop);
    }
    if (rest == "effect" || rest == "sequence/run") {
        const bool effect = rest == "effect";
        // An effect needs its name, while sequence/run may come bare; the body then has no "name"
        // field at all.
        if (effect ? m.types != "s" : (m.types != "s" && !m.types.isEmpty()))
            return takes(effect ? QStringLiteral("one string (s), the effect file's name")
                                : QStringLiteral("nothing, or one string (s), the sequence "
                                                 "file's name"));
        Request r = Command(effect ? Endpoint::Effect : Endpoint::SequenceRun);
        if (!m.types.isEmpty()) {
            const QString name = m.arguments[0].toString();
            QByteArray why;
            // Stricter than IsPlainName(), which refuses ".." as a whole name: here "a..b" is
            // refused as well. That second test runs only once the first has passed, so an empty
            // `why` tells which of the two failed.
            if (!Remote::IsPlainName(name, &why) || name.contains(QLatin1String("..")))
                return Refuse(reason, why.isEmpty()
                                          ? QStringLiteral("The name may not hold \"..\".")
                                          : QString::fromUtf8(why));
            r.body.insert(QStringLiteral("name"), name);
        }
        return r;
    }
    if (rest.startsWith("cube/")) {
        // Skips the five characters of "cube/". The command is matched against the known names
        // before CubeBody() runs, so the sentences there can quote it uncut.
        const QString command = QString::fromLatin1(rest.mid(5));
        if (!Remote::CubeCommandNames().contains(command))
            return Refuse(reason, QStringLiteral("The cube commands are /panomura/cube/ and one "
                                                 "of %1.")
                                      .arg(Remote::CubeCommandNames().join(QStringLiteral(", "))));
        // CubeBody() has already stored its reason, so a failure is passed on without another
        // sentence.
        const std::optional<QJsonObject> body = CubeBody(command, m, reason);
        if (!body)
            return std::nullopt;
        Request r = Command(Endpoint::Cube);
        r.body = *body;
        return r;
    }
    if (rest == "state") {
        Request r;
        r.kind = Kind::State;
        r.route.endpoint = Endpoint::State;
        if (m.types.isEmpty())
            return r;
        // A wrong type and a port out of range, such as 0 or 70000, both end as nullopt and share
        // one refusal.
        const std::optional<quint16> port
            = m.types == "i" ? ReplyPort(m.arguments[0]) : std::nullopt;
        if (!port)
            return takes(QStringLiteral("nothing, or the port (i) to answer on"));
        // Stays 0 when no port was given, which OscControl::receive() takes as answering the
        // sender itself; a port of 0 therefore never gets this far.
        r.replyPort = *port;
        return r;
    }
    if (rest == "subscribe") {
        if (m.types != "i" && m.types != "ii")
            return takes(QStringLiteral("the seconds (i), and maybe the port (i) to answer on"));
        // 0 is let through because it ends a subscription. The upper bound holds before receive()
        // turns the seconds into milliseconds.
        const int seconds = m.arguments[0].toInt();
        if (seconds < 0 || seconds > MaxSubscription)
            return Refuse(
                reason,
                QStringLiteral("A subscription lasts 0 to %1 seconds.").arg(MaxSubscription));
        Request r;
        r.kind = Kind::Subscribe;
        r.route.endpoint = Endpoint::State;
        r.seconds = seconds;
        if (m.types == "ii") {
            const std::optional<quint16> port = ReplyPort(m.arguments[1]);
            if (!port)
                return Refuse(reason, QStringLiteral("The port to answer on is 1 to 65535."));
            r.replyPort = *port;
        }
        return r;
    }
    return Refuse(reason, QStringLiteral("There is nothing at %1.").arg(address));
}

QList<Message> StateMessages(const QJsonObject &state)
{
    const QJsonObject line = state.value(QStringLiteral("line")).toObject();
    const QJsonObject effect = state.value(QStringLiteral("effect")).toObject();
    const QJsonObject sequence = state.value(QStringLiteral("sequence")).toObject();
    // Kept as a QJsonValue so that a missing or null value can be told from a real 0: the first is
    // sent as -1, the second as 0.
    const QJsonValue left = sequence.value(QStringLiteral("secondsLeft"));
    // The schedule as its window says it, a line each ("Now: ...", "Next:
    // ..."), joined; empty where the program has no schedule.
    QStringList schedule;
    const QJsonArray status = state.value(QStringLiteral("schedule"))
                                  .toObject()
                                  .value(QStringLiteral("status"))
                                  .toArray();
    // Lines "Now: A" and "Next: B" leave as "Now: A; Next: B".
    for (const QJsonValue &said : status)
        schedule << said.toString();
    // The list has the same messages in the same order whatever the state lacks, with empty
    // strings or -1 filling the gaps. OscControl::stateChanged() relies on that when it compares
    // two lists to find out whether there is news.
    return {
        {"/panomura/state/line",
         "ss",
         {line.value(QStringLiteral("state")).toString(),
          line.value(QStringLiteral("port")).toString()}},
        {"/panomura/state/effect", "s", {effect.value(QStringLiteral("name")).toString()}},
        {"/panomura/state/schedule", "s", {schedule.join(QStringLiteral("; "))}},
        {"/panomura/state/sequence/item",
         "si",
         {sequence.value(QStringLiteral("item")).toString(),
          sequence.value(QStringLiteral("index")).toInt(-1)}},
        // -1 while no sequence runs.
        {"/panomura/state/sequence/seconds", "i", {left.isDouble() ? left.toInt() : -1}},
    };
}

// Only the sentence travels, so the sender learns which address was refused just where the
// sentence quotes it.
Message ErrorMessage(const QString &reason)
{
    return {ErrorPath, "s", {reason}};
}

} // namespace Osc
