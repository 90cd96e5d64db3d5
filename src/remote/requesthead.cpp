/*
 * Reads the head of an HTTP request from raw bytes and decides whether the request is answered.
 * ReadHead returns Incomplete until the empty line has arrived, then either a filled Head or a
 * refusal with its status; Admit expects a Head that was read completely and checks it against the
 * Policy. Field names are lowered while reading, and the lookups compare exactly, so callers ask
 * in lower case. Nothing here keeps state between calls: while a head is incomplete, the next call
 * needs all the bytes again from the start.
 */
#include "remote/requesthead.h"

namespace Remote {

namespace {

// Bytes above 0x7f fall outside each range and are not in the list, so they are refused whether
// char is signed or not.
bool IsTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool IsToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!IsTokenChar(c))
            return false;
    }
    return true;
}

HeadReading Refuse(int status, const char *reason)
{
    HeadReading r;
    r.state = HeadState::Refused;
    r.status = status;
    r.reason = reason;
    return r;
}

// Strips spaces and tabs only, unlike QByteArray::trimmed(), which would also take CR, LF and
// other white space.
QByteArray Trimmed(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.sliced(from, to - from).toByteArray();
}

} // namespace

QByteArray Head::field(QByteArrayView name) const
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

int Head::count(QByteArrayView name) const
{
    int n = 0;
    for (const auto &f : fields)
        n += f.first == name ? 1 : 0;
    return n;
}

QByteArray Head::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// For "GET / HTTP/1.1", "Host: a" and the empty line, the end mark is found at 14 + 2 + 7 = 23,
// the text to split is the first 25 bytes, and head.size is 27. Bytes after that are not looked
// at.
HeadReading ReadHead(QByteArrayView bytes)
{
    // Empty lines before a request are skipped, as every parser does.
    qsizetype start = 0;
    while (start + 1 < bytes.size() && bytes[start] == '\r' && bytes[start + 1] == '\n')
        start += 2;
    const QByteArrayView rest = bytes.sliced(start);
    const qsizetype end = rest.indexOf(QByteArrayView("\r\n\r\n"));
    if (end < 0) {
        // Without this limit a client that never ends its head would be waited for without bound.
        // Exactly 16384 bytes may still be incomplete; one more is refused. Skipped empty lines
        // count too.
        if (bytes.size() > MaxHeadBytes)
            return Refuse(431, "The request head is over 16 KiB.");
        return {};
    }
    if (start + end + 4 > MaxHeadBytes)
        return Refuse(431, "The request head is over 16 KiB.");
    const QByteArrayView text = rest.first(end + 2); // each line with its CR LF
    HeadReading reading;
    Head &head = reading.head;
    head.size = start + end + 4;
    qsizetype at = 0;
    bool first = true;
    while (at < text.size()) {
        const qsizetype cr = text.indexOf('\r', at);
        // The text ends with CR LF, so a CR is found for each line; what fails here is a lone CR
        // inside one. A lone LF is caught just below.
        if (cr < 0 || cr + 1 >= text.size() || text[cr + 1] != '\n')
            return Refuse(400, "A line of the request head does not end with CR LF.");
        const QByteArrayView line = text.sliced(at, cr - at);
        at = cr + 2;
        if (line.contains('\n'))
            return Refuse(400, "A line of the request head does not end with CR LF.");
        for (char c : line) {
            // Where char is signed, a byte from 0x80 up would be negative and pass for a control
            // character without the cast.
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7f)
                return Refuse(400, "The request head holds a control character.");
        }
        if (first) {
            first = false;
            const qsizetype s1 = line.indexOf(' ');
            const qsizetype s2 = s1 < 0 ? -1 : line.indexOf(' ', s1 + 1);
            // Exactly two spaces are taken. "GET  HTTP/1.1" has two as well, but leaves an empty
            // target, which the next check refuses.
            if (s1 <= 0 || s2 < 0 || line.indexOf(' ', s2 + 1) >= 0)
                return Refuse(400, "The request line is not METHOD TARGET VERSION.");
            head.method = line.first(s1).toByteArray();
            head.target = line.sliced(s1 + 1, s2 - s1 - 1).toByteArray();
            head.version = line.sliced(s2 + 1).toByteArray();
            if (!IsToken(head.method) || head.target.isEmpty())
                return Refuse(400, "The request line is not METHOD TARGET VERSION.");
            if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0")
                return Refuse(505, "Only HTTP/1.1 and HTTP/1.0 are spoken here.");
            if (!head.target.startsWith('/'))
                return Refuse(400, "The target is a path from the root.");
            // The check above lets tabs and bytes from 0x80 up through, since header values may
            // hold them; the target may not.
            for (char c : head.target) {
                if (c == '\t' || static_cast<unsigned char>(c) > 0x7e)
                    return Refuse(400, "The target holds a character that is not allowed.");
            }
            continue;
        }
        if (line.startsWith(' ') || line.startsWith('\t'))
            return Refuse(400, "Folded header lines are not taken.");
        const qsizetype colon = line.indexOf(':');
        // IsToken also refuses a space before the colon, as in "Host : a".
        if (colon <= 0 || !IsToken(line.first(colon)))
            return Refuse(400, "A header line is not NAME: VALUE.");
        // Tested before appending, so 64 fields are taken and the 65th is refused.
        if (head.fields.size() >= MaxHeadFields)
            return Refuse(431, "The request has too many header lines.");
        head.fields.append(
            {line.first(colon).toByteArray().toLower(), Trimmed(line.sliced(colon + 1))});
    }
    if (first)
        return Refuse(400, "The request line is not METHOD TARGET VERSION.");
    reading.state = HeadState::Complete;
    return reading;
}

// Trimming comes first, so "Bearer " with nothing after it shrinks to six bytes and gives an empty
// token.
QByteArray BearerToken(QByteArrayView authorization)
{
    const QByteArray value = Trimmed(authorization);
    if (value.size() < 7 || value.first(7).toLower() != "bearer ")
        return {};
    return Trimmed(value.sliced(7));
}

// "panomura, bearer.abc" gives "abc". The first item with the prefix wins, and here the prefix
// must be in lower case.
QByteArray ProtocolToken(QByteArrayView protocols)
{
    for (const QByteArray &item : protocols.toByteArray().split(',')) {
        const QByteArray p = Trimmed(item);
        if (p.startsWith("bearer."))
            return p.sliced(7);
    }
    return {};
}

bool SameSecret(QByteArrayView a, QByteArrayView b)
{
    // Every byte of the longer one is looked at, whatever differs first.
    const qsizetype n = std::max(a.size(), b.size());
    // The missing bytes of the shorter one are read as 0, so a length difference has to be noted
    // here, or "a" would equal "a" followed by a zero byte. Two empty values do not match either.
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0 && n > 0;
}

// The checks run in order and the first failure decides: body length, Host, Origin, token, then
// the WebSocket's path. A request without its token therefore gets 401 before it could learn that
// its path is wrong.
Verdict Admit(const Head &head, const Policy &policy)
{
    Verdict v;
    const auto refuse = [&v](int status, const char *reason) {
        v.status = status;
        v.reason = reason;
        return v;
    };
    // Two parsers must agree where a request ends: one length, in digits.
    if (head.count("transfer-encoding") > 0)
        return refuse(400, "Send the body with Content-Length, not in chunks.");
    if (head.count("content-length") > 1)
        return refuse(400, "The request has more than one Content-Length.");
    if (head.count("content-length") == 1) {
        const QByteArray length = head.field("content-length");
        // Eighteen digits fit in a qint64, so toLongLong() cannot overflow below. Without the
        // field the body length stays 0.
        if (length.isEmpty() || length.size() > 18)
            return refuse(400, "Content-Length is not a number.");
        for (char c : length) {
            if (c < '0' || c > '9')
                return refuse(400, "Content-Length is not a number.");
        }
        v.bodyLength = length.toLongLong();
        if (v.bodyLength > MaxBodyBytes)
            return refuse(400, "The body is over 64 KiB.");
    }
    if (head.count("host") != 1 || !policy.hosts.contains(head.field("host").toLower()))
        return refuse(403, "The Host header does not name the address this program listens on.");
    if (head.count("origin") > 1
        || (head.count("origin") == 1
            && head.field("origin").toLower() != "http://" + head.field("host").toLower()))
        return refuse(403, "Requests from pages other than the program's own are refused.");
    const bool upgrade = head.field("upgrade").toLower().contains("websocket");
    const bool page = head.method == "GET" && head.path() == "/" && !upgrade;
    if (policy.tokenRequired && !page) {
        // The Authorization header goes first; the subprotocol is read only for an upgrade that
        // gave no token there.
        QByteArray given = BearerToken(head.field("authorization"));
        if (given.isEmpty() && upgrade)
            given = ProtocolToken(head.field("sec-websocket-protocol"));
        // With a token required but none set, each request that gets here is refused.
        if (policy.token.isEmpty() || !SameSecret(given, policy.token))
            return refuse(401, "");
    }
    if (upgrade) {
        if (head.method != "GET" || head.path() != "/api/v1/events")
            return refuse(404, "WebSockets are only at /api/v1/events.");
        if (v.bodyLength != 0)
            return refuse(400, "A WebSocket request has no body.");
        v.upgrade = true;
    }
    return v;
}

} // namespace Remote
