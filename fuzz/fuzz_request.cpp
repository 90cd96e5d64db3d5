// The remote control's readers on any bytes, as a client may send them: the
// request head, its admission, its route, its JSON body, the names and the
// cube commands in it. None may crash, and what each lets through must hold
// what the server relies on.

#include "core/display/cubeprotocol.h"
#include "remote/apirequest.h"
#include "remote/requesthead.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts rather than asserts, so that a broken rule stops the fuzzer in a build with NDEBUG too.
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Holds for a non-empty name of bytes 0x21 to 0x7e without capitals or a colon. The loop passes an
// empty name, so the last line has to refuse it.
bool IsLowerToken(const QByteArray &name)
{
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            return false;
        if (static_cast<unsigned char>(c) <= 0x20 || c == ':'
            || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    }
    return !name.isEmpty();
}

} // namespace

// Takes the input through the readers in order, each working on what the one before let through. A
// refusal ends the run normally once its status and reason are checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Remote::HeadReading reading = Remote::ReadHead(bytes);
    if (reading.state == Remote::HeadState::Refused) {
        Check(!reading.reason.isEmpty());
        Check(reading.status == 400 || reading.status == 431 || reading.status == 505);
        return 0;
    }
    if (reading.state == Remote::HeadState::Incomplete) {
        // More bytes may be awaited only within the limit; past it the head has to be refused, or
        // a client that never ends its head would be buffered without bound.
        Check(bytes.size() <= Remote::MaxHeadBytes);
        return 0;
    }
    const Remote::Head &head = reading.head;
    // The size includes the blank line that ends the head: "GET / HTTP/1.1" and its two line ends
    // make 18. At least 4 keeps the start of the next comparison from going negative.
    Check(head.size >= 4 && head.size <= bytes.size() && head.size <= Remote::MaxHeadBytes);
    Check(bytes.mid(head.size - 4, 4) == "\r\n\r\n");
    Check(head.target.startsWith('/'));
    Check(head.version == "HTTP/1.1" || head.version == "HTTP/1.0");
    Check(head.fields.size() <= Remote::MaxHeadFields);
    for (const auto &[name, value] : head.fields) {
        Check(IsLowerToken(name));
        // A line break left in a value could pass for a further field wherever the value is
        // written out.
        Check(!value.contains('\r') && !value.contains('\n') && !value.contains('\0'));
    }
    // A head read from a longer stream is the same head.
    const Remote::HeadReading again = Remote::ReadHead(bytes.left(head.size));
    Check(again.state == Remote::HeadState::Complete && again.head.size == head.size);

    Remote::Policy policy;
    policy.hosts = {"127.0.0.1:8765", "localhost:8765"};
    // The parity of the input's length decides, so both policies are reached without spending an
    // input byte: 41 bytes need the token, 42 do not.
    policy.tokenRequired = size % 2 == 1;
    policy.token = "00112233445566778899aabbccddeeff";
    const Remote::Verdict verdict = Remote::Admit(head, policy);
    if (verdict.status != 0) {
        Check(verdict.status == 400 || verdict.status == 401 || verdict.status == 403
              || verdict.status == 404);
        // Status 401 comes without a reason, and the other refusals must give one.
        Check(verdict.reason.isEmpty() == (verdict.status == 401));
        return 0;
    }
    Check(verdict.bodyLength >= 0 && verdict.bodyLength <= Remote::MaxBodyBytes);
    // Compared in lower case, so a host sent in capitals may be admitted.
    Check(policy.hosts.contains(head.field("host").toLower()));
    if (verdict.upgrade)
        Check(head.path() == "/api/v1/events");

    Remote::Refusal refusal;
    const std::optional<Remote::Route> route
        = Remote::ParseRoute(head.method, head.path(), &refusal);
    if (!route) {
        Check(refusal.status == 400 || refusal.status == 404 || refusal.status == 405);
        Check(!refusal.reason.isEmpty());
        return 0;
    }
    if (route->endpoint == Remote::Endpoint::Preset || route->endpoint == Remote::Endpoint::Memory)
        Check(route->number >= 1 && route->number <= 8);
    if (route->endpoint == Remote::Endpoint::Layout)
        Check(Remote::LayoutNames().contains(route->name));

    // mid() stops at the end of the input: with a head of 18 bytes, a declared length of 10 and 22
    // bytes in all, the body is 4 bytes. Bodies cut short are thus tried too.
    const QByteArray body = bytes.mid(head.size, qsizetype(verdict.bodyLength));
    const QStringList allowed = Remote::AllowedFields(route->endpoint);
    const std::optional<QJsonObject> object = Remote::ParseBody(body, allowed, &refusal);
    if (!object) {
        Check(refusal.status == 400 && !refusal.reason.isEmpty());
        return 0;
    }
    for (auto it = object->begin(); it != object->end(); ++it)
        Check(allowed.contains(it.key()));
    // A missing name, or one that is no string, reads as an empty string here.
    const QString name = object->value(QStringLiteral("name")).toString();
    // A plain name stays in its directory: no separator, and not the one
    // name that climbs out of it (dots inside a name are ordinary).
    if (Remote::IsPlainName(name)) {
        Check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
              && name != QStringLiteral(".."));
    }
    if (route->endpoint == Remote::Endpoint::Cube) {
        const std::optional<QByteArrayList> commands = Remote::ParseCubeCall(*object, &refusal);
        if (commands) {
            // An empty command may stand in the list; any other must be framed by the bytes 02 and
            // 03.
            for (const QByteArray &command : *commands)
                Check(command.isEmpty()
                      || (command.startsWith('\x02') && command.endsWith('\x03')));
        } else {
            Check(refusal.status == 400 && !refusal.reason.isEmpty());
        }
    }
    return 0;
}
