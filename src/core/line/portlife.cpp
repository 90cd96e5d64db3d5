/*
 * Opens, closes and reopens the one port through the backend and tells the owner through Events. A
 * failed open ends in failed(); a lost port, or one given to keepTrying(), is kept in m_offline
 * and tried by the timer until retry() opens it or endWait() gives it up. Neither open() nor
 * close() clears m_offline, so endWait() has to come first when another port is chosen.
 */
#include "core/line/portlife.h"

#include "core/common/messageboxes.h"
#include "core/line/portbackend.h"

#include <QScopeGuard>

PortLife::PortLife(PortBackend &backend, MessageBoxes &boxes, Events &events)
    : m_backend(backend), m_boxes(boxes), m_events(events)
{
    m_retry.setInterval(RetryMs);
    QObject::connect(&m_retry, &QTimer::timeout, &m_retry, [this] { retry(); });
    // The handler holds this object, which must therefore still exist whenever the backend reports
    // a loss.
    m_backend.setLostHandler([this](const QString &detail) { lost(detail); });
}

QString PortLife::deviceName(int n)
{
    // One character after "COM", as the port names allow one digit.
    return QStringLiteral("COM") + QChar(char16_t(48 + n));
}

void PortLife::open(qint32 baud, int n, Use use)
{
    // A box about this open is raised while it is being made.
    m_opening = use;
    // Clears the mark on every way out, so isOpening() stays true through the events and the box
    // and no longer.
    const auto done = qScopeGuard([this] { m_opening.reset(); });
    QString detail;
    if (n != 0 && n == m_openPort && baud > 0 && m_backend.isOpen()) {
        // A network line sets the far port's rate without closing, or
        // cannot set it at all; a local device is closed and opened.
        switch (m_backend.changeRate(n, baud, &detail)) {
        case PortBackend::RateChange::Changed:
            m_baud = baud;
            m_use = use;
            m_events.portOpenedNow(n, baud);
            return;
        case PortBackend::RateChange::Refused:
            // A refused rate leaves no port open: the old one is closed before the owner is told,
            // so a handler may call keepTrying(), which needs a closed backend.
            m_backend.close();
            m_openPort = 0;
            failed(n, use, detail);
            return;
        case PortBackend::RateChange::Reopen:
            // Words left by changeRate() must not show up as the reason if the open below fails.
            detail.clear();
            break;
        }
    }
    if (m_backend.isOpen())
        m_backend.close();
    m_openPort = 0;
    if (n == 0)
        return;
    if (n < 1 || n > 9 || baud <= 0) {
        detail = QStringLiteral("There is no such port or rate.");
    } else if (m_backend.open(n, baud, &detail)) {
        m_openPort = n;
        m_baud = baud;
        m_use = use;
        m_events.portOpenedNow(n, baud);
        return;
    }
    failed(n, use, detail);
}

void PortLife::failed(int n, Use use, const QString &detail)
{
    // Told before the box, which may stay up unanswered: a port that is to
    // be tried again is tried meanwhile.
    m_lastOpenFailure = detail;
    m_events.portFailedToOpen(n, use);
    m_boxes.error(QStringLiteral("Error Opening ") + deviceName(n), detail);
}

bool PortLife::endWait()
{
    m_retry.stop();
    if (!m_offline)
        return false;
    m_offline.reset();
    return true;
}

bool PortLife::keepTrying(int n, qint32 baud, Use use)
{
    if (n < 1 || n > 9 || baud <= 0 || m_backend.isOpen())
        return false;
    // The reason is the one failed() stored before its event, so a handler of that event already
    // gets the right text.
    m_offline = Offline{n, baud, use, m_lastOpenFailure};
    m_retry.start();
    return true;
}

qint64 PortLife::close()
{
    qint64 held = 0;
    if (m_backend.isOpen()) {
        m_backend.finishStartedWrite();
        // Asked after the started write has had its chance to finish and before the close, so the
        // count covers only what the close drops.
        held = m_backend.bytesPending();
        m_backend.close();
    }
    m_openPort = 0;
    return held;
}

void PortLife::lost(const QString &detail)
{
    const int port = m_openPort;
    m_openPort = 0;
    // m_baud and m_use still describe the port that failed, so the retries use its old rate. All
    // is set before the event, whose handler already sees Offline.
    m_offline = Offline{port, m_baud, m_use, detail};
    m_retry.start();
    m_events.portWentAway(port);
}

void PortLife::retry()
{
    if (!m_offline || m_backend.isOpen()) {
        m_retry.stop();
        return;
    }
    QString detail;
    if (!m_backend.open(m_offline->port, m_offline->baud, &detail)) {
        // The owner hears of a failed try only when the reason differs, not once a second.
        if (detail != m_offline->reason) {
            m_offline->reason = detail;
            m_events.offlineReasonChanged();
        }
        return;
    }
    m_retry.stop();
    // Copied because the reset destroys the original; the reset comes before the event so that
    // state() already says Open there.
    const Offline back = *m_offline;
    m_offline.reset();
    m_openPort = back.port;
    m_baud = back.baud;
    m_use = back.use;
    m_events.portCameBack(back.port, back.baud);
}

PortLife::State PortLife::state() const
{
    if (m_offline)
        return State::Offline;
    return m_backend.isOpen() ? State::Open : State::Closed;
}

bool PortLife::isOpen() const
{
    return m_backend.isOpen();
}
