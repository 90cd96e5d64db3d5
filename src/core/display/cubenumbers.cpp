/*
 * Reads the edits' texts as numbers through StrToInt for tidying, stepping and address assignment;
 * nothing is kept between calls.
 */
#include "core/display/cubenumbers.h"

#include "core/common/conversions.h"

namespace Cube {

int Highest(Number number)
{
    return number == Number::Cube ? 99 : 9;
}

QString Normalised(const QString &text)
{
    const Converted<qint32> number = StrToInt(text);
    return number.ok() && number.value > 0 ? QString::number(number.value) : QStringLiteral("0");
}

QString Stepped(Number number, const QString &text, Adjustment adjustment)
{
    // 64 bits: one up from the largest number typed must not wrap round.
    const qint64 value = StrToInt(text).value;
    // Each direction checks only its own limit: with the cube at "150", up gives min(151, 99) =
    // 99, while down gives max(149, 0) = 149.
    if (adjustment == Adjustment::Up)
        return QString::number(qMin<qint64>(value + 1, Highest(number)));
    return QString::number(qMax<qint64>(value - 1, 0));
}

QByteArrayList AssignAddresses(const QString &rows, const QString &columns)
{
    return AssignAddresses(StrToInt(rows).value, StrToInt(columns).value);
}

} // namespace Cube
