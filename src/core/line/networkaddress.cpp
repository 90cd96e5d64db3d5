/*
 * Turns the text of a network line into a NetworkAddress and back, without resolving a name or
 * opening a connection. parse() goes from left to right: it cuts the text at "://", then at the
 * colon before the port, then at "?", and the first piece that fails its check ends it through
 * Refuse(). A caller therefore gets a complete address or none. For an address that parse() made,
 * url() writes text that parse() reads back to the same values.
 */
#include "core/line/networkaddress.h"

#include <QRegularExpression>

namespace {

const QString Separator = QStringLiteral("://");

// The scheme before "://", as URLs write it.
const QRegularExpression &SchemePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return pattern;
}

bool IsHostName(const QString &host)
{
    // Letters, digits, hyphens and dots, as names and IPv4 addresses are
    // written; anything else would be handed to the resolver as it is.
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*\\.?$"));
    // A label is one letter or digit and up to 62 more characters, so 63 at most. An IPv4 address
    // passes as a name whose labels are digits; a space or an underscore does not pass.
    return host.size() <= 253 && pattern.match(host).hasMatch();
}

bool IsIpv6Text(const QString &host)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.size() <= 45 && host.contains(QLatin1Char(':')) && pattern.match(host).hasMatch();
}

std::optional<NetworkAddress> Refuse(QString *error, const QString &reason)
{
    // A null error is allowed; the caller then learns only that the text was refused.
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

QString NetworkAddress::shown() const
{
    // Without brackets the port could not be told from the last group of an IPv6 address: "::1"
    // with port 4001 becomes "[::1]:4001".
    const QString name
        = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return name + QLatin1Char(':') + QString::number(port);
}

QString NetworkAddress::url() const
{
    if (kind == Kind::Rfc2217)
        return QStringLiteral("rfc2217://") + shown();
    // The rate is written only where parse() reads it back: it refuses a query on rfc2217, and
    // takes a raw port without one as 9600.
    return QStringLiteral("tcp://") + shown()
           + (baud != 9600 ? QStringLiteral("?baud=") + QString::number(baud) : QString());
}

QString NetworkAddress::rawRateRefusal()
{
    return QStringLiteral("this line is raw TCP; its rate is set at the device server: use"
                          " rfc2217:// or a second port for the cubes");
}

bool NetworkAddress::isNetworkName(const QString &text)
{
    return SchemePattern().match(text).hasMatch();
}

std::optional<NetworkAddress> NetworkAddress::parse(const QString &text, QString *error)
{
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    if (!isNetworkName(text))
        return Refuse(error, quoted
                                 + QStringLiteral(" is not a network line: write tcp://HOST:PORT"
                                                  " or rfc2217://HOST:PORT"));
    const qsizetype split = text.indexOf(Separator);
    const QString scheme = text.left(split).toLower();
    NetworkAddress address;
    if (scheme == QLatin1String("tcp"))
        address.kind = Kind::RawTcp;
    else if (scheme == QLatin1String("rfc2217"))
        address.kind = Kind::Rfc2217;
    else
        return Refuse(error, quoted + QStringLiteral(": a line is tcp:// or rfc2217://, not ")
                                 + text.left(split + Separator.size()));
    const QString rest = text.mid(split + Separator.size());
    QString host;
    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return Refuse(error,
                          quoted + QStringLiteral(": the IPv6 address has no closing \"]\""));
        // For "[::1]:4001" close is 4, so the host is the three characters "::1" and ":4001" is
        // left. Empty brackets give an empty host, refused for want of a colon.
        host = rest.mid(1, close - 1);
        if (!IsIpv6Text(host))
            return Refuse(error, quoted + QStringLiteral(": \"") + host
                                     + QStringLiteral("\" is not an IPv6 address"));
        const QString after = rest.mid(close + 1);
        if (!after.startsWith(QLatin1Char(':')))
            return Refuse(error, quoted + QStringLiteral(": give the port after the host, as in ")
                                     + scheme + QStringLiteral("://[::1]:4001"));
        portText = after.mid(1);
    } else {
        // Cutting at the last colon splits "::1:4001" into "::1" and "4001"; the colons left in
        // the host then bring the hint about brackets.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return Refuse(error, quoted + QStringLiteral(": give the port after the host, as in ")
                                     + scheme + QStringLiteral("://wallserver:4001"));
        host = rest.left(colon);
        portText = rest.mid(colon + 1);
        if (host.contains(QLatin1Char(':')))
            return Refuse(error, quoted
                                     + QStringLiteral(": an IPv6 address goes in brackets, as in ")
                                     + scheme + QStringLiteral("://[::1]:4001"));
        if (host.isEmpty())
            return Refuse(error, quoted + QStringLiteral(": the host is missing"));
        if (!IsHostName(host))
            return Refuse(error, quoted + QStringLiteral(": \"") + host
                                     + QStringLiteral("\" is not a host name or address"));
    }
    // portText may still carry the rate: "4001?baud=4800" is cut at 4 into "4001" and "baud=4800".
    // This must come before the digits check, which would refuse the "?".
    const qsizetype query = portText.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        static const QRegularExpression rate(QStringLiteral("^baud=([0-9]{3,7})$"));
        const QRegularExpressionMatch match = rate.match(portText.mid(query + 1));
        if (!match.hasMatch() || address.kind != Kind::RawTcp)
            return Refuse(error, quoted
                                     + QStringLiteral(": only a raw TCP port may say more, as in"
                                                      " tcp://wallserver:4001?baud=4800"));
        // Seven digits at most fit an int, so the conversion cannot overflow and the range check
        // sees the real number.
        const int baud = match.captured(1).toInt();
        if (baud < 300 || baud > 1000000)
            return Refuse(error, quoted + QStringLiteral(": the rate is 300 to 1000000 baud"));
        address.baud = baud;
        portText = portText.left(query);
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (portText.isEmpty())
        return Refuse(error, quoted + QStringLiteral(": the port is missing after \":\""));
    if (!digits.match(portText).hasMatch())
        return Refuse(error, quoted
                                 + QStringLiteral(": the port is a number from 1 to 65535,"
                                                  " with nothing after it"));
    const int port = portText.toInt();
    // Checked while still an int: five digits can reach 99999, and 70000 cut down to quint16 would
    // become 4464.
    if (port < 1 || port > 65535)
        return Refuse(error, quoted + QStringLiteral(": the port is a number from 1 to 65535"));
    address.host = host;
    address.port = quint16(port);
    return address;
}
