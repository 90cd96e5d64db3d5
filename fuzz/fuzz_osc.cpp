// OSC packets of any bytes, as a sender may send them: taken apart by the
// OSC library as the server's are (messages and bundles), each message read
// by the program's reader. None may crash, every refusal has its reason, and
// what is let through holds what the remote control relies on.

#include "remote/oscrequest.h"
#include "server/oscmessages.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

int Read(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *)
{
    const Osc::Message message = Osc::FromLibrary(path, types, argv, argc);
    Check(message.arguments.size() == message.types.size());
    QString reason;
    const std::optional<Osc::Request> request = Osc::ReadMessage(message, &reason);
    if (!request) {
        Check(!reason.isEmpty());
        Check(!Osc::Serialised(Osc::ErrorMessage(reason)).isEmpty());
        return 0;
    }
    using Remote::Endpoint;
    const Remote::Route &route = request->route;
    if (route.endpoint == Endpoint::Preset || route.endpoint == Endpoint::Memory)
        Check(route.number >= 1 && route.number <= 8);
    if (route.endpoint == Endpoint::Layout)
        Check(Remote::LayoutNames().contains(route.name));
    if (request->body.contains(QStringLiteral("name"))) {
        const QString name = request->body.value(QStringLiteral("name")).toString();
        Check(Remote::IsPlainName(name) && !name.contains(QLatin1String("..")));
    }
    if (request->kind == Osc::Kind::Subscribe)
        Check(request->seconds >= 0 && request->seconds <= Osc::MaxSubscription);
    return 0;
}

void Ignore(int, const char *, const char *) {}

// A server that is never listened on: the library's reading of packets
// handed to it, with the bundles' messages at once whatever their time.
lo_server Reader()
{
    static const QByteArray socket
        = QDir::tempPath().toLocal8Bit() + "/panomura-fuzz-osc-" + QByteArray::number(::getpid());
    ::unlink(socket.constData());
    lo_server server = lo_server_new_with_proto(socket.constData(), LO_UNIX, &Ignore);
    Check(server != nullptr);
    ::unlink(socket.constData());
    lo_server_enable_queue(server, 0, 0);
    lo_server_add_method(server, nullptr, nullptr, &Read, nullptr);
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static lo_server server = Reader();
    // The library reads in place: a copy it may change.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.isEmpty())
        lo_server_dispatch_data(server, bytes.data(), std::size_t(bytes.size()));
    return 0;
}
