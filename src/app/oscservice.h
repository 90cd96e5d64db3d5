#pragma once

#include "remote/osclistener.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class LineLog;
class OscControl;
class OscSettings;
class RemoteControl;

// OSC in the program: its control over the remote control's calls, made
// with the windows, and its server, loaded from its module when OSC is
// first switched on. It keeps the status the SetUp page shows, and says on
// stderr and in the journal where it cannot listen.
class OscService
{
public:
    // A refused message is a line of `log` (--log).
    OscService(RemoteControl &remote, OscSettings &settings, LineLog &log, OscListenerMaker maker);
    ~OscService();

    OscControl &control() const { return *m_control; }
    // Made when OSC is first switched on.
    OscListener *listener() const { return m_listener.get(); }

private:
    void makeListener();
    void showStatus();

    OscSettings &m_settings;
    QElapsedTimer m_clock;
    std::unique_ptr<OscControl> m_control;
    OscListenerMaker m_makeListener;
    std::unique_ptr<OscListener> m_listener;
    QString m_failureTold;
};
