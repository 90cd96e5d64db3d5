#pragma once

#include "core/line/portbackend.h"

#include <QSet>

// The backend the link writes to: each COMn opens the system's device, a
// network line or the simulated line, as its name or the ports file says,
// or as a run's --simulate says whatever the file holds. The link sees one
// backend and stays as it is.
class PortRouter : public PortBackend
{
public:
    // Without `network`, a network line's name does not open.
    PortRouter(PortBackend &device, PortBackend &simulated, PortBackend *network = nullptr);

    // COMn goes to the simulated line for this run; nothing is stored.
    void simulateForRun(int n) { m_runSimulated.insert(n); }
    bool simulatedForRun(int n) const { return m_runSimulated.contains(n); }
    // Where an open of COMn goes now.
    bool opensSimulated(int n) const;
    // The backend of the port open now, or none.
    const PortBackend *active() const { return m_active; }

    bool open(int comNumber, qint32 baud, QString *detail) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    void finishStartedWrite() override;
    bool isPaced() const override;
    qint64 bytesPending() const override;
    bool takesWrites() const override;
    RateChange changeRate(int comNumber, qint32 baud, QString *detail) override;
    QString connectionText() const override;
    bool isAway() const override;

private:
    PortBackend *target(int comNumber) const;

    PortBackend &m_device;
    PortBackend &m_simulated;
    PortBackend *m_network;
    PortBackend *m_active = nullptr;
    QSet<int> m_runSimulated;
};
