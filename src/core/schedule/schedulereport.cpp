/*
 * Puts the runner's state and the file's errors into one JSON object. Rule() writes the fields
 * that the running and the coming rule share, and ScheduleReport() adds or removes what differs
 * between them. Instants go through Time(), which puts them in the schedule's zone. Nothing is
 * evaluated here: the state is the one the runner kept from its last look at the calendar.
 */
#include "core/schedule/schedulereport.h"

#include "core/files/nativenames.h"
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulerunner.h"

#include <QJsonArray>

namespace {

// Qt's ISO format adds the offset from UTC for a time in a zone, so the receiver needs no
// knowledge of the schedule's zone. No instant becomes JSON null.
QJsonValue Time(const ScheduleRunner &runner, const std::optional<QDateTime> &instant)
{
    if (!instant)
        return QJsonValue();
    return instant->toTimeZone(runner.zone()).toString(Qt::ISODate);
}

QJsonObject Rule(const ScheduleRule &rule)
{
    return QJsonObject{
        {QStringLiteral("line"), rule.line},
        {QStringLiteral("action"), rule.action == ScheduleRule::Action::Sequence
                                       ? QStringLiteral("sequence")
                                       : QStringLiteral("effect")},
        {QStringLiteral("file"), rule.file},
        {QStringLiteral("when"), rule.whenText()},
    };
}

} // namespace

QJsonObject ScheduleReport(const ScheduleRunner &runner, const ScheduleFile &file)
{
    const ScheduleState &state = runner.state();
    // A default QJsonValue is null, which is what stays when no rule runs.
    QJsonValue now;
    if (state.now) {
        QJsonObject rule = Rule(state.now->rule);
        rule.insert(QStringLiteral("until"), Time(runner, state.now->end));
        now = rule;
    }
    QJsonValue next;
    // A change without a next rule means that the running one ends and nothing follows, so `next`
    // is still an object with its time.
    if (state.change) {
        QJsonObject then = state.next ? Rule(state.next->rule) : QJsonObject{};
        // Null values keep their keys in the object, so a reader finds line, action and file in
        // both cases.
        if (!state.next) {
            then.insert(QStringLiteral("line"), QJsonValue());
            then.insert(QStringLiteral("action"), QJsonValue());
            then.insert(QStringLiteral("file"), QJsonValue());
        }
        // Only `now` carries the rule's days and hours; for what comes next the single instant
        // `at` takes their place.
        then.remove(QStringLiteral("when"));
        then.insert(QStringLiteral("at"), Time(runner, state.change));
        next = then;
    }
    QJsonArray over;
    for (int line : state.overridden)
        over.append(line);
    QJsonArray errors;
    for (const ScheduleGrammar::LineError &error : file.errors())
        errors.append(QJsonObject{{QStringLiteral("line"), error.line},
                                  {QStringLiteral("text"), error.text}});
    return QJsonObject{
        {QStringLiteral("enabled"), runner.enabled()},
        {QStringLiteral("file"), ShownName(file.path())},
        {QStringLiteral("now"), now},
        {QStringLiteral("over"), over},
        {QStringLiteral("held"), runner.held()},
        {QStringLiteral("heldUntil"), Time(runner, runner.heldUntil())},
        {QStringLiteral("next"), next},
        {QStringLiteral("problem"),
         runner.problem().isEmpty() ? QJsonValue() : QJsonValue(runner.problem())},
        {QStringLiteral("errors"), errors},
        {QStringLiteral("status"), QJsonArray::fromStringList(runner.statusLines())},
    };
}
