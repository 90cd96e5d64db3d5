/*
 * Turns the schedule file's text into ScheduleRule values and worded errors. Read() cuts the text
 * into lines and passes each to ReadLine(), which splits it into words and leaves the days to
 * ReadDays(), the window to ReadTimes() and the name to IsBareName(). The helpers report a reason
 * without a line number, and ReadLine() puts the number in front. A bad line costs only itself:
 * its error is collected and reading goes on with the next.
 */
#include "core/schedule/schedulegrammar.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The index is the day's bit in ScheduleRule::days, so the order must stay Monday first.
const QString DayNames[7]
    = {QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
       QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};

int DayIndex(const QString &word)
{
    for (int i = 0; i < 7; ++i) {
        if (word.compare(DayNames[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Builds the day mask, bit 0 for Monday, by joining the comma-separated parts; days named twice
// simply set the same bit again. One bad part, an empty one as in "Mon,,Wed" included, refuses the
// whole word.
std::optional<quint8> ReadDays(const QString &word, QString *error)
{
    if (word.compare(QLatin1String("daily"), Qt::CaseInsensitive) == 0)
        return quint8(0x7f);
    quint8 days = 0;
    for (const QString &part : word.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        const int first = DayIndex(ends.first());
        // A single day is a range from itself to itself, so the loop below runs once for it.
        const int last = ends.size() == 2 ? DayIndex(ends.last()) : first;
        if (ends.size() > 2 || first < 0 || last < 0) {
            *error = QStringLiteral("\"%1\" is no days: write Mon..Sun, a range such as Mon-Fri, "
                                    "a list such as Mon,Wed or Daily")
                         .arg(word);
            return std::nullopt;
        }
        // The end is tested after the bit is set, so the last day is included and the range can go
        // round the week: Fri-Mon runs 4, 5, 6, 0 and gives 0x71. It ends because both indexes
        // were checked to lie in 0..6.
        for (int day = first;; day = (day + 1) % 7) {
            days |= quint8(1u << day);
            if (day == last)
                break;
        }
    }
    return days;
}

// Minutes after midnight, or -1. 24:00 only where `endOfDay` allows it.
int ReadMinute(const QString &text, bool endOfDay)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return -1;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    // 24:00 becomes 1440, one more than the last minute of a day. 24:01, or 24:00 as a start,
    // falls through to the range check and is refused.
    if (endOfDay && hour == 24 && minute == 0)
        return ScheduleRule::MinutesPerDay;
    if (hour > 23 || minute > 59)
        return -1;
    return hour * 60 + minute;
}

// Fills the rule's minutes only once both ends have passed, so a refused word leaves `rule` as it
// was.
bool ReadTimes(const QString &word, ScheduleRule &rule, QString *error)
{
    const QStringList ends = word.split(QLatin1Char('-'));
    const int start = ReadMinute(ends.first(), false);
    const int end = ends.size() == 2 ? ReadMinute(ends.last(), true) : ScheduleRule::NoEnd;
    // NoEnd is -1, the same value ReadMinute() returns for a failure, so a negative end counts as
    // an error only when an end was written.
    if (ends.size() > 2 || start < 0 || (ends.size() == 2 && end < 0)) {
        *error = QStringLiteral("\"%1\" is no time: write a start such as 18:00 or a window "
                                "such as 08:00-18:00 (00:00 to 23:59, an end also 24:00)")
                     .arg(word);
        return false;
    }
    // An end before the start is let through as the next day: 22:00-06:00 is stored as 1320 and
    // 360. Equal minutes could mean an empty window or a whole day, so they are refused;
    // 00:00-24:00 is 0 and 1440 and passes.
    if (end == start) {
        *error = QStringLiteral("\"%1\" ends when it starts: a whole day is 00:00-24:00").arg(word);
        return false;
    }
    rule.startMinute = start;
    rule.endMinute = end;
    return true;
}

} // namespace

namespace ScheduleGrammar {

bool IsBareName(const QString &name, QString *reason)
{
    // The reason is optional, so callers that want only yes or no may pass null.
    const auto no = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (name.isEmpty())
        return no(QStringLiteral("the file's name is missing"));
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return no(QStringLiteral("\"%1\" is a path: write the file's name alone").arg(name));
    if (name == QLatin1String("..") || name == QLatin1String("."))
        return no(QStringLiteral("\"%1\" is no file's name").arg(name));
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return no(QStringLiteral("the file's name holds a control character"));
    }
    return true;
}

std::optional<ScheduleRule> ReadLine(const QString &text, int line, QString *error)
{
    const QString trimmed = text.trimmed();
    // Cleared first because an empty error is how Read() tells a blank or comment line from a bad
    // one; both return nullopt. `error` must not be null.
    error->clear();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    // The reason goes in last, so a percent sign that it quotes from the file is not taken for a
    // placeholder.
    const auto fail = [error, line](const QString &why) {
        *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    // Three words, and the name is the rest, which may hold spaces.
    static const QRegularExpression form(
        QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\S+)(?:\\s+(.*))?$"));
    // The fourth group is optional so that a line of three words still matches and gets
    // IsBareName()'s answer that the name is missing, not the general one about the form.
    const QRegularExpressionMatch m = form.match(trimmed);
    if (!m.hasMatch())
        return fail(QStringLiteral("a rule is DAYS TIME sequence|effect NAME, such as "
                                   "\"Mon-Fri 08:00-18:00 sequence lobby.seq\""));
    ScheduleRule rule;
    rule.line = line;
    QString why;
    const std::optional<quint8> days = ReadDays(m.captured(1), &why);
    if (!days)
        return fail(why);
    rule.days = *days;
    if (!ReadTimes(m.captured(2), rule, &why))
        return fail(why);
    const QString action = m.captured(3);
    if (action.compare(QLatin1String("sequence"), Qt::CaseInsensitive) == 0)
        rule.action = ScheduleRule::Action::Sequence;
    else if (action.compare(QLatin1String("effect"), Qt::CaseInsensitive) == 0)
        rule.action = ScheduleRule::Action::Effect;
    else
        return fail(QStringLiteral("\"%1\" is no action: write sequence or effect").arg(action));
    rule.file = m.captured(4);
    if (!IsBareName(rule.file, &why))
        return fail(why);
    return rule;
}

Reading Read(const QString &text)
{
    Reading reading;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString error;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank and comment lines are counted too, so the numbers agree with what an editor shows.
        if (const std::optional<ScheduleRule> rule = ReadLine(line, i + 1, &error))
            reading.rules << *rule;
        else if (!error.isEmpty())
            reading.errors << LineError{i + 1, error};
    }
    return reading;
}

} // namespace ScheduleGrammar
