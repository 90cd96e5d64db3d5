#include "core/line/telnetsession.h"

namespace {

constexpr quint8 Iac = 255;
constexpr quint8 Dont = 254;
constexpr quint8 Do = 253;
constexpr quint8 Wont = 252;
constexpr quint8 Will = 251;
constexpr quint8 Sb = 250;
constexpr quint8 Se = 240;

constexpr quint8 ComPortOption = 44;
// Client to server; the server answers each with the code + 100.
constexpr quint8 SetBaudRate = 1;
constexpr quint8 SetDataSize = 2;
constexpr quint8 SetParity = 3;
constexpr quint8 SetStopSize = 4;
constexpr quint8 SetControl = 5;
constexpr quint8 ServerOffset = 100;

constexpr quint8 ParityNone = 1;
constexpr quint8 OneStopBit = 1;
constexpr quint8 NoFlowControl = 1;

void appendCommand(QByteArray &out, quint8 verb, quint8 code)
{
    out.append(char(Iac)).append(char(verb)).append(char(code));
}

// IAC SB 44 <code> <parameters, 0xFF doubled> IAC SE
QByteArray comPortCommand(quint8 code, QByteArrayView parameters)
{
    QByteArray out;
    out.reserve(6 + 2 * parameters.size());
    out.append(char(Iac)).append(char(Sb)).append(char(ComPortOption)).append(char(code));
    out.append(TelnetSession::escape(parameters));
    out.append(char(Iac)).append(char(Se));
    return out;
}

QByteArray oneByte(quint8 code, quint8 value)
{
    const char v = char(value);
    return comPortCommand(code, QByteArrayView(&v, 1));
}

} // namespace

QByteArray TelnetSession::opening()
{
    QByteArray out;
    for (Option &o : m_options) {
        if (o.wantLocal && o.local == State::No) {
            o.local = State::WantYes;
            appendCommand(out, Will, o.code);
        }
        if (o.wantRemote && o.remote == State::No) {
            o.remote = State::WantYes;
            appendCommand(out, Do, o.code);
        }
    }
    return out;
}

QByteArray TelnetSession::lineSettings(qint32 baud)
{
    return setBaudRate(baud) + oneByte(SetDataSize, 8) + oneByte(SetParity, ParityNone)
           + oneByte(SetStopSize, OneStopBit) + oneByte(SetControl, NoFlowControl);
}

QByteArray TelnetSession::setBaudRate(qint32 baud)
{
    const quint32 v = quint32(baud);
    const char rate[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return comPortCommand(SetBaudRate, QByteArrayView(rate, 4));
}

QByteArray TelnetSession::escape(QByteArrayView data)
{
    const qsizetype doubled = data.count(char(Iac));
    if (doubled == 0)
        return data.toByteArray();
    QByteArray out(data.size() + doubled, Qt::Uninitialized);
    char *to = out.data();
    for (char c : data) {
        *to++ = c;
        if (quint8(c) == Iac)
            *to++ = c;
    }
    return out;
}

QByteArray TelnetSession::take(QByteArrayView bytes)
{
    QByteArray reply;
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        // A command inside a subnegotiation ends it unread and is then read
        // as a command of its own, so a server's missing SE costs only that
        // subnegotiation, not the negotiations after it.
        if (m_reading == Reading::SubCommand && b != Iac && b != Se)
            m_reading = Reading::Command;
        switch (m_reading) {
        case Reading::Data:
            if (b == Iac)
                m_reading = Reading::Command;
            else
                ++m_dataBytes;
            break;
        case Reading::Command:
            m_reading = Reading::Data;
            if (b == Iac) {
                ++m_dataBytes;
            } else if (b >= Will && b <= Dont) {
                m_verb = b;
                m_reading = Reading::Verb;
            } else if (b == Sb) {
                m_subLength = 0;
                m_subTooLong = false;
                m_reading = Reading::Sub;
            } else if (b >= Se) {
                // SE without SB, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA:
                // nothing for a client that never shows the server's data.
                m_heardTelnet = true;
            } else {
                // No command: the byte is taken as data, as the server can
                // have meant nothing else.
                ++m_dataBytes;
            }
            break;
        case Reading::Verb:
            m_reading = Reading::Data;
            ++m_commands;
            m_heardTelnet = true;
            negotiate(m_verb, b, reply);
            break;
        case Reading::Sub:
            if (b == Iac) {
                m_reading = Reading::SubCommand;
            } else if (m_subLength < qsizetype(m_sub.size())) {
                m_sub[size_t(m_subLength++)] = b;
            } else {
                m_subTooLong = true;
            }
            break;
        case Reading::SubCommand:
            if (b == Iac) {
                m_reading = Reading::Sub;
                if (m_subLength < qsizetype(m_sub.size()))
                    m_sub[size_t(m_subLength++)] = b;
                else
                    m_subTooLong = true;
            } else {
                m_reading = Reading::Data;
                ++m_commands;
                m_heardTelnet = true;
                if (!m_subTooLong)
                    readSubnegotiation();
            }
            break;
        }
    }
    return reply;
}

TelnetSession::ComPort TelnetSession::comPort() const
{
    const Option &o = m_options[0];
    if (o.local == State::Yes)
        return ComPort::Agreed;
    if (o.local == State::No && m_comPortAnswered)
        return ComPort::Refused;
    return ComPort::Unanswered;
}

TelnetSession::Option *TelnetSession::option(quint8 code)
{
    for (Option &o : m_options) {
        if (o.code == code)
            return &o;
    }
    return nullptr;
}

void TelnetSession::negotiate(quint8 verb, quint8 code, QByteArray &reply)
{
    Option *o = option(code);
    if (code == ComPortOption && (verb == Do || verb == Dont))
        m_comPortAnswered = true;
    // The rule of RFC 1143 for the states the client reaches. An option it
    // does not want stays No: a request for it is refused every time (the
    // server waits for an answer), a refusal of it is not answered.
    switch (verb) {
    case Do:
        if (!o || !o->wantLocal)
            appendCommand(reply, Wont, code);
        else if (o->local == State::No)
            appendCommand(reply, Will, code);
        if (o && o->wantLocal)
            o->local = State::Yes;
        break;
    case Dont:
        if (o && o->local == State::Yes)
            appendCommand(reply, Wont, code);
        if (o)
            o->local = State::No;
        break;
    case Will:
        if (!o || !o->wantRemote)
            appendCommand(reply, Dont, code);
        else if (o->remote == State::No)
            appendCommand(reply, Do, code);
        if (o && o->wantRemote)
            o->remote = State::Yes;
        break;
    case Wont:
        if (o && o->remote == State::Yes)
            appendCommand(reply, Dont, code);
        if (o)
            o->remote = State::No;
        break;
    default:
        break;
    }
}

void TelnetSession::readSubnegotiation()
{
    // IAC SB 44 101 <rate, 4 bytes> IAC SE: the rate the server set. The
    // other answers, and the line and modem state it notifies, change
    // nothing here.
    if (m_subLength == 6 && m_sub[0] == ComPortOption && m_sub[1] == ServerOffset + SetBaudRate) {
        m_confirmedBaud = qint32((quint32(m_sub[2]) << 24) | (quint32(m_sub[3]) << 16)
                                 | (quint32(m_sub[4]) << 8) | quint32(m_sub[5]));
    }
}
