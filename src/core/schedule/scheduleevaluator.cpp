/*
 * Lays weekly rules on the calendar as UTC instants and works out which one is in force, what it
 * overrides and when that changes. Each query builds its own list of occurrences around the
 * instant asked about, and winnerAt then picks from that list at the instant itself or at later
 * edges. Nothing is kept between queries, so the answers depend only on the rules, the zone and
 * the instant.
 */
#include "core/schedule/scheduleevaluator.h"

#include <algorithm>
#include <set>

namespace {

// Far enough back for a weekly rule still in force, and ahead for its end.
constexpr int DaysBefore = 8;
// The end of a rule without one is the next start, which must be in the list too: at() looks 8
// days ahead, and the next weekly start may be 7 days after that, so 15 days are needed.
constexpr int DaysAfter = 16;
constexpr qint64 Week = 7 * 86'400;

// Converts back to local time as a check: an offset that was wrong for this instant gives another
// date or time.
bool Shows(const QDateTime &utc, const QTimeZone &zone, QDate date, QTime time)
{
    const QDateTime local = utc.toTimeZone(zone);
    return local.date() == date && local.time() == time;
}

} // namespace

ScheduleEvaluator::ScheduleEvaluator(QList<ScheduleRule> rules, QTimeZone zone)
    : m_rules(std::move(rules)), m_zone(std::move(zone))
{}

QDateTime ScheduleEvaluator::LocalInstant(QDate date, int minute, const QTimeZone &zone)
{
    // Minute 1440 is midnight at the end of the day, which QTime cannot hold, so it becomes 00:00
    // of the next date.
    if (minute >= ScheduleRule::MinutesPerDay) {
        date = date.addDays(1);
        minute -= ScheduleRule::MinutesPerDay;
    }
    const QTime time(minute / 60, minute % 60);
    const QDateTime naive(date, time, Qt::UTC);
    // The offsets around the day: one of them gives the instant, unless the
    // time falls in a gap.
    std::optional<QDateTime> first;
    // Say the offset falls from +2 to +1 hours at 01:00 UTC, and 02:30 is wanted. The day before
    // gives 00:30 UTC, the day after 01:30 UTC; both show 02:30, and the earlier is kept.
    for (qint64 probe : {-86'400LL, 0LL, 86'400LL}) {
        const QDateTime utc = naive.addSecs(-zone.offsetFromUtc(naive.addSecs(probe)));
        if (Shows(utc, zone, date, time) && (!first || utc < *first))
            first = utc;
    }
    if (first)
        return *first;
    // Skipped: the clocks went forward over it, at the transition just
    // before the time read with the earlier offset.
    const QDateTime after = naive.addSecs(-zone.offsetFromUtc(naive.addSecs(-86'400)));
    // previousTransition looks strictly before its argument, so the added second lets a transition
    // exactly at `after` count. If +1 becomes +2 at 01:00 UTC, 02:30 gives 01:30 UTC here and the
    // result is 01:00 UTC, shown as 03:00.
    const QTimeZone::OffsetData jump = zone.previousTransition(after.addSecs(1));
    return jump.atUtc.isValid() ? jump.atUtc : after;
}

QList<ScheduleOccurrence> ScheduleEvaluator::occurrencesAround(const QDateTime &instant) const
{
    QList<ScheduleOccurrence> all;
    const QDate today = instant.toTimeZone(m_zone).date();
    for (int d = -DaysBefore; d <= DaysAfter; ++d) {
        const QDate date = today.addDays(d);
        for (const ScheduleRule &rule : m_rules) {
            if (!rule.fallsOn(date.dayOfWeek()))
                continue;
            ScheduleOccurrence o{rule, LocalInstant(date, rule.startMinute, m_zone), {}};
            if (rule.hasEnd()) {
                // An end not later than the start belongs to the next day: 22:00 to 06:00 runs
                // overnight, and equal times run round to the same time next day.
                const QDate endDate = rule.endMinute <= rule.startMinute ? date.addDays(1) : date;
                o.end = LocalInstant(endDate, rule.endMinute, m_zone);
                // Both ends in the skipped hour: never in force.
                if (o.end <= o.start)
                    continue;
            }
            all << o;
        }
    }
    std::stable_sort(
        all.begin(), all.end(),
        [](const ScheduleOccurrence &a, const ScheduleOccurrence &b) { return a.start < b.start; });
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].rule.hasEnd())
            continue;
        // Until the next start of any rule.
        qsizetype j = i + 1;
        // Occurrences that start together are stepped over, otherwise the first of them would end
        // at its own start and never be in force.
        while (j < all.size() && all[j].start <= all[i].start)
            ++j;
        all[i].end = j < all.size() ? all[j].start : all[i].start.addSecs(Week);
    }
    return all;
}

std::optional<ScheduleOccurrence> ScheduleEvaluator::winnerAt(const QList<ScheduleOccurrence> &all,
                                                              const QDateTime &instant,
                                                              QList<int> *overridden)
{
    std::optional<ScheduleOccurrence> winner;
    QList<int> inForce;
    for (const ScheduleOccurrence &o : all) {
        // The start is included and the end is not, so at 10:00 a rule ending then has already
        // given way to one starting then.
        if (o.start > instant || o.end <= instant)
            continue;
        inForce << o.rule.line;
        if (!winner || o.rule.line > winner->rule.line)
            winner = o;
    }
    if (overridden && winner) {
        inForce.removeAll(winner->rule.line);
        std::sort(inForce.begin(), inForce.end());
        inForce.erase(std::unique(inForce.begin(), inForce.end()), inForce.end());
        *overridden = inForce;
    }
    return winner;
}

ScheduleState ScheduleEvaluator::at(const QDateTime &instant) const
{
    ScheduleState state;
    const QList<ScheduleOccurrence> all = occurrencesAround(instant);
    state.now = winnerAt(all, instant, &state.overridden);
    // The set sorts the instants and merges equal ones, so an end and a start at the same moment
    // are judged once.
    std::set<QDateTime> edges;
    for (const ScheduleOccurrence &o : all) {
        if (o.start > instant)
            edges.insert(o.start);
        if (o.end > instant)
            edges.insert(o.end);
    }
    if (!edges.empty())
        state.edge = *edges.begin();
    const QDateTime horizon = instant.addSecs(Week + 86'400);
    std::optional<ScheduleOccurrence> running = state.now;
    for (const QDateTime &edge : edges) {
        if (edge > horizon)
            break;
        const std::optional<ScheduleOccurrence> then = winnerAt(all, edge);
        // No change is reported while nothing keeps running, or while the same file continues
        // without a gap. With one file at 08:00 to 10:00 and again at 10:00 to 12:00, the edge at
        // 10:00 is passed over and the change is at 12:00.
        const bool goesOn
            = (!running && !then)
              || (running && then && then->runsAs(*running) && then->start <= running->end);
        if (goesOn) {
            running = then;
            continue;
        }
        state.change = edge;
        state.next = then;
        break;
    }
    return state;
}

std::optional<QDateTime> ScheduleEvaluator::nextStartAfter(const QDateTime &instant) const
{
    const QList<ScheduleOccurrence> all = occurrencesAround(instant);
    for (const ScheduleOccurrence &o : all) {
        if (o.start <= instant)
            continue;
        // A start counts only if that occurrence wins at once; one that begins under a later line
        // still in force is passed over.
        const std::optional<ScheduleOccurrence> then = winnerAt(all, o.start);
        if (then && then->start == o.start)
            return o.start;
    }
    return std::nullopt;
}
