/*
 * Presents the records of LineTraffic as table rows by keeping only the numbers of those that pass
 * the filters, in ascending order, and reading the records when a cell is asked for. m_next is the
 * first record number not yet looked at: take() moves it on, and pausing holds it back. New
 * records and state changes are gathered and told to the views when the batch timer fires.
 * Evictions remove their rows at once, because a row must not outlive its record, and a changed
 * filter or a clear resets the model.
 */
#include "ui/traffic/trafficmodel.h"

#include "core/line/linelog.h"

#include <QFontDatabase>

#include <algorithm>

TrafficModel::TrafficModel(LineTraffic &traffic, QObject *parent)
    : QAbstractTableModel(parent), m_traffic(traffic)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(BatchMs);
    connect(&m_batch, &QTimer::timeout, this, &TrafficModel::update);
    connect(&traffic, &LineTraffic::appended, this, &TrafficModel::schedule);
    connect(&traffic, &LineTraffic::changed, this, &TrafficModel::recordChanged);
    connect(&traffic, &LineTraffic::evicted, this, &TrafficModel::evict);
    connect(&traffic, &LineTraffic::cleared, this, &TrafficModel::rebuild);
    // Records collected before this model existed sent their signals to nobody here, so they are
    // read in now.
    rebuild();
}

int TrafficModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrafficModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Counts positions in the list, not record numbers, so a row's heading changes when older rows
    // go or the filter changes.
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    switch (section) {
    case Clock:
        return QStringLiteral("Clock");
    case Time:
        return QStringLiteral("Time (ms)");
    case Port:
        return QStringLiteral("Port");
    case Rate:
        return QStringLiteral("Rate");
    case Hex:
        return QStringLiteral("Hex");
    case Meaning:
        return QStringLiteral("Meaning");
    case State:
        return QStringLiteral("State");
    case Sent:
        return QStringLiteral("Sent (ms)");
    default:
        return {};
    }
}

QVariant TrafficModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    // m_rows holds record numbers, not copies; at() can be asked for them because evict() drops
    // the rows of records that leave the ring.
    const LineTraffic::Record &r = m_traffic.at(m_rows[std::size_t(index.row())]);
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == Clock || index.column() == Time
                            || index.column() == Rate || index.column() == Sent;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::FontRole && index.column() == Hex)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Read out instead of an empty cell.
    if (role == Qt::AccessibleTextRole && index.column() == Sent
        && r.state != LineTraffic::State::Sent)
        return QStringLiteral("not sent");
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Clock:
        // The day and the offset from UTC too, for the rows around midnight
        // or a change of summer time.
        return role == Qt::ToolTipRole
                   ? LineLog::timeText(r.queuedAt().toLocalTime())
                   : r.queuedAt().toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case Time:
        return QString::number(r.queuedMs);
    case Port:
        return LineTraffic::portText(r.port);
    case Rate:
        return LineTraffic::rateText(r.baud);
    case Hex:
        return LineDecoder::hex(r.bytes());
    case Meaning:
        // Read again when shown: only the rows in sight are decoded.
        return LineDecoder::decodeItem(r.bytes(), r.content).meaning;
    case State:
        return LineTraffic::stateText(r);
    case Sent:
        return r.state == LineTraffic::State::Sent ? QString::number(r.doneMs) : QString();
    default:
        return {};
    }
}

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number typed is a whole number whatever its leading zeros: "device 12"
// finds "select device 012" but not "select device 120". Empty when the
// text holds no digit, which is matched as it is.
QRegularExpression NumberPattern(const QString &text)
{
    // The text is cut into runs of digits and of other characters. "device 012" gives the escaped
    // "device " and then the value 12, with any zeros allowed before it and no further digit on
    // either side.
    QString pattern;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        const bool digits = IsDigit(text[i]);
        while (end < text.size() && IsDigit(text[end]) == digits)
            ++end;
        const QString run = text.mid(i, end - i);
        if (digits) {
            QString value = run;
            // The last digit is kept even when it is a zero, so "000" searches for the number 0
            // and not for an empty value.
            while (value.size() > 1 && value.front() == u'0')
                value.remove(0, 1);
            pattern += QStringLiteral("(?<![0-9])0*") + value + QStringLiteral("(?![0-9])");
        } else {
            pattern += QRegularExpression::escape(run);
        }
        i = end;
    }
    // Equal only when there was no run of digits, since each such run adds its lookarounds;
    // passes() takes the empty pattern as the sign to search for plain text.
    if (pattern == QRegularExpression::escape(text))
        return {};
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool TrafficModel::passes(const LineTraffic::Record &record) const
{
    // The kind is checked first because it costs an array lookup, while the meaning has to be
    // decoded from the bytes.
    if (!m_shown[int(record.content)])
        return false;
    if (m_meaningFilter.isEmpty())
        return true;
    const QString meaning = LineDecoder::decodeItem(record.bytes(), record.content).meaning;
    if (!m_meaningNumbers.pattern().isEmpty())
        return m_meaningNumbers.match(meaning).hasMatch();
    return meaning.contains(m_meaningFilter, Qt::CaseInsensitive);
}

void TrafficModel::setMeaningFilter(const QString &text)
{
    if (text == m_meaningFilter)
        return;
    // A number at either end of the old text may grow into another number.
    const bool narrower
        = text.contains(m_meaningFilter, Qt::CaseInsensitive)
          && (m_meaningFilter.isEmpty()
              || (!IsDigit(m_meaningFilter.front()) && !IsDigit(m_meaningFilter.back())));
    m_meaningFilter = text;
    m_meaningNumbers = NumberPattern(text);
    // Going from "Rec" to "Recall" can only lose rows. Going from "device 1" to "device 12" can
    // bring some back, as the old number 1 did not match 12, so the whole ring is searched again.
    if (!narrower) {
        rebuild();
        return;
    }
    // What the old text hid the new one hides too: only the rows shown
    // need a look, not the whole ring, as the operator types on.
    beginResetModel();
    std::erase_if(m_rows, [this](qint64 n) { return !passes(m_traffic.at(n)); });
    // The range held row positions from before the erase; the reset makes the views read every row
    // again, so nothing is lost by dropping it.
    m_changedFirst = m_changedLast = -1;
    endResetModel();
    emit countsChanged();
}

void TrafficModel::setShown(LineDecoder::Content content, bool shown)
{
    if (m_shown[int(content)] == shown)
        return;
    m_shown[int(content)] = shown;
    rebuild();
}

bool TrafficModel::isShown(LineDecoder::Content content) const
{
    return m_shown[int(content)];
}

void TrafficModel::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    // Resuming shows at once what was collected during the pause and is still in the ring, without
    // waiting for another frame.
    if (!paused)
        update();
}

void TrafficModel::schedule()
{
    // A running timer is left alone: restarting it for each frame would put the update off for as
    // long as traffic keeps coming.
    if (!m_paused && !m_batch.isActive())
        m_batch.start();
}

void TrafficModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_changedFirst = m_changedLast = -1;
    // Paused, the rows stay as they were up to where they were taken.
    const qint64 end = m_paused ? std::max(m_next, m_traffic.first()) : m_traffic.end();
    // Paused with m_next at 50 and the ring holding 20 to 89, records 20 to 49 are filtered again
    // and the newer ones stay out. If the ring already starts at 60, the list becomes empty and
    // m_next moves to 60.
    for (qint64 n = m_traffic.first(); n < end; ++n) {
        if (passes(m_traffic.at(n)))
            m_rows.push_back(n);
    }
    m_next = end;
    endResetModel();
    emit countsChanged();
}

void TrafficModel::update()
{
    // setPaused() also calls this directly, and a batch still waiting would only repeat the work.
    m_batch.stop();
    if (m_changedFirst >= 0) {
        // One range covers all the gathered changes, so unchanged rows between them are read again
        // too. This is told while paused as well, so listed frames still show their new state.
        emit dataChanged(index(m_changedFirst, 0), index(m_changedLast, ColumnCount - 1));
        m_changedFirst = m_changedLast = -1;
    }
    if (!m_paused)
        take();
    emit countsChanged();
}

void TrafficModel::take()
{
    std::vector<qint64> taken;
    // Records that left the ring before they were looked at are skipped.
    for (qint64 n = std::max(m_next, m_traffic.first()); n < m_traffic.end(); ++n) {
        if (passes(m_traffic.at(n)))
            taken.push_back(n);
    }
    // Moved on even when nothing passed, so hidden records are not decoded again at the next
    // batch.
    m_next = m_traffic.end();
    // Inserting needs at least one row; with none, the last row number would lie before the first.
    if (taken.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(taken.size()) - 1);
    m_rows.insert(m_rows.end(), taken.begin(), taken.end());
    endInsertRows();
}

void TrafficModel::evict(qint64 first)
{
    // The ring reuses the oldest records' places: their rows go now.
    const auto end = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    // m_rows is ascending, so the rows to drop are at its front: with records 5, 7 and 9 listed
    // and 8 now the oldest, two rows go.
    const int gone = int(end - m_rows.begin());
    m_next = std::max(m_next, first);
    // The counts are told at the next batch, not at every write of a full
    // ring.
    if (!m_batch.isActive())
        m_batch.start();
    if (gone == 0)
        return;
    beginRemoveRows({}, 0, gone - 1);
    m_rows.erase(m_rows.begin(), end);
    endRemoveRows();
    if (m_changedFirst >= 0) {
        // The waiting range moves up with its rows. After four rows go, rows 1 to 6 become 0 to 2,
        // while rows 1 to 3 are gone altogether and the range is emptied.
        m_changedFirst = std::max(0, m_changedFirst - gone);
        m_changedLast -= gone;
        if (m_changedLast < 0)
            m_changedFirst = m_changedLast = -1;
    }
}

void TrafficModel::recordChanged(qint64 number)
{
    if (number >= m_next)
        return; // shown as it is when its row is taken
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), number);
    // A record hidden by the filters has no row to refresh.
    if (it == m_rows.end() || *it != number)
        return;
    const int row = int(it - m_rows.begin());
    // The range starts at -1, so the first change sets both ends and later ones widen it: rows 7
    // and then 3 give 3 to 7.
    m_changedFirst = m_changedFirst < 0 ? row : std::min(m_changedFirst, row);
    m_changedLast = std::max(m_changedLast, row);
    if (!m_batch.isActive())
        m_batch.start();
}

QStringList TrafficModel::lines() const
{
    QStringList out;
    out.reserve(qsizetype(m_rows.size()));
    // Goes by m_rows, so the filters and a pause hold for the saved text too; each line ends with
    // a tab and the record's state at the time of the call.
    for (qint64 n : m_rows) {
        const LineTraffic::Record &r = m_traffic.at(n);
        out << LineLog::lineText(LineTraffic::wallTime(r).toLocalTime(), r.port, r.baud, r.bytes(),
                                 LineDecoder::decodeItem(r.bytes(), r.content).meaning)
                   + QLatin1Char('\t') + LineTraffic::stateText(r);
    }
    return out;
}
