/*
 * Keeps what runs in step with the rules. New rules, the switch, a person's command and the
 * clock's wake-up all end in evaluate(), which asks the evaluator what should run now, compares
 * that with m_current, commands the target where they differ and books the next wake-up. A hold
 * leaves the state up to date but suspends the commands.
 */
#include "core/schedule/schedulerunner.h"

#include "core/schedule/calendarclock.h"
#include "core/schedule/scheduletarget.h"

#include <QStringList>

namespace {
// Looked at again at least once a day, so that the calendar ahead is fresh.
constexpr qint64 Day = 86'400;
} // namespace

ScheduleRunner::ScheduleRunner(ScheduleTarget &target, CalendarClock &clock, QTimeZone zone,
                               QObject *parent)
    : QObject(parent), m_target(target), m_clock(clock), m_zone(std::move(zone))
{}

void ScheduleRunner::setRules(const QList<ScheduleRule> &rules)
{
    m_rules = rules;
    evaluate();
    emit changed();
}

void ScheduleRunner::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // Forgetting the hold and m_current makes the next switching on carry out whatever is due,
    // even a rule that ran before. Switching off sends the target nothing, since evaluate()
    // returns early.
    m_heldAt.reset();
    m_current.reset();
    m_problem.clear();
    evaluate();
    emit changed();
}

void ScheduleRunner::operatorActed()
{
    // The target's commands may lead back here while the runner itself is giving them; m_acting
    // keeps those from being taken for a person's.
    if (!m_enabled || m_acting)
        return;
    // A further command during a hold moves its beginning, so the end is worked out anew from the
    // later time.
    m_heldAt = m_clock.now();
    evaluate();
    emit changed();
}

void ScheduleRunner::evaluate()
{
    // The old wake-up goes first, so at most one is booked, and none while the schedule is off.
    m_clock.cancel();
    if (!m_enabled) {
        m_state = {};
        m_heldUntil.reset();
        return;
    }
    const QDateTime now = m_clock.now();
    const ScheduleEvaluator evaluator(m_rules, m_zone);
    if (m_heldAt) {
        // Counted from the command and not from now: a start that has passed meanwhile must still
        // be found, or the hold would move ahead of the clock and never end. Without a coming
        // start the hold stays.
        m_heldUntil = evaluator.nextStartAfter(*m_heldAt);
        if (m_heldUntil && now >= *m_heldUntil) {
            // What runs is the person's: the rule that starts takes over
            // whatever it is.
            m_heldAt.reset();
            m_heldUntil.reset();
            m_current.reset();
            emit changed();
        }
    }
    m_state = evaluator.at(now);
    const ScheduleState &wanted = m_state;
    if (!m_heldAt) {
        // A window that follows on without a gap is not started again: after 08:00-12:00, one from
        // 12:00 that runsAs() accepts goes on. If a late wake-up skipped a gap and the new start
        // is 13:00, it is carried out afresh.
        const bool goesOn = m_current && wanted.now && wanted.now->runsAs(*m_current)
                            && wanted.now->start <= m_current->end;
        if (wanted.now && !goesOn) {
            carryOut(*wanted.now);
        } else if (!wanted.now && m_current) {
            // An effect is left as it is; only a sequence needs a command to end.
            if (m_current->rule.action == ScheduleRule::Action::Sequence) {
                m_acting = true;
                m_target.stopSequence();
                m_acting = false;
            }
            m_current.reset();
            m_problem.clear();
            emit changed();
        } else if (goesOn) {
            // Takes over the later end, so that a third adjoining window is compared with the
            // second and not with the first.
            m_current = wanted.now;
        }
    }
    // The wake-up is the earliest of a day from now, the next edge of the rules and the end of the
    // hold.
    QDateTime due = now.addSecs(Day);
    if (wanted.edge && *wanted.edge < due)
        due = *wanted.edge;
    if (m_heldUntil && *m_heldUntil < due)
        due = *m_heldUntil;
    // Announced at every wake-up: what comes next has moved on even when
    // nothing was carried out.
    m_clock.wakeAt(due, [this] {
        evaluate();
        emit changed();
    });
}

// Records the occurrence as current whether or not the target could run it; m_problem alone tells
// the difference.
void ScheduleRunner::carryOut(const ScheduleOccurrence &wanted)
{
    m_acting = true;
    const QString why = wanted.rule.action == ScheduleRule::Action::Sequence
                            ? m_target.runSequence(wanted.rule.file)
                            : m_target.runEffect(wanted.rule.file);
    m_acting = false;
    // Not tried again until the next change: a missing file stays missing.
    m_current = wanted;
    m_problem
        = why.isEmpty() ? QString() : QStringLiteral("line %1: %2").arg(wanted.rule.line).arg(why);
    emit changed();
}

QString ScheduleRunner::localText(const QDateTime &instant) const
{
    return instant.toTimeZone(m_zone).toString(QStringLiteral("ddd HH:mm"));
}

QStringList ScheduleRunner::statusLines() const
{
    if (!m_enabled)
        return {QStringLiteral("The schedule is off.")};
    QStringList lines;
    const ScheduleState &s = m_state;
    if (s.now) {
        QString now = QStringLiteral("Now: %1 (line %2, %3)")
                          .arg(s.now->rule.actionText())
                          .arg(s.now->rule.line)
                          .arg(s.now->rule.whenText());
        if (!s.overridden.isEmpty()) {
            QStringList over;
            for (int line : s.overridden)
                over << QString::number(line);
            now += QStringLiteral(", over line %1").arg(over.join(QStringLiteral(", ")));
        }
        lines << now + QLatin1Char('.');
    } else {
        lines << QStringLiteral("Now: nothing is scheduled.");
    }
    if (m_heldAt) {
        // Empty when no coming start was found, and then the line says so in words instead of a
        // time.
        const std::optional<QDateTime> &until = m_heldUntil;
        lines << QStringLiteral("Held since an operator's command at %1, until %2.")
                     .arg(localText(*m_heldAt),
                          until ? localText(*until) : QStringLiteral("a rule starts"));
    }
    if (s.change) {
        lines
            << (s.next
                    ? QStringLiteral("Next: %1, %2 (line %3).")
                          .arg(localText(*s.change), s.next->rule.actionText())
                          .arg(s.next->rule.line)
                    : QStringLiteral("Next: %1, nothing is scheduled.").arg(localText(*s.change)));
    } else {
        lines << QStringLiteral("Next: no change within a week.");
    }
    if (!m_problem.isEmpty())
        lines << QStringLiteral("Not run: ") + m_problem;
    return lines;
}
