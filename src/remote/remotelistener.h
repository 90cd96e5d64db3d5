#pragma once

#include <QString>

#include <functional>
#include <memory>

class RemoteControl;
class RemoteSettings;

// The remote control's network side as the rest of the program sees it: the
// HTTP and WebSocket server, listening while the settings have it on. It is
// built as a module of its own and loaded when the remote control is first
// switched on, so that a start whose remote control stays off loads none of
// the network libraries.
class RemoteListener
{
public:
    virtual ~RemoteListener() = default;

    virtual bool isListening() const = 0;
    // The port listened on, 0 when not.
    virtual quint16 port() const = 0;
    // Why it does not listen although it is on; empty otherwise.
    virtual QString error() const = 0;
    virtual int eventClients() const = 0;
    // Listens, or stops, as the settings say now.
    virtual void apply() = 0;
    // Told after each start, stop or failure to start.
    virtual void onListeningChanged(std::function<void()> changed) = 0;
};

// Makes the listener for `control` and `settings`; null, with the reason in
// `error`, when there can be none.
using RemoteListenerMaker = std::function<std::unique_ptr<RemoteListener>(
    RemoteControl &control, RemoteSettings &settings, QString *error)>;

// The module's entry point, found by this name: a new listener, the
// caller's to delete.
using RemoteListenerEntry = RemoteListener *(*)(RemoteControl &control, RemoteSettings &settings);
inline constexpr char RemoteListenerEntryName[] = "panomura_remote_listener";
