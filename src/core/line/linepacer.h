#pragma once

#include <QTimer>

#include <functional>

class PortBackend;

// What may be handed to a paced backend now: a tenth of a second of line
// time ahead of the line, at 10 bits a byte (8-N-1), corrected by what the
// backend says it still holds. It wakes its owner when there is room again.
class LinePacer
{
public:
    // Line time handed to the system ahead of the line.
    static constexpr qint64 LeadNs = 100'000'000;

    LinePacer(PortBackend &backend, std::function<void()> wake);

    // The steady clock the pacer reads unless given another, in ns.
    static qint64 steadyNs();

    // Monotonic nanoseconds; tests pass a clock of their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // A port opened at `baud`: nothing of it is with the line yet.
    void restart(qint32 baud);
    qint32 baud() const { return m_baud; }
    // The line time of one byte at the last rate opened.
    qint64 byteNs() const;
    // Line time of what was handed over and is not on the line yet.
    qint64 outstandingNs() const;

    // Whether the next write may be handed over now; when not, the wake
    // comes when half the lead is left.
    bool mayHand();
    // A write of `bytes` was handed over.
    void handed(qsizetype bytes) { m_lineFreeAt += bytes * byteNs(); }

    // The wake comes in `ns` at the latest.
    void wakeIn(qint64 ns);
    void stop() { m_wake.stop(); }

private:
    PortBackend &m_backend;
    QTimer m_wake;
    std::function<qint64()> m_clock;
    qint32 m_baud = 0;
    // When the line will have sent everything handed over, by the clock.
    qint64 m_lineFreeAt = 0;
};
