#pragma once

#include "core/schedule/scheduleevaluator.h"

#include <QObject>
#include <QTimeZone>

class CalendarClock;
class ScheduleTarget;

// Carries out the rules on the calendar: whenever what should run changes,
// and at once when switched on or given new rules (so that a start inside
// a window, after a restart or a power cut, starts what should be running).
// When a window ends with nothing after it, a sequence it ran stops; an
// effect stays on the wall. A person's command holds the schedule until
// the next rule starts, so that it never undoes what someone did by hand.
class ScheduleRunner : public QObject
{
    Q_OBJECT
public:
    ScheduleRunner(ScheduleTarget &target, CalendarClock &clock,
                   QTimeZone zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    void setRules(const QList<ScheduleRule> &rules);
    const QList<ScheduleRule> &rules() const { return m_rules; }

    // Off: nothing is carried out, and what runs goes on. On: what should
    // run now is carried out, and a hold ends.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }

    // A person gave a command: held until the next rule starts.
    void operatorActed();
    bool held() const { return m_heldAt.has_value(); }
    // When the hold ends: the first start of a rule after the command.
    std::optional<QDateTime> heldUntil() const { return m_heldUntil; }

    // What the rules want now, and next, while the schedule is on; kept
    // from the last look at the calendar, which comes at every start or
    // end of a rule, so that asking costs nothing.
    const ScheduleState &state() const { return m_state; }
    // Why the last thing carried out did not run, "line N: ..."; empty
    // when it ran.
    QString problem() const { return m_problem; }
    // In words, one line each: on or off, now, held, next, a problem.
    QStringList statusLines() const;
    const QTimeZone &zone() const { return m_zone; }
    // "Mon 18:00" in the schedule's zone.
    QString localText(const QDateTime &instant) const;

signals:
    // Switched, given rules, held or released, or carried something out.
    void changed();

private:
    void evaluate();
    void carryOut(const ScheduleOccurrence &wanted);

    ScheduleTarget &m_target;
    CalendarClock &m_clock;
    QTimeZone m_zone;
    QList<ScheduleRule> m_rules;
    bool m_enabled = false;
    bool m_acting = false;
    std::optional<QDateTime> m_heldAt;
    std::optional<QDateTime> m_heldUntil;
    ScheduleState m_state;
    // What the schedule last carried out, still in force.
    std::optional<ScheduleOccurrence> m_current;
    QString m_problem;
};
