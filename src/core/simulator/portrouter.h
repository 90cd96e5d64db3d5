#pragma once

#include "core/line/portbackend.h"

#include <QSet>

// The backend the link writes to: each COMn opens either the system's
// device or the simulated line, as the ports file says, or as a run's
// --simulate says whatever the file holds. The link sees one backend and
// stays as it is.
class PortRouter : public PortBackend
{
public:
    PortRouter(PortBackend &device, PortBackend &simulated);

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
    bool isPaced() const override;
    qint64 bytesPending() const override;

private:
    PortBackend &m_device;
    PortBackend &m_simulated;
    PortBackend *m_active = nullptr;
    QSet<int> m_runSimulated;
};
