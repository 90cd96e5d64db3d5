#include "core/simulator/portrouter.h"

#include "core/line/portnames.h"

PortRouter::PortRouter(PortBackend &device, PortBackend &simulated)
    : m_device(device), m_simulated(simulated)
{
    // Only the backend in use may say that the port is gone.
    m_device.setLostHandler([this](const QString &detail) {
        if (m_active == &m_device) {
            m_active = nullptr;
            reportLost(detail);
        }
    });
    m_simulated.setLostHandler([this](const QString &detail) {
        if (m_active == &m_simulated) {
            m_active = nullptr;
            reportLost(detail);
        }
    });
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
    PortBackend &target = opensSimulated(comNumber) ? m_simulated : m_device;
    if (!target.open(comNumber, baud, detail))
        return false;
    m_active = &target;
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
