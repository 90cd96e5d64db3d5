#include "core/simulator/portrouter.h"

#include "core/line/networkaddress.h"
#include "core/line/portnames.h"

PortRouter::PortRouter(PortBackend &device, PortBackend &simulated, PortBackend *network)
    : m_device(device), m_simulated(simulated), m_network(network)
{
    // Only the backend in use may say that the port is gone, or how its
    // connection is.
    for (PortBackend *backend : {&m_device, &m_simulated, m_network}) {
        if (!backend)
            continue;
        backend->setLostHandler([this, backend](const QString &detail) {
            if (m_active == backend) {
                m_active = nullptr;
                reportLost(detail);
            }
        });
        backend->setConnectionHandler([this, backend](Connection what) {
            if (m_active == backend)
                reportConnection(what);
        });
    }
}

PortBackend *PortRouter::target(int comNumber) const
{
    if (opensSimulated(comNumber))
        return &m_simulated;
    if (NetworkAddress::isNetworkName(DevicePathForCom(comNumber)))
        return m_network;
    return &m_device;
}

bool PortRouter::opensSimulated(int n) const
{
    return simulatedForRun(n) || IsSimulatedCom(n);
}

bool PortRouter::open(int comNumber, qint32 baud, QString *detail)
{
    close();
    // Looked up at every open, as the device path is, so that a choice made
    // in "Port Names..." holds at the next open.
    PortBackend *backend = target(comNumber);
    if (!backend) {
        if (detail)
            *detail = QStringLiteral("Network lines cannot be opened here.");
        return false;
    }
    if (!backend->open(comNumber, baud, detail))
        return false;
    m_active = backend;
    return true;
}

void PortRouter::close()
{
    if (m_active && m_active->isOpen())
        m_active->close();
    m_active = nullptr;
}

bool PortRouter::isOpen() const
{
    return m_active && m_active->isOpen();
}

void PortRouter::write(const QByteArray &bytes)
{
    if (m_active)
        m_active->write(bytes);
}

bool PortRouter::isPaced() const
{
    return m_active ? m_active->isPaced() : m_device.isPaced();
}

qint64 PortRouter::bytesPending() const
{
    return m_active ? m_active->bytesPending() : 0;
}

void PortRouter::finishStartedWrite()
{
    if (m_active)
        m_active->finishStartedWrite();
}

bool PortRouter::takesWrites() const
{
    return m_active && m_active->takesWrites();
}

PortBackend::RateChange PortRouter::changeRate(int comNumber, qint32 baud, QString *detail)
{
    // The name may have been given to another kind of port since the open.
    if (!m_active || target(comNumber) != m_active)
        return RateChange::Reopen;
    return m_active->changeRate(comNumber, baud, detail);
}

QString PortRouter::connectionText() const
{
    return m_active ? m_active->connectionText() : QString();
}

bool PortRouter::isAway() const
{
    return m_active && m_active->isAway();
}
