/*
 * Turns arrow ticks and typed text into new 16-bit values without keeping state: the caller passes
 * in the current value and stores what comes back. A refused step or number yields the value
 * passed in. GroupTick treats only the horizontal position itself and leaves the other arrows to
 * MonitorTick; ReadTypedValue converts the text first, then lets ZoomFromFactor or
 * PositionFromNumber apply the bounds.
 */
#include "core/adjust/adjuststeps.h"

#include "core/common/conversions.h"

#include <cmath>

const char ZoomWordZeroText[] = "no factor (zoom word 0)";

namespace {

// "-s if above s - 1": the value never goes below 0.
quint16 down(quint16 value, int step)
{
    return value >= step ? quint16(value - step) : value;
}

// "+s if below limit": the limits are per step, as the arrows have always
// had them (the vertical position's 100 step stops at 758, not 768).
quint16 up(quint16 value, int step, int below1, int below10, int below100)
{
    const int below = step == 1 ? below1 : step == 10 ? below10 : below100;
    return value < below ? quint16(value + step) : value;
}

quint16 wrap(int value)
{
    // In C++ the remainder of a negative int is negative or 0, so 512 is added before the second
    // remainder: -1 gives 511, and 512 gives 0.
    return quint16(((value % 512) + 512) % 512);
}

bool validStep(int step)
{
    return step == 1 || step == 10 || step == 100;
}

} // namespace

MonitorValue ArrowValue(Arrow arrow)
{
    switch (arrow) {
    case Arrow::VZUP:
    case Arrow::VZDN:
        return MonitorValue::VZoom;
    case Arrow::HZUP:
    case Arrow::HZDN:
        return MonitorValue::HZoom;
    case Arrow::VPUP:
    case Arrow::VPDN:
        return MonitorValue::VPos;
    case Arrow::HPL:
    case Arrow::HPR:
        break;
    }
    return MonitorValue::HPos;
}

quint16 MonitorTick(Arrow arrow, quint16 value, int step)
{
    if (!validStep(step))
        return value;
    switch (arrow) {
    case Arrow::VZUP:
    case Arrow::HZUP:
    case Arrow::VPUP:
        return down(value, step);
    case Arrow::VZDN:
    case Arrow::HZDN:
        // Each limit is 32769 minus its step, so a step never passes 32768: with step 100, 32668
        // becomes 32768 and 32669 stays.
        return up(value, step, 32768, 32759, 32669);
    case Arrow::VPDN:
        return up(value, step, 768, 759, 659);
    case Arrow::HPL:
        return wrap(value - step);
    case Arrow::HPR:
        return wrap(value + step);
    }
    return value;
}

quint16 GroupTick(Arrow arrow, quint16 value, int step)
{
    if (!validStep(step))
        return value;
    switch (arrow) {
    case Arrow::HPL:
        // On the left only the 100 step is refused; smaller ones still wrap, so 5 less 10 gives
        // 507.
        if (step == 100 && value <= 99)
            return value;
        return wrap(value - step);
    case Arrow::HPR:
        // 502 plus 10 and 412 plus 100 are still taken and both land on 0; from one higher the
        // step is refused.
        if ((step == 10 && value >= 503) || (step == 100 && value >= 413))
            return value;
        return wrap(value + step);
    default:
        return MonitorTick(arrow, value, step);
    }
}

QString FactorText(quint16 word)
{
    if (word == 0)
        return QString::fromLatin1(ZoomWordZeroText);
    return FloatToStr(32768.0 / word);
}

quint16 ZoomFromFactor(double factor, quint16 stored)
{
    // The negated range also refuses NaN, which fails both comparisons. The bounds keep the word
    // within 1..32768, so it fits 16 bits and is never 0, which has no factor.
    if (!(factor >= 1.0 && factor <= 32768.0))
        return stored;
    // nearbyint rounds halves to the even neighbour in the default mode.
    return quint16(std::nearbyint(32768.0 / factor));
}

quint16 PositionFromNumber(qint32 number, int max, quint16 stored)
{
    return number >= 0 && number <= max ? quint16(number) : stored;
}

QString ValueText(MonitorValue value, quint16 word)
{
    switch (value) {
    case MonitorValue::HZoom:
    case MonitorValue::VZoom:
        return FactorText(word);
    case MonitorValue::HPos:
    case MonitorValue::VPos:
        break;
    }
    return QString::number(word);
}

TypedValue ReadTypedValue(MonitorValue value, const QString &text, quint16 stored)
{
    TypedValue typed;
    switch (value) {
    case MonitorValue::HZoom:
    case MonitorValue::VZoom: {
        const Converted<double> x = StrToFloat(text);
        typed.error = x.error;
        typed.value = x.ok() ? ZoomFromFactor(x.value, stored) : stored;
        return typed;
    }
    case MonitorValue::HPos:
    case MonitorValue::VPos:
        break;
    }
    const Converted<qint32> n = StrToInt(text);
    typed.error = n.error;
    if (!n.ok()) {
        typed.value = stored;
        return typed;
    }
    const int max = value == MonitorValue::HPos ? MaxTypedHPos : MaxTypedVPos;
    typed.value = PositionFromNumber(n.value, max, stored);
    // Set even when the number was refused: with 100 stored, a horizontal 600 gives value 100 but
    // asRead 600.
    typed.asRead = QString::number(n.value);
    return typed;
}
