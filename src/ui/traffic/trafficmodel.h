#pragma once

#include "core/line/linetraffic.h"

#include <QAbstractTableModel>
#include <QRegularExpression>
#include <QTimer>

#include <deque>

// The rows of the "Line Traffic" window over the collector's ring: one row
// a write, oldest first, of the kinds the filter lets through and whose
// meaning holds the filter's text. New rows are taken in batches, so that
// a full refresh of many devices does not redraw the table once a frame;
// while paused none are taken.
class TrafficModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Clock, Time, Port, Rate, Hex, Meaning, State, Sent, ColumnCount };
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
    // Only the writes whose meaning holds `text`, in any letter case; all
    // when it is empty.
    void setMeaningFilter(const QString &text);
    QString meaningFilter() const { return m_meaningFilter; }
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The records taken so far that the filters keep out of the rows.
    qint64 hiddenCount() const { return m_next - m_traffic.first() - qint64(m_rows.size()); }

    // The record a row shows.
    qint64 recordAt(int row) const { return m_rows[std::size_t(row)]; }
    // The rows shown, as text: time, port, rate, hex, meaning and state,
    // separated by tabs, one line each.
    QStringList lines() const;

    // Takes the rows that wait now.
    void update();

signals:
    // The rows shown or hidden may have changed in number.
    void countsChanged();

private:
    bool passes(const LineTraffic::Record &record) const;
    // Adds the rows of the records not looked at yet.
    void take();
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
    QString m_meaningFilter;
    // How the filter is matched when it holds a number; empty otherwise.
    QRegularExpression m_meaningNumbers;
    // Rows whose state changed, to redraw at the next update.
    int m_changedFirst = -1;
    int m_changedLast = -1;
    QTimer m_batch;
};
