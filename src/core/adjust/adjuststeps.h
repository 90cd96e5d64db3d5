#pragma once

// The arithmetic of the monitor dialogs that needs no window: what one tick
// of an arrow does to a value, what Enter accepts, and how a zoom word is
// shown.

#include "core/wall/wall.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The eight arrow buttons of both dialogs. The zoom cross: VZUP top, VZDN
// bottom, HZDN left, HZUP right; the position cross: VPDN top, VPUP bottom,
// HPR left, HPL right.
enum class Arrow { VZUP, VZDN, HZDN, HZUP, VPDN, VPUP, HPR, HPL };

// Which value an arrow changes.
MonitorValue ArrowValue(Arrow arrow);

// One tick of an arrow on the selected monitor's value. step is 1, 10 or
// 100 (0: no change). A step its bound refuses leaves the value as it is;
// the horizontal position wraps modulo 512.
quint16 MonitorTick(Arrow arrow, quint16 value, int step);

// The same for the group dialog, whose horizontal position refuses the
// larger steps near the ends instead of wrapping past them.
quint16 GroupTick(Arrow arrow, quint16 value, int step);

// A zoom word 0x8000 / factor shown as the factor, 15 significant digits.
// The word 0 has no factor: it shows ZoomWordZeroText.
QString FactorText(quint16 word);
extern const char ZoomWordZeroText[];

// A factor typed in a zoom edit: 1..32768 gives the word 32768 / factor
// rounded to the nearest (halves to even); anything else keeps `stored`.
quint16 ZoomFromFactor(double factor, quint16 stored);

// A position typed in an edit: 0..max is taken, anything else keeps
// `stored`.
quint16 PositionFromNumber(qint32 number, int max, quint16 stored);
constexpr int MaxTypedHPos = 512;
constexpr int MaxTypedVPos = 768;

// A value as its edit shows it: a zoom word as its factor, a position as
// the number.
QString ValueText(MonitorValue value, quint16 word);

// The text of the edit of `value` read as that value: a factor for the
// zooms, an integer for the positions, with the bounds above.
struct TypedValue
{
    QString error;     // not a number: the conversion's error text
    quint16 value = 0; // otherwise what to store: the typed value, or `stored` when refused
    QString asRead;    // a position's number as read, even a refused one
};
TypedValue ReadTypedValue(MonitorValue value, const QString &text, quint16 stored);

// What Enter (or leaving an edit) did with the text typed in it.
struct EditResult
{
    // Not a number: the conversion's error text. Nothing was stored or
    // sent, and the edit keeps its text.
    QString error;
    // Otherwise what the edit shows now; none when there was nothing to
    // adjust.
    std::optional<QString> text;
};
