#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The senders a listener off this computer takes messages from: addresses
// and networks, "192.168.1.0/24, 10.0.0.7, fd00::/8", separated by commas or
// spaces. A sender on this computer (a loopback address) is always taken.
class AllowedNetworks
{
public:
    // The list of `text`, or nullopt and why in `error`.
    static std::optional<AllowedNetworks> parse(const QString &text, QString *error = nullptr);

    bool isEmpty() const { return m_networks.isEmpty(); }
    // Whether the numeric address `host` ("192.168.1.20", "::ffff:10.0.0.7",
    // "fe80::1%eth0") may send.
    bool allows(const QString &host) const;

    // Whether `host` is a loopback address (127.0.0.0/8, ::1).
    static bool isLoopback(const QString &host);

private:
    struct Network
    {
        // IPv4 as IPv4-mapped IPv6, so one comparison serves both.
        std::array<unsigned char, 16> bytes{};
        int prefix = 128;
    };
    static std::optional<std::array<unsigned char, 16>> bytesOf(const QString &host);

    QList<Network> m_networks;
};
