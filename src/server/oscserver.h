#pragma once

#include "core/settings/allowednetworks.h"
#include "core/settings/remotesettings.h"
#include "remote/osccontrol.h"
#include "remote/osclistener.h"

#include <QObject>

#include <lo/lo.h>

#include <atomic>
#include <thread>

class OscSettings;

// OSC on one port for datagrams and streams, with the OSC library's two
// servers: they take the packets apart and keep the stream connections.
// A bundle's message that falls due later waits on the main thread, not in
// the library, which would read a datagram's sender only when it is run
// (the sender of the last datagram by then). Both servers run on a thread of
// their own, since the library keeps a stream's connections to itself (a
// notifier on its listening socket would see only new connections, and a
// read could then wait). Each message is handed to the main thread, where
// `OscControl` acts on it through the core, and the thread waits for the
// answer, so that a reply on a stream goes back on its connection; the
// subscriptions' news go out as datagrams from the main thread.
class OscServer : public QObject, public OscListener
{
    Q_OBJECT
public:
    // At most so many messages wait for their time at once, each at most a
    // day ahead.
    static constexpr int MaxHeld = 256;
    static constexpr double MaxHoldSeconds = 86400;

    OscServer(OscControl &control, OscSettings &settings, QObject *parent = nullptr);
    ~OscServer() override;

    bool isListening() const override { return m_udp != nullptr; }
    quint16 port() const override { return m_port; }
    QString error() const override { return m_error; }
    int dropped() const override { return m_dropped.load(); }
    void apply() override;
    void onChanged(std::function<void()> changed) override { m_changed = std::move(changed); }

private:
    static int method(const char *path, const char *types, lo_arg **argv, int argc,
                      lo_message message, void *self);
    // On the server's thread.
    void receive(const Osc::Message &message, lo_message from);
    // On the main thread, when a held message falls due.
    void runHeld(const Osc::Message &message, const OscPeer &from, int generation);
    void run();
    bool start(const ListenAddress &address, QString *error);
    void stop();
    void sendDatagrams(const OscPeer &to, const QList<Osc::Message> &messages) const;
    void tell();

    OscControl &m_control;
    OscSettings &m_settings;
    // Read by the thread; set only while it is not running.
    AllowedNetworks m_allowed;
    lo_server m_udp = nullptr;
    lo_server m_tcp = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_dropped{0};
    // Messages waiting for their time tag, and the start they belong to: a
    // stop forgets them.
    std::atomic<int> m_held{0};
    std::atomic<int> m_generation{0};
    quint16 m_port = 0;
    QString m_error;
    std::function<void()> m_changed;
};
