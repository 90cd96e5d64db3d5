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
// servers: they take the packets apart, keep the stream connections and
// hold a bundle's messages until its time tag. Both run on a thread of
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
    quint16 m_port = 0;
    QString m_error;
    std::function<void()> m_changed;
};
