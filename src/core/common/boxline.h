#pragma once

#include "core/common/messageboxes.h"

#include <QDateTime>
#include <QString>

// The one line an unattended box leaves on stderr and in the system journal:
// its local time to the millisecond with the offset from UTC (ISO 8601), the
// kind as its title shows it, the text and the detail, for instance
//   2025-03-04T21:07:09.042+01:00 panomura: Error: file does not exist.: /shows/a.mur
// Line breaks in the text or detail become spaces, so that a box is one line.
QString BoxLine(const QDateTime &when, MessageBoxes::Kind kind, const QString &text,
                const QString &detail);

// The box's title for each kind: "Warning", "Error", "Confirm".
QString BoxTitle(MessageBoxes::Kind kind);
