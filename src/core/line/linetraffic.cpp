/*
 * Keeps the latest writes of a link in a ring of records. A write told as queued gets the next
 * number and slot; when it is later told as sent or dropped, its id leads back to that record,
 * which takes the final state and time. Within a run all records share one reading of the clocks.
 * Signals about single records go out only once something has connected to them.
 */
#include "core/line/linetraffic.h"

#include <QMetaMethod>

#include <cstring>

void LineTraffic::Record::setBytes(QByteArrayView bytes)
{
    if (bytes.size() <= ShortBytes) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.isEmpty())
            std::memcpy(m_short, bytes.data(), std::size_t(bytes.size()));
        m_shortSize = qint8(bytes.size());
        // The slot may have held a long write before; its buffer is let go.
        if (!m_long.isNull())
            m_long = QByteArray();
        return;
    }
    m_long = bytes.toByteArray();
    m_shortSize = -1;
}

LineTraffic::LineTraffic(Link &link, qsizetype capacity, QObject *parent)
    : QObject(parent), m_link(link), m_capacity(std::max<qsizetype>(1, capacity))
{
    m_timer.start();
    m_clock = [this] { return m_timer.elapsed(); };
    m_wallClock = [] { return QDateTime::currentDateTimeUtc(); };
    m_link.addWatcher(this);
}

LineTraffic::~LineTraffic()
{
    m_link.removeWatcher(this);
}

void LineTraffic::runBegins()
{
    m_runMs = m_clock();
    m_runWallMs = m_wallClock().toMSecsSinceEpoch();
    m_inRun = true;
}

void LineTraffic::runEnds()
{
    m_inRun = false;
}

void LineTraffic::writeSent(const LineWrite &write)
{
    done(write, State::Sent);
}

void LineTraffic::writeDropped(const LineWrite &write, LineWrite::Drop why)
{
    switch (why) {
    case LineWrite::Drop::Superseded:
        done(write, State::Superseded);
        break;
    case LineWrite::Drop::PortLost:
        done(write, State::PortLost);
        break;
    case LineWrite::Drop::Closed:
        done(write, State::Closed);
        break;
    case LineWrite::Drop::NoPort:
        done(write, State::NoPort);
        break;
    }
}

const LineTraffic::Record &LineTraffic::at(qint64 number) const
{
    // The number must lie in [first(), end()); it is not checked here.
    return m_ring[slotOf(number)];
}

void LineTraffic::clear()
{
    // The slots keep their old contents until they are written over. A write queued before this
    // and sent after it falls below m_first, so done() passes it by.
    m_first = m_end;
    emit cleared();
}

void LineTraffic::writeQueued(const LineWrite &write)
{
    record(write, State::Queued);
}

void LineTraffic::writeQueuedAndSent(const LineWrite &write)
{
    // One record made as sent, in place of the base class's two calls and the lookup the second
    // would need.
    record(write, State::Sent);
}

void LineTraffic::record(const LineWrite &write, State state)
{
    const qint64 number = m_end;
    // The link numbers its writes one after another, so a record is found
    // again from the write's number.
    m_idBase = qint64(write.id) - number;
    m_based = true;
    if (number - m_first >= m_capacity) {
        // With a capacity of 3 and records 0 to 2 held, record 3 moves m_first to 1. The signal
        // goes out before the slot is reused, while end() is still 3.
        m_first = number - m_capacity + 1;
        // Once the ring is full this is every write.
        if (m_evictionWatched)
            emit evicted(m_first);
    }
    // The ring grows to its capacity as it fills.
    const auto slot = std::size_t(m_endSlot);
    // Slots are taken in order, so the two are equal only while the ring is still growing.
    if (slot == m_ring.size())
        m_ring.emplace_back();
    Record &r = m_ring[slot];
    r.id = write.id;
    r.setBytes(write.bytes);
    r.content = write.content;
    r.port = write.port;
    r.baud = write.baud;
    r.background = write.background;
    r.queuedMs = now();
    r.queuedAtMs = wallNow();
    // A write told sent or dropped at once is done when it is queued.
    r.doneMs = state == State::Queued ? -1 : r.queuedMs;
    r.state = state;
    // m_end and m_endSlot move together, as slotOf() counts back from both, and before the
    // signals, so that a receiver can already read the record.
    m_end = number + 1;
    if (++m_endSlot == m_capacity)
        m_endSlot = 0;
    if (m_watched) {
        emit appended(number);
        if (state != State::Queued)
            emit changed(number);
    }
}

void LineTraffic::done(const LineWrite &write, State state)
{
    // If record 0 had id 11, the base is 11 and id 15 is record 4. Before the first record there
    // is no base; a number below m_first was evicted or cleared.
    const qint64 number = qint64(write.id) - m_idBase;
    if (!m_based || number < m_first || number >= m_end)
        return;
    Record &r = m_ring[slotOf(number)];
    // Had the ids skipped some numbers, the base would have shifted and this slot could belong to
    // another write.
    if (r.id != write.id)
        return;
    r.state = state;
    r.doneMs = now();
    // Sent where it went, which a reopening ahead of it decided.
    if (state == State::Sent) {
        r.port = write.port;
        r.baud = write.baud;
    }
    if (m_watched)
        emit changed(number);
}

// Queued at 1000 ms and sent at 1250 ms gives the queueing time plus 250 ms, even if the system's
// clock was set in between.
QDateTime LineTraffic::wallTime(const Record &record)
{
    // Sent after it was queued by what the steady clock counted between.
    return record.state == State::Sent ? record.queuedAt().addMSecs(record.doneMs - record.queuedMs)
                                       : record.queuedAt();
}

QString LineTraffic::stateText(State state)
{
    switch (state) {
    case State::Queued:
        return QStringLiteral("queued");
    case State::Sent:
        return QStringLiteral("sent");
    case State::Superseded:
        return QStringLiteral("dropped: superseded");
    case State::PortLost:
        return QStringLiteral("dropped: port lost");
    case State::Closed:
        return QStringLiteral("dropped: port closed");
    case State::NoPort:
        return QStringLiteral("dropped: no port open");
    }
    return {};
}

QString LineTraffic::stateText(const Record &record)
{
    const QString text = stateText(record.state);
    return record.background ? text + QStringLiteral(" (healing)") : text;
}

QString LineTraffic::portText(int port)
{
    return port > 0 ? Link::deviceName(port) : QStringLiteral("-");
}

QString LineTraffic::rateText(qint32 baud)
{
    return baud > 0 ? QString::number(baud) : QStringLiteral("-");
}

void LineTraffic::connectNotify(const QMetaMethod &signal)
{
    // A connection to either signal turns on both.
    if (signal == QMetaMethod::fromSignal(&LineTraffic::appended)
        || signal == QMetaMethod::fromSignal(&LineTraffic::changed))
        m_watched = true;
    if (signal == QMetaMethod::fromSignal(&LineTraffic::evicted))
        m_evictionWatched = true;
}
