/*
 * Decides whether a host's address lies in one of the listed networks. parse() turns the
 * operator's text into networks and allows() compares a host with them bit by bit. Both use
 * bytesOf(), which brings IPv4 and IPv6 addresses into one 16-byte form, so that one comparison
 * serves both. Loopback addresses are allowed whatever the list holds.
 */
#include "core/settings/allowednetworks.h"

#include <QRegularExpression>

#include <arpa/inet.h>

// Reads numeric addresses only: inet_pton() looks up no names, so "localhost" gives nothing.
std::optional<std::array<unsigned char, 16>> AllowedNetworks::bytesOf(const QString &host)
{
    QString text = host.trimmed();
    // A link-local address names its interface; the address is what counts.
    if (const qsizetype zone = text.indexOf(QLatin1Char('%')); zone >= 0)
        text.truncate(zone);
    const QByteArray latin = text.toLatin1();
    std::array<unsigned char, 16> out{};
    unsigned char v4[4];
    if (::inet_pton(AF_INET, latin.constData(), v4) == 1) {
        out[10] = out[11] = 0xff;
        std::copy(v4, v4 + 4, out.begin() + 12);
        return out;
    }
    if (::inet_pton(AF_INET6, latin.constData(), out.data()) == 1)
        return out;
    return std::nullopt;
}

std::optional<AllowedNetworks> AllowedNetworks::parse(const QString &text, QString *error)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // An empty text leaves this list empty, which allows loopback alone; a single bad item rejects
    // the whole text.
    AllowedNetworks list;
    for (const QString &item : text.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype slash = item.indexOf(QLatin1Char('/'));
        const QString address = slash < 0 ? item : item.left(slash);
        const std::optional<std::array<unsigned char, 16>> bytes = bytesOf(address);
        const bool v4 = !address.contains(QLatin1Char(':'));
        const int most = v4 ? 32 : 128;
        bool numeric = true;
        // Without a slash the item is one single address. A slash with nothing after it fails in
        // toInt() and is refused.
        const int prefix = slash < 0 ? most : item.mid(slash + 1).toInt(&numeric);
        if (!bytes || !numeric || prefix < 0 || prefix > most) {
            if (error)
                *error = QStringLiteral("\"%1\" is no address or network (such as 192.168.1.0/24)")
                             .arg(item);
            return std::nullopt;
        }
        list.m_networks.append({*bytes, v4 ? prefix + 96 : prefix});
    }
    return list;
}

bool AllowedNetworks::allows(const QString &host) const
{
    if (isLoopback(host))
        return true;
    const std::optional<std::array<unsigned char, 16>> bytes = bytesOf(host);
    if (!bytes)
        return false;
    for (const Network &n : m_networks) {
        bool inside = true;
        for (int bit = 0; bit < n.prefix && inside; ++bit) {
            const unsigned char mask = 0x80 >> (bit % 8);
            inside = ((*bytes)[bit / 8] & mask) == (n.bytes[bit / 8] & mask);
        }
        if (inside)
            return true;
    }
    return false;
}

bool AllowedNetworks::isLoopback(const QString &host)
{
    const std::optional<std::array<unsigned char, 16>> bytes = bytesOf(host);
    if (!bytes)
        return false;
    static constexpr std::array<unsigned char, 16> one{0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 1};
    const bool mapped
        = std::all_of(bytes->begin(), bytes->begin() + 10, [](unsigned char b) { return b == 0; })
          && (*bytes)[10] == 0xff && (*bytes)[11] == 0xff;
    return *bytes == one || (mapped && (*bytes)[12] == 127);
}
