#pragma once

#include "core/schedule/schedulerule.h"

#include <QList>
#include <QString>

#include <optional>

// The schedule file's lines: one rule a line,
//
//     DAYS START[-END] sequence|effect NAME
//
// DAYS is Mon..Sun, a range (Mon-Fri; Fri-Mon goes round the weekend), a
// list of both (Mon,Wed,Fri-Sun) or Daily. START and END are H:MM or
// HH:MM, 00:00..23:59, END also 24:00; an END at or before START is on the
// next day. NAME is the rest of the line: a file name alone, without a
// path. Words are case-blind. Blank lines and lines that start with # are
// skipped.
namespace ScheduleGrammar {

struct LineError
{
    int line = 0;
    // "line 3: ..." in words, for the window and the status.
    QString text;

    friend bool operator==(const LineError &, const LineError &) = default;
};

struct Reading
{
    QList<ScheduleRule> rules;
    QList<LineError> errors;
};

// Every line of `text`; the line numbers count from 1.
Reading Read(const QString &text);
// One line numbered `line`: the rule, nullopt for a blank or comment line,
// or nullopt and the reason in `error`.
std::optional<ScheduleRule> ReadLine(const QString &text, int line, QString *error);
// Whether `name` can be a file of the directory: not empty, no separator,
// not "." or "..", no control character. False and why in `reason`.
bool IsBareName(const QString &name, QString *reason = nullptr);

} // namespace ScheduleGrammar
