#pragma once

#include <QJsonObject>

class ScheduleFile;
class ScheduleRunner;

// The schedule's state for the remote controls, the same the window shows:
//
//   enabled    whether it runs
//   file       the rules' file
//   now        the rule that runs: line, action ("sequence", "effect"),
//              file, when ("Mon-Fri 08:00-18:00") and until (an ISO 8601
//              local time with its offset); null when none
//   over       the lines of the other rules in force, which it wins over
//   held, heldUntil   a person's command holds it, until that time
//   next       what runs next: at, and line, action and file (null when
//              nothing runs then); null when nothing changes within a week
//   problem    why the rule last carried out did not run, or null
//   errors     the file's bad lines: line, text
//   status     the window's status lines
QJsonObject ScheduleReport(const ScheduleRunner &runner, const ScheduleFile &file);
