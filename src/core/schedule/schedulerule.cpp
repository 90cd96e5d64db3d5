/*
 * Writes a rule back as text for the status and the reports, in the words the schedule file uses.
 * The day mask is gathered into runs of neighbouring days, and minutes are printed as HH:MM.
 */
#include "core/schedule/schedulerule.h"

#include <QStringList>

namespace {

const char *const DayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Runs do not go round the week, so a rule written Fri-Mon (0x71) reads "Mon,Fri-Sun". Two
// neighbours get a comma and three or more a dash: 0x17 gives "Mon-Wed,Fri".
QString DaysText(quint8 days)
{
    if (days == 0x7f)
        return QStringLiteral("Daily");
    QStringList parts;
    int day = 0;
    while (day < 7) {
        if (!(days & (1u << day))) {
            ++day;
            continue;
        }
        int last = day;
        while (last + 1 < 7 && (days & (1u << (last + 1))))
            ++last;
        QString part = QString::fromLatin1(DayNames[day]);
        if (last > day)
            part += (last == day + 1 ? QLatin1Char(',') : QLatin1Char('-'))
                    + QString::fromLatin1(DayNames[last]);
        parts << part;
        // The day after the run is either unset or past Sunday, so no day is written twice.
        day = last + 1;
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

QString MinuteText(int minute)
{
    return QStringLiteral("%1:%2")
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString ScheduleRule::actionText() const
{
    return (action == Action::Sequence ? QStringLiteral("sequence ") : QStringLiteral("effect "))
           + file;
}

QString ScheduleRule::whenText() const
{
    QString text = DaysText(days) + QLatin1Char(' ') + MinuteText(startMinute);
    if (hasEnd())
        text += QLatin1Char('-') + MinuteText(endMinute);
    return text;
}
