// What the program finds when it loads the OSC module: the one function
// that makes the server.

#include "server/oscserver.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT OscListener *panomura_osc_listener(OscControl &control,
                                                            OscSettings &settings)
{
    return new OscServer(control, settings);
}

static_assert(std::is_same_v<decltype(&panomura_osc_listener), OscListenerEntry>);
