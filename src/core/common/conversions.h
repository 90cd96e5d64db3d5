#pragma once

#include <QString>

// The run time's number conversions with its own error texts, which the
// operator sees in the standard error box when a typed value is not a number.
template <typename T>
struct Converted
{
    T value{};
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// Optional leading blanks, a sign, decimal digits or "$" and hex digits;
// the result must fit in 32 bits.
Converted<qint32> StrToInt(const QString &text);

// Blanks around, a sign, digits with an optional "." and an exponent.
Converted<double> StrToFloat(const QString &text);

// 15 significant digits, trailing zeros dropped; scientific form ("1.5E20")
// only where fixed notation would need more than 15 digits or the value is
// below 0.00001.
QString FloatToStr(double value);
