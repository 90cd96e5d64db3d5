#pragma once

#include "core/schedule/schedulerule.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <optional>

// One time a rule is in force: from its start to its end, as instants. A
// rule with a start alone holds until the next rule starts.
struct ScheduleOccurrence
{
    ScheduleRule rule;
    QDateTime start;
    QDateTime end;

    // The same file run the same way: one following the other without a
    // gap goes on rather than starting again.
    bool runsAs(const ScheduleOccurrence &other) const
    {
        return rule.action == other.rule.action && rule.file == other.rule.file;
    }
};

// What the schedule wants at one instant.
struct ScheduleState
{
    // The rule in force that wins (the latest line among those in force).
    std::optional<ScheduleOccurrence> now;
    // The lines of the other rules in force, which it wins over.
    QList<int> overridden;
    // When what runs changes next, and what runs then (nothing: nullopt).
    std::optional<QDateTime> change;
    std::optional<ScheduleOccurrence> next;
    // When a rule next starts or ends, whether or not that changes what
    // runs: until then all of the above holds.
    std::optional<QDateTime> edge;
};

// The rules laid on the calendar of one time zone. A start or end that
// does not exist (the hour skipped in spring) is the first minute that
// does; one that happens twice (the hour repeated in autumn) is the first.
class ScheduleEvaluator
{
public:
    ScheduleEvaluator(QList<ScheduleRule> rules, QTimeZone zone);

    ScheduleState at(const QDateTime &instant) const;
    // The first instant after `instant` at which a rule starts and wins,
    // or nullopt when there are no rules.
    std::optional<QDateTime> nextStartAfter(const QDateTime &instant) const;

    // The instant `minute` (0..1440) of `date` in `zone` shows, as above.
    static QDateTime LocalInstant(QDate date, int minute, const QTimeZone &zone);

private:
    // Every occurrence that may be in force at `instant` or start within a
    // week after it, ordered by start.
    QList<ScheduleOccurrence> occurrencesAround(const QDateTime &instant) const;
    static std::optional<ScheduleOccurrence> winnerAt(const QList<ScheduleOccurrence> &all,
                                                      const QDateTime &instant,
                                                      QList<int> *overridden = nullptr);

    QList<ScheduleRule> m_rules;
    QTimeZone m_zone;
};
