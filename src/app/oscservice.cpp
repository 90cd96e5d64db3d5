/*
 * Keeps OSC's control for the whole life of the service and adds a listener once the settings are
 * enabled. The listener reports its changes to showStatus(), which turns its state into the status
 * text in the settings and tells a new failure on stderr and in the journal. Switching OSC off
 * does not drop the listener here.
 */
#include "app/oscservice.h"

#include "core/line/linelog.h"
#include "core/settings/oscsettings.h"
#include "remote/osccontrol.h"
#include "ui/toolkit/qtmessageboxes.h"

OscService::OscService(RemoteControl &remote, OscSettings &settings, LineLog &log,
                       OscListenerMaker maker)
    : m_settings(settings), m_makeListener(std::move(maker))
{
    // Started before the control exists, since the control's time function reads this clock.
    m_clock.start();
    m_control = std::make_unique<OscControl>(remote, [this] { return m_clock.elapsed(); });
    QObject::connect(
        m_control.get(), &OscControl::refused, &log,
        [&log](const QString &from, const QString &address, const QString &reason) {
            log.note(QStringLiteral("OSC from %1 refused, %2: %3").arg(from, address, reason));
        });
    // Once a listener exists this does nothing; after a failed attempt, the next change while
    // enabled tries again.
    QObject::connect(&m_settings, &OscSettings::listenChanged, m_control.get(), [this] {
        if (m_settings.enabled() && !m_listener)
            makeListener();
    });
    if (m_settings.enabled())
        makeListener();
}

// Members go in reverse order, so the listener is destroyed before the control it was given.
OscService::~OscService() = default;

void OscService::makeListener()
{
    QString error;
    m_listener = m_makeListener ? m_makeListener(*m_control, m_settings, &error) : nullptr;
    if (!m_listener) {
        m_settings.setStatus(QStringLiteral("Not listening: ") + error);
        WriteToStderrAndJournal(MessageBoxes::Kind::Error,
                                QStringLiteral("panomura: OSC is not listening: ") + error);
        return;
    }
    // Set before apply(), so that a change reported during it already reaches showStatus().
    m_listener->onChanged([this] { showStatus(); });
    m_listener->apply();
}

void OscService::showStatus()
{
    QString status;
    if (m_listener->isListening()) {
        ListenAddress at = *m_settings.listenAddress();
        // Shows the port the listener reports, in place of the one in the settings.
        at.port = m_listener->port();
        status = QStringLiteral("Listening on %1, UDP and TCP").arg(at.text());
        if (const int dropped = m_listener->dropped(); dropped > 0)
            status
                += QStringLiteral("; %1 message(s) from senders not allowed dropped").arg(dropped);
    } else {
        status = m_listener->error().isEmpty()
                     ? QStringLiteral("Off")
                     : QStringLiteral("Not listening: ") + m_listener->error();
    }
    m_settings.setStatus(status);
    const QString failure = m_listener->isListening() ? QString() : m_listener->error();
    // A failure that repeats unchanged is told once. Listening or being off empties m_failureTold,
    // so the same failure after that is told again.
    if (!failure.isEmpty() && failure != m_failureTold)
        WriteToStderrAndJournal(MessageBoxes::Kind::Error,
                                QStringLiteral("panomura: OSC cannot listen on ") + failure);
    m_failureTold = failure;
}
