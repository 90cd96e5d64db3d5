#pragma once

#include <QString>

#include <functional>
#include <memory>

class OscControl;
class OscSettings;

// OSC's network side as the rest of the program sees it: one port for
// datagrams and streams, listening while the settings have an address. It
// is a module of its own, loaded when OSC is first switched on, so that a
// start without OSC loads no OSC library.
class OscListener
{
public:
    virtual ~OscListener() = default;

    virtual bool isListening() const = 0;
    // The port listened on, 0 when not.
    virtual quint16 port() const = 0;
    // Why it does not listen although it is on; empty otherwise.
    virtual QString error() const = 0;
    // Messages dropped because their sender is not allowed.
    virtual int dropped() const = 0;
    // Listens, or stops, as the settings say now.
    virtual void apply() = 0;
    // Told after each start, stop or failure to start, and each drop.
    virtual void onChanged(std::function<void()> changed) = 0;
};

using OscListenerMaker = std::function<std::unique_ptr<OscListener>(
    OscControl &control, OscSettings &settings, QString *error)>;

using OscListenerEntry = OscListener *(*)(OscControl &control, OscSettings &settings);
inline constexpr char OscListenerEntryName[] = "panomura_osc_listener";
