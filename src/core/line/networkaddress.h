#pragma once

#include <QString>

#include <optional>

// A line that reaches its serial port through a device server on the
// network, given where a device path goes: "tcp://HOST:PORT" (a raw TCP
// port: bytes in, bytes out) or "rfc2217://HOST:PORT" (Telnet with the
// COM-PORT-OPTION, which also sets the far port's rate). HOST is a name, an
// IPv4 address or an IPv6 address in brackets. A raw TCP port may say the
// rate its device server runs the far port at: "tcp://HOST:PORT?baud=4800";
// without it, 9600.
struct NetworkAddress
{
    enum class Kind { RawTcp, Rfc2217 };

    Kind kind = Kind::RawTcp;
    // Without the brackets of an IPv6 address.
    QString host;
    quint16 port = 0;
    // The far port's rate as set at the device server, for a raw TCP port.
    qint32 baud = 9600;

    // "wallserver:4001", "[::1]:4001": how the operator names it.
    QString shown() const;
    // "tcp://wallserver:4001", with "?baud=N" for a raw port not at 9600.
    QString url() const;

    // Why a raw TCP port does not open at another rate than its own.
    static QString rawRateRefusal();

    // Whether `text` is meant as a network line, well formed or not: it
    // starts with a scheme and "://", which no device path does.
    static bool isNetworkName(const QString &text);
    // The address, or nothing with the reason in the operator's words.
    static std::optional<NetworkAddress> parse(const QString &text, QString *error = nullptr);
};
