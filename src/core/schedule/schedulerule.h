#pragma once

#include <QString>
#include <QtGlobal>

// One line of the schedule file as a value: on which weekdays, from which
// minute (and to which, for a window), what runs.
struct ScheduleRule
{
    enum class Action { Sequence, Effect };

    static constexpr int MinutesPerDay = 24 * 60;
    static constexpr int NoEnd = -1;

    // The line of the file it was read from, from 1: a later line wins.
    int line = 0;
    // Bit 0 Monday .. bit 6 Sunday.
    quint8 days = 0;
    // Minutes after midnight: start 0..1439; end 0..1440 (24:00), or NoEnd
    // for a rule that holds until the next rule starts. An end at or
    // before the start is on the next day.
    int startMinute = 0;
    int endMinute = NoEnd;
    Action action = Action::Sequence;
    // A bare name in the effects or sequences directory, as written.
    QString file;

    bool hasEnd() const { return endMinute != NoEnd; }
    // Qt's day of the week, 1 Monday .. 7 Sunday.
    bool fallsOn(int dayOfWeek) const { return days & (1u << (dayOfWeek - 1)); }
    // "sequence lobby.seq", "effect night.mur".
    QString actionText() const;
    // "Mon-Fri 08:00-18:00", as the file may write it, days normalised.
    QString whenText() const;

    friend bool operator==(const ScheduleRule &, const ScheduleRule &) = default;
};

// "08:05" for 485; "24:00" for a whole day.
QString MinuteText(int minute);
