/*
 * Turns typed text into a 32-bit integer or a double, and a double back into text. Each parser
 * returns the value with an empty error, or zero with a message quoting the text, so callers must
 * test the error: zero is also a valid result. Printing goes through a decimal mantissa and
 * exponent, from which the fixed or scientific form is put together.
 */
#include "core/common/conversions.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {

QString integerError(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString floatError(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

} // namespace

Converted<qint32> StrToInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    // The sign stands before the base prefix, so "-$10" is -16.
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing follows the blanks, sign or prefix: "", "-", "$" and "0x" are refused here.
    if (i >= n)
        return {0, integerError(text)};

    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = QChar(text.at(i)).digitValue();
        const ushort u = text.at(i).unicode();
        int value = -1;
        // digitValue also knows the digits of other scripts; u < 128 keeps to ASCII 0 to 9.
        if (u < 128 && digit >= 0)
            value = digit;
        else if (base == 16 && u >= 'a' && u <= 'f')
            value = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            value = u - 'A' + 10;
        if (value < 0 || value >= base)
            return {0, integerError(text)};
        magnitude = magnitude * base + value;
        // Tested at each digit so that a long input cannot overflow 64 bits. 2147483648 must pass
        // here because "-2147483648" is valid; for decimal numbers the sign is taken into account
        // below.
        if (magnitude > qint64(0x80000000))
            return {0, integerError(text)};
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (base == 10 && (result > qint64(0x7FFFFFFF) || result < -qint64(0x80000000)))
        return {0, integerError(text)};
    // Hex notation covers the whole 32-bit pattern, as in the run time.
    return {static_cast<qint32>(static_cast<quint32>(result)), {}};
}

Converted<double> StrToFloat(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *$"));
    if (!pattern.match(text).hasMatch())
        return {0.0, floatError(text)};
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "1e999" matches the pattern but has no finite double.
    if (!ok || !std::isfinite(value))
        return {0.0, floatError(text)};
    return {value, {}};
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal too and so prints without a sign.
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first, then decide the notation from the
    // rounded exponent, so that 999999999999999.9 becomes "1E15".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString sci = QString::fromLatin1(buffer);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    QString mantissa = sci.left(ePos);
    const int exponent = sci.mid(ePos + 1).toInt();
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out;
    if (exponent >= 15 || exponent < -5) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // 0.00012 has exponent -4 and digits "12": three zeros after the point, then 12.
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        // 1200 has digits "12" and needs four before the point, so two zeros are added; 1234.5 has
        // "12345" and is split after the fourth.
        const qsizetype intDigits = exponent + 1;
        if (digits.size() <= intDigits) {
            out = digits + QString(intDigits - digits.size(), QLatin1Char('0'));
        } else {
            out = digits.left(intDigits) + QLatin1Char('.') + digits.mid(intDigits);
        }
    }
    return negative ? QLatin1Char('-') + out : out;
}
