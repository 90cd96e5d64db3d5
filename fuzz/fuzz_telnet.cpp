// The Telnet session on any bytes from a server: it must not crash; reading
// the bytes in pieces gives the same replies and state as reading them
// whole; every reply is a sequence of whole negotiations, one at most per
// command received, agreeing only to what the client wants; and data the
// client escapes, or a rate it sets read back as the server's answer, come
// through unchanged.

#include "core/line/telnetsession.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameState(const TelnetSession &a, const TelnetSession &b)
{
    return a.comPort() == b.comPort() && a.confirmedBaudRate() == b.confirmedBaudRate()
           && a.dataBytesDiscarded() == b.dataBytesDiscarded()
           && a.commandsReceived() == b.commandsReceived() && a.heardTelnet() == b.heardTelnet();
}

// IAC WILL/WONT/DO/DONT <option>, three bytes each; WILL only for
// COM-PORT-OPTION, BINARY and SGA, DO only for the last two.
void CheckReply(const QByteArray &reply)
{
    Check(reply.size() % 3 == 0);
    for (qsizetype i = 0; i < reply.size(); i += 3) {
        const quint8 verb = quint8(reply[i + 1]);
        const quint8 option = quint8(reply[i + 2]);
        Check(quint8(reply[i]) == 255);
        Check(verb >= 251 && verb <= 254);
        if (verb == 251)
            Check(option == 44 || option == 0 || option == 3);
        if (verb == 253)
            Check(option == 0 || option == 3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Half the inputs meet a session that has sent its opening.
    const bool opened = size > 0 && (data[0] & 1);

    TelnetSession whole;
    if (opened)
        whole.opening();
    const QByteArray reply = whole.take(bytes);
    CheckReply(reply);
    Check(reply.size() <= 3 * whole.commandsReceived());
    Check(whole.dataBytesDiscarded() + 2 * whole.commandsReceived() <= qint64(size));
    Check(whole.commandsReceived() == 0 || whole.heardTelnet());

    // In pieces whose lengths the input's bytes choose, one after another.
    TelnetSession pieces;
    if (opened)
        pieces.opening();
    QByteArray replies;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype step = std::min<qsizetype>(1 + data[i % size] % 16, bytes.size() - at);
        replies += pieces.take(bytes.sliced(at, step));
        at += step;
    }
    Check(replies == reply);
    Check(SameState(pieces, whole));
    // It ends on a whole negotiation however it is cut, so it also closes
    // whatever the input left open.
    const QByteArray probe = QByteArray::fromHex("fffd00fffb00fffd03fffb03fffd2cfffb2c");
    Check(pieces.take(probe) == whole.take(probe));

    // The input as data for the far port reaches the server as data.
    TelnetSession far;
    Check(far.take(TelnetSession::escape(bytes)).isEmpty());
    Check(far.dataBytesDiscarded() == qint64(size) && far.commandsReceived() == 0
          && !far.heardTelnet());

    // The rate the client sets, answered as the server does (code + 100).
    if (size >= 4) {
        const qint32 baud = qint32(quint32(data[0]) << 24 | quint32(data[1]) << 16
                                   | quint32(data[2]) << 8 | quint32(data[3]));
        QByteArray answer = TelnetSession::setBaudRate(baud);
        Check(answer.startsWith(QByteArray::fromHex("fffa2c01")) && answer.endsWith("\xff\xf0"));
        answer[3] = char(101);
        Check(whole.take(answer).isEmpty());
        Check(whole.confirmedBaudRate() == baud);
    }
    return 0;
}
