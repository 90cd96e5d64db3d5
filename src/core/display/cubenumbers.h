#pragma once

#include "core/display/cubeprotocol.h"

#include <QByteArrayList>
#include <QString>

// The numbers of the cube window: the cube the commands address, and the
// rows and columns "Set Cube" numbers the wall's cubes by. Each is the text
// of an edit, as the operator may type anything into it.
namespace Cube {

enum class Number { Cube, Rows, Columns };

// Where the arrows stop: 0 and this. Typing goes beyond it (cube 150 goes
// out as "150"); the next step up comes back to it.
int Highest(Number number); // 99, 9, 9

// What the edit shows after a change: plain decimal ("007" -> "7"); "0"
// for what is no number (letters, nothing, a lone minus) and for a
// negative one, which no cube, row or column has. The same text again
// when it is already plain, so the change it causes ends there.
QString Normalised(const QString &text);

// One step of an arrow from the edit's text: up to Highest() at most, down
// to 0 at least.
QString Stepped(Number number, const QString &text, Adjustment adjustment);

// "Set Cube" from the texts of the row and column edits.
QByteArrayList AssignAddresses(const QString &rows, const QString &columns);

} // namespace Cube
