#pragma once

#include "core/line/link.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <vector>

// What went to the line since the program started, for the traffic
// monitor: the last writes (a ring of Capacity), each with when it was
// queued and when it was sent, or why it was dropped. It listens to the
// link from the start, so a monitor opened later shows what went before.
class LineTraffic : public QObject, private LineWatcher
{
    Q_OBJECT
public:
    static constexpr qsizetype Capacity = 100'000;

    enum class State : quint8 { Queued, Sent, Superseded, PortLost, Closed, NoPort };
    Q_ENUM(State)

    // The ring holds 100,000 of these and is written in order. A frame's
    // few bytes are kept in the record itself: a buffer of their own, one
    // per record, would be a cache miss at every write once the ring is
    // larger than the cache.
    struct Record
    {
        quint64 id = 0;
        // Milliseconds since the collector started: queued, and sent or
        // dropped (-1 while queued).
        qint64 queuedMs = 0;
        qint64 doneMs = -1;
        // The wall-clock time it was queued, in UTC milliseconds since
        // 1970. Kept apart from the milliseconds above, which never jump:
        // the system's clock may be set while the program runs. A number,
        // not a QDateTime: copying one at each write made a full refresh
        // with the collector listening some 6% slower.
        qint64 queuedAtMs = 0;
        QDateTime queuedAt() const
        {
            return QDateTime::fromMSecsSinceEpoch(queuedAtMs, Qt::UTC);
        }
        Link::Content content = Link::Content::SplitterFrame;
        int port = 0;
        qint32 baud = 0;
        State state = State::Queued;
        // Of the healing refresh, which goes while nothing else waits.
        bool background = false;

        QByteArrayView bytes() const
        {
            return m_shortSize >= 0 ? QByteArrayView(m_short, m_shortSize) : QByteArrayView(m_long);
        }
        void setBytes(QByteArrayView bytes);

    private:
        static constexpr qsizetype ShortBytes = 15;
        char m_short[ShortBytes] = {};
        // -1: the bytes are in m_long.
        qint8 m_shortSize = 0;
        QByteArray m_long;
    };

    explicit LineTraffic(Link &link, qsizetype capacity = Capacity, QObject *parent = nullptr);
    ~LineTraffic() override;

    // Records are numbered in the order they were queued; the ring holds
    // [first(), end()).
    qint64 first() const { return m_first; }
    qint64 end() const { return m_end; }
    const Record &at(qint64 number) const;
    qsizetype capacity() const { return m_capacity; }
    // Forgets every record; numbering goes on.
    void clear();

    // The wall-clock time a record was sent, or queued when it was not.
    static QDateTime wallTime(const Record &record);

    // Milliseconds since the start; tests pass a clock of their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // The date and time in UTC; tests pass one of their own.
    void setWallClock(std::function<QDateTime()> clock) { m_wallClock = std::move(clock); }

    // "queued", "sent", "dropped: superseded", ...
    static QString stateText(State state);
    // The same, "(healing)" after it for the healing refresh's writes.
    static QString stateText(const Record &record);
    // "COM1", or "-" for none; "9600", or "-".
    static QString portText(int port);
    static QString rateText(qint32 baud);

signals:
    void appended(qint64 number);
    // A record was sent or dropped.
    void changed(qint64 number);
    // The oldest records up to `first` (not included) made room.
    void evicted(qint64 first);
    void cleared();

protected:
    // A write is told on only once a window listens: the line's writes
    // come by the thousand. Not undone at a disconnection, where Qt may
    // hold the lock that asking who is still connected needs.
    void connectNotify(const QMetaMethod &signal) override;

private:
    void writeQueued(const LineWrite &write) override;
    void writeQueuedAndSent(const LineWrite &write) override;
    // A new record of `write`, queued or, at once, sent.
    void record(const LineWrite &write, State state);
    void writeSent(const LineWrite &write) override;
    void writeDropped(const LineWrite &write, LineWrite::Drop why) override;
    void runBegins() override;
    void runEnds() override;
    void done(const LineWrite &write, State state);
    // The clocks, read once for a run of writes.
    qint64 now() const { return m_inRun ? m_runMs : m_clock(); }
    qint64 wallNow() const { return m_inRun ? m_runWallMs : m_wallClock().toMSecsSinceEpoch(); }
    // The slot of a record in [m_first, m_end).
    std::size_t slotOf(qint64 number) const
    {
        const qint64 slot = m_endSlot - (m_end - number);
        return std::size_t(slot < 0 ? slot + m_capacity : slot);
    }

    Link &m_link;

    qint64 m_capacity;
    std::vector<Record> m_ring;
    qint64 m_first = 0;
    qint64 m_end = 0;
    // The slot record m_end goes to, kept as it moves: a division at every
    // write would cost as much as the rest of the record.
    qint64 m_endSlot = 0;
    // The number of the record of write id: id - m_idBase.
    qint64 m_idBase = 0;
    bool m_based = false;
    bool m_watched = false;
    bool m_evictionWatched = false;
    bool m_inRun = false;
    qint64 m_runMs = 0;
    qint64 m_runWallMs = 0;
    QElapsedTimer m_timer;
    std::function<qint64()> m_clock;
    std::function<QDateTime()> m_wallClock;
};
