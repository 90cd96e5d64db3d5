#pragma once

#include "core/line/linetraffic.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <deque>

// The rows of the "Line Traffic" window over the collector's ring: one row
// a write, oldest first, of the kinds the filter lets through. New rows are
// taken in batches, so that a full refresh of many devices does not redraw
// the table once a frame; while paused none are taken.
class TrafficModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Time, Port, Rate, Hex, Meaning, State, Sent, ColumnCount };
    static constexpr int BatchMs = 50;

    explicit TrafficModel(LineTraffic &traffic, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Which kinds of write are shown.
    void setShown(LineDecoder::Content content, bool shown);
    bool isShown(LineDecoder::Content content) const;
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The record a row shows.
    qint64 recordAt(int row) const { return m_rows[std::size_t(row)]; }
    // The rows shown, as text: time, port, rate, hex, meaning and state,
    // separated by tabs, one line each.
    QStringList lines() const;

    // Takes the rows that wait now.
    void update();

private:
    bool passes(const LineTraffic::Record &record) const;
    void rebuild();
    void evict(qint64 first);
    void recordChanged(qint64 number);
    void schedule();

    LineTraffic &m_traffic;
    // The record numbers of the rows, in order.
    std::deque<qint64> m_rows;
    // Records from here on are not looked at yet.
    qint64 m_next = 0;
    bool m_paused = false;
    bool m_shown[3] = {true, true, true};
    // Rows whose state changed, to redraw at the next update.
    int m_changedFirst = -1;
    int m_changedLast = -1;
    QTimer m_batch;
};
