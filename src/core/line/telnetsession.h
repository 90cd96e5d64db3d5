#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

// The client's side of a Telnet session with a serial device server that
// takes the COM-PORT-OPTION: the far port's rate and framing are set over
// the same TCP stream that carries the frames. Bytes in, bytes out; the
// backend owns the socket and the timers.
//
// The client asks for BINARY and SUPPRESS-GO-AHEAD both ways, so that no
// data byte changes meaning, and offers COM-PORT-OPTION. Requests from the
// server are answered by the rule of RFC 1143: a reply only where an
// option's state changes, so no negotiation can loop. Anything else the
// server wants is refused; a refusal of BINARY or SGA is taken quietly,
// since the data are escaped either way.
//
// What the server sends is read in any split, chunk by chunk, in constant
// memory: a subnegotiation longer than MaxParameters is read to its end
// and dropped. Data from the server are counted and dropped: the splitters
// never talk, and a device server may send a banner or noise.
class TelnetSession
{
public:
    enum class ComPort { Unanswered, Agreed, Refused };

    // Longer subnegotiations are dropped; the longest the client reads,
    // the answer to SET-BAUDRATE, has 5 bytes of parameters.
    static constexpr qsizetype MaxParameters = 64;

    // What the client sends first, on connecting: a request for each option
    // it wants that is not already on (the server may have offered it first).
    QByteArray opening();
    // The settings for `baud` 8-N-1 without flow control, as one write.
    // A server takes them only once COM-PORT-OPTION is agreed.
    static QByteArray lineSettings(qint32 baud);
    static QByteArray setBaudRate(qint32 baud);
    // Data for the far serial port: every 0xFF doubled.
    static QByteArray escape(QByteArrayView data);

    // What the server sent, in any split; returns what must be sent back
    // now (mostly empty).
    QByteArray take(QByteArrayView bytes);

    // Unanswered until the server says DO or DONT to it.
    ComPort comPort() const;
    // The rate the server said it set; 0 until it says.
    qint32 confirmedBaudRate() const { return m_confirmedBaud; }
    qint64 dataBytesDiscarded() const { return m_dataBytes; }
    // DO, DONT, WILL, WONT and subnegotiations received: a server that
    // never stops negotiating shows here.
    qint64 commandsReceived() const { return m_commands; }
    // Whether any well-formed Telnet command came (NOP and GA included): a
    // plain TCP port taken for a Telnet one never sends one.
    bool heardTelnet() const { return m_heardTelnet; }

private:
    // The states of RFC 1143 the client can reach: it never asks to turn
    // an option off, so there is no WANTNO and no queue.
    enum class State : quint8 { No, WantYes, Yes };
    struct Option
    {
        quint8 code;
        bool wantLocal;  // we WILL
        bool wantRemote; // he WILL (we DO)
        State local = State::No;
        State remote = State::No;
    };
    enum class Reading : quint8 { Data, Command, Verb, Sub, SubCommand };

    Option *option(quint8 code);
    void negotiate(quint8 verb, quint8 code, QByteArray &reply);
    void readSubnegotiation();

    // COM-PORT-OPTION first: comPort() reads it, and the opening asks for it first.
    std::array<Option, 3> m_options{{{44, true, false}, {0, true, true}, {3, true, true}}};
    bool m_comPortAnswered = false;

    Reading m_reading = Reading::Data;
    quint8 m_verb = 0;
    // The subnegotiation being read: option code first, then its parameters.
    std::array<quint8, MaxParameters + 1> m_sub{};
    qsizetype m_subLength = 0;
    bool m_subTooLong = false;

    qint32 m_confirmedBaud = 0;
    qint64 m_dataBytes = 0;
    qint64 m_commands = 0;
    bool m_heardTelnet = false;
};
