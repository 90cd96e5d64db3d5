/*
 * Estimates how long the bytes already handed over still occupy the line, and holds back more once
 * that reaches the lead. mayHand() either allows the next write or sets a one-shot timer that
 * calls the wake function.
 */
#include "core/line/linepacer.h"

#include "core/line/portbackend.h"

#include <QElapsedTimer>

#include <algorithm>

qint64 LinePacer::steadyNs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.nsecsElapsed();
}

LinePacer::LinePacer(PortBackend &backend, std::function<void()> wake)
    : m_backend(backend), m_clock(steadyNs)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_wake, &QTimer::timeout, &m_wake, std::move(wake));
}

void LinePacer::restart(qint32 baud)
{
    m_baud = baud;
    m_lineFreeAt = m_clock();
}

// At 9600 baud a byte takes 1,041,666 ns.
qint64 LinePacer::byteNs() const
{
    // Start bit, eight data bits, stop bit.
    return m_baud > 0 ? 10'000'000'000LL / m_baud : 0;
}

qint64 LinePacer::outstandingNs() const
{
    if (!m_backend.isOpen() || !m_backend.isPaced())
        return 0;
    const qint64 byClock = std::max<qint64>(0, m_lineFreeAt - m_clock());
    const qint64 bySystem = m_backend.bytesPending() * byteNs();
    // The longer estimate wins, so a system count that falls early does not release bytes too
    // soon.
    return std::max(byClock, bySystem);
}

bool LinePacer::mayHand()
{
    if (!m_backend.isPaced())
        return true;
    const qint64 left = outstandingNs();
    if (left >= LeadNs) {
        // Woken when half the lead is left, to hand over the next half.
        wakeIn(left - LeadNs / 2);
        return false;
    }
    const qint64 now = m_clock();
    // What the system says it holds moves the estimate, never back.
    m_lineFreeAt = std::max({m_lineFreeAt, now, now + m_backend.bytesPending() * byteNs()});
    return true;
}

void LinePacer::wakeIn(qint64 ns)
{
    // Rounded up so the wake is not early: 1,200,000 ns becomes 2 ms. A timer already due sooner
    // is kept.
    const qint64 ms = std::max<qint64>(1, (ns + 999'999) / 1'000'000);
    if (!m_wake.isActive() || m_wake.remainingTime() > ms)
        m_wake.start(int(std::min<qint64>(ms, 60'000)));
}
