/*
 * Turns written bytes into timed arrivals. write() queues them and starts a timer, and
 * deliverDue() takes from the front of the queue the bytes whose time has passed. A single
 * deadline, m_nextDoneAt, belongs to the first queued byte; the others follow it at steps of
 * byteNs().
 */
#include "core/simulator/simulatedline.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

qint64 SteadyNs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.nsecsElapsed();
}

// Often enough that a screen follows the bytes, rarely enough to cost
// nothing: about ten bytes at 9600 baud.
constexpr int TickMs = 10;

} // namespace

SimulatedLine::SimulatedLine(QObject *parent) : QObject(parent), m_clock(SteadyNs)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulatedLine::deliverDue);
}

bool SimulatedLine::open(int comNumber, qint32 baud, QString *detail)
{
    if (comNumber < 1 || baud <= 0) {
        if (detail)
            *detail = QStringLiteral("The simulated wall takes COM1 to COM9 at a rate above 0.");
        return false;
    }
    if (isOpen())
        close();
    m_comNumber = comNumber;
    m_baud = baud;
    emit opened(comNumber, baud);
    return true;
}

void SimulatedLine::close()
{
    if (!isOpen())
        return;
    const qint64 dropped = m_pending.size();
    m_pending.clear();
    m_timer.stop();
    m_comNumber = 0;
    m_baud = 0;
    emit closed(dropped);
}

qint64 SimulatedLine::byteNs() const
{
    // Start bit, eight data bits, stop bit.
    return m_baud > 0 ? 10'000'000'000LL / m_baud : 0;
}

void SimulatedLine::write(const QByteArray &bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return;
    // Only an idle line starts a new deadline; bytes joining a waiting queue must not delay the
    // byte already leaving.
    if (m_pending.isEmpty())
        m_nextDoneAt = m_clock() + byteNs();
    m_pending += bytes;
    if (!m_timer.isActive())
        m_timer.start();
}

void SimulatedLine::deliverDue()
{
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    const qint64 now = m_clock();
    if (now < m_nextDoneAt)
        return;
    // At 9600 baud a byte takes 1041666 ns, so 3000000 ns past the deadline 2 + 1 = 3 bytes are
    // due. The deadline then moves by three byte times, not to now, so late ticks do not slow the
    // line.
    const qint64 due = std::min<qint64>(m_pending.size(), (now - m_nextDoneAt) / byteNs() + 1);
    const QByteArray arrived = m_pending.left(due);
    m_pending.remove(0, due);
    m_nextDoneAt += due * byteNs();
    if (m_pending.isEmpty())
        m_timer.stop();
    emit received(arrived, m_baud);
}
