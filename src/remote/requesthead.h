#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

// The first look at a request, before Qt's HTTP server takes it: its head
// read on its own, and whether this program answers it at all. Pure
// functions of the bytes, so that they are fuzzed.
namespace Remote {

// A head longer than this is no request of this program's clients.
constexpr qsizetype MaxHeadBytes = 16 * 1024;
constexpr int MaxHeadFields = 64;
constexpr qint64 MaxBodyBytes = 64 * 1024;

struct Head
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    // Names in lower case, values without the white space around them.
    QList<std::pair<QByteArray, QByteArray>> fields;
    // Bytes up to and including the empty line that ends the head.
    qsizetype size = 0;

    // The first field of that (lower-case) name; empty when there is none.
    QByteArray field(QByteArrayView name) const;
    int count(QByteArrayView name) const;
    // The target without its query.
    QByteArray path() const;
};

enum class HeadState { Incomplete, Complete, Refused };
struct HeadReading
{
    HeadState state = HeadState::Incomplete;
    Head head;
    // Refused: the status and why.
    int status = 0;
    QByteArray reason;
};

// The head at the start of `bytes`. Only what HTTP/1.1 allows and every
// parser reads alike is taken: lines end with CR LF, no folded lines, no
// control characters, one request line of method, target and version.
HeadReading ReadHead(QByteArrayView bytes);

// Who may ask, and for what.
struct Policy
{
    // Host values that name the address listened on, in lower case with the
    // port ("127.0.0.1:8765", "localhost:8765").
    QList<QByteArray> hosts;
    bool tokenRequired = false;
    QByteArray token;
};

struct Verdict
{
    // 0: admitted; else the status of the refusal.
    int status = 0;
    // Said in the refusal's JSON body; empty for a wrong token (401).
    QByteArray reason;
    // Admitted: the bytes of body that follow the head.
    qint64 bodyLength = 0;
    // Admitted: a WebSocket for the events.
    bool upgrade = false;
};

// Whether the request is answered: a body of known length up to 64 KiB, a
// Host that names the address listened on (no other name can reach it
// through a browser's rebound DNS), an Origin only of the program's own
// page, and the token where one is required. The page itself needs no
// token: it holds no data and asks for the token.
Verdict Admit(const Head &head, const Policy &policy);

// "Bearer TOKEN" (the scheme in any case): TOKEN; else empty.
QByteArray BearerToken(QByteArrayView authorization);
// A browser cannot give a WebSocket a header of its own: its page offers
// the token as the subprotocol "bearer.TOKEN" beside "panomura".
QByteArray ProtocolToken(QByteArrayView protocols);
// Compares two secrets in a time that depends on their lengths only.
bool SameSecret(QByteArrayView a, QByteArrayView b);

} // namespace Remote
