// What the program finds when it loads this module: the one function that
// makes the server. Everything else the server uses of the program (the
// core, the remote control's requests) is the executable's own, which it
// exports for this module.

#include "server/remoteserver.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT RemoteListener *panomura_remote_listener(RemoteControl &control,
                                                                  RemoteSettings &settings)
{
    return new RemoteServer(control, settings);
}

static_assert(std::is_same_v<decltype(&panomura_remote_listener), RemoteListenerEntry>);
