// The schedule file's reader on any bytes, as an editor may leave them,
// and its calendar on what it takes. None may crash; every rule taken must
// hold what the runner relies on, and read back the same from its own
// words; the rule in force at an instant must be in force then.

#include "core/schedule/scheduleevaluator.h"
#include "core/schedule/schedulegrammar.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ScheduleGrammar::Reading reading = ScheduleGrammar::Read(text);
    int last = 0;
    for (const ScheduleGrammar::LineError &error : reading.errors) {
        Check(error.line > last);
        last = error.line;
        Check(error.text.startsWith(QStringLiteral("line %1: ").arg(error.line)));
    }
    for (const ScheduleRule &rule : reading.rules) {
        Check(rule.days != 0 && rule.days <= 0x7f);
        Check(rule.startMinute >= 0 && rule.startMinute < ScheduleRule::MinutesPerDay);
        Check(rule.endMinute == ScheduleRule::NoEnd
              || (rule.endMinute >= 0 && rule.endMinute <= ScheduleRule::MinutesPerDay
                  && rule.endMinute != rule.startMinute));
        Check(ScheduleGrammar::IsBareName(rule.file));
        QString why;
        const std::optional<ScheduleRule> again = ScheduleGrammar::ReadLine(
            rule.whenText() + QLatin1Char(' ') + rule.actionText(), rule.line, &why);
        Check(again && *again == rule);
    }
    if (reading.rules.isEmpty() || reading.rules.size() > 20)
        return 0;
    QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    if (!zone.isValid())
        zone = QTimeZone::utc();
    const ScheduleEvaluator evaluator(reading.rules, zone);
    // Around both turns of the clocks and an ordinary week.
    for (const QDateTime &instant : {QDateTime(QDate(2027, 3, 28), QTime(1, 0), Qt::UTC),
                                     QDateTime(QDate(2027, 10, 31), QTime(0, 30), Qt::UTC),
                                     QDateTime(QDate(2027, 1, 6), QTime(11, 59), Qt::UTC)}) {
        const ScheduleState state = evaluator.at(instant);
        if (state.now)
            Check(state.now->start <= instant && instant < state.now->end);
        if (state.change) {
            Check(*state.change > instant);
            const ScheduleState then = evaluator.at(*state.change);
            Check(then.now.has_value() == state.next.has_value());
        }
    }
    return 0;
}
