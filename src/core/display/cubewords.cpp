/*
 * Turns the body of a cube command back into words by searching the protocol's tables from code to
 * label. CubeWords tries the fixed commands, then the option groups, then the six-byte adjustments
 * and moves, and last the channel switches; the first reading that fits wins. The helpers return
 * an empty string for what they do not know, which is how one attempt hands over to the next.
 */
#include "core/display/cubewords.h"

#include "core/display/cubeprotocol.h"

namespace {

// The label of the item whose code is `code`, or empty.
QString Label(Cube::Table table, QByteArrayView code)
{
    for (const Cube::Item &item : table) {
        // Items without a code are passed over, otherwise an empty `code` would match a blank list
        // item.
        if (*item.code && code == QByteArrayView(item.code))
            return QString::fromLatin1(item.label);
    }
    return {};
}

QString Colour(char letter)
{
    switch (letter) {
    case 'R':
        return QStringLiteral("red");
    case 'G':
        return QStringLiteral("green");
    case 'B':
        return QStringLiteral("blue");
    default:
        return {};
    }
}

// "UP" or "DW" and a step code: "up 5", "down FULL".
QString Towards(QByteArrayView tail)
{
    // Two letters and one step character: "UP0" gives "up 10" and "DWF" gives "down FULL", because
    // the step is looked up and not copied.
    if (tail.size() != 3)
        return {};
    const QString step = Label(Cube::Steps(), tail.sliced(2));
    if (step.isEmpty())
        return {};
    if (tail.startsWith("UP"))
        return QStringLiteral("up ") + step;
    if (tail.startsWith("DW"))
        return QStringLiteral("down ") + step;
    return {};
}

struct Choices
{
    // A function and not a Table: the accessors are not constexpr, so this constant array can only
    // hold their addresses.
    Cube::Table (*table)();
    const char *what;
};

constexpr Choices ChoiceGroups[] = {
    {Cube::Inputs, "input"},
    {Cube::Standards, "standard"},
    {Cube::UserMemories, "memory"},
    {Cube::Modes, "mode"},
    {Cube::LightCorrections, "light correction"},
    {Cube::Combinations, "combination"},
    {Cube::ColorModes, "color mode"},
    {Cube::ColorSwitches, "color"},
    {Cube::VideoMutes, "video mute"},
    {Cube::OsdDisplays, "OSD display"},
};

} // namespace

QString CubeWords(const QByteArray &body)
{
    if (body == "PON")
        return QStringLiteral("power on");
    if (body == "pof")
        return QStringLiteral("power off");
    if (body == "DOF")
        return QStringLiteral("OSD off");
    for (const Choices &group : ChoiceGroups) {
        const QString label = Label(group.table(), body);
        if (!label.isEmpty())
            return QLatin1StringView(group.what) + QLatin1Char(' ') + label;
    }
    // The length check keeps the fixed slices below inside the body.
    if (body.size() == 6) {
        // Parameter code, "UP" or "DW", step code.
        const QByteArrayView code = QByteArrayView(body).first(3);
        const QString towards = Towards(QByteArrayView(body).sliced(3));
        // "UP1" and "DW1" are a step of 1 as well as a convergence move, so a tail that fits does
        // not settle the reading. "R61UP1" gets "up 1" here, but "61" is no RGB code and the body
        // falls through to the moves. This needs RGB codes and point codes to stay distinct.
        if (!towards.isEmpty()) {
            for (Cube::Table (*table)() : {Cube::MainParameters, Cube::HorizontalParameters,
                                           Cube::VerticalParameters}) {
                const QString label = Label(table(), code);
                if (!label.isEmpty())
                    return label + QLatin1Char(' ') + towards;
            }
            const QString abl = Label(Cube::AblParameters(), code);
            if (!abl.isEmpty())
                return QStringLiteral("ABL ") + abl + QLatin1Char(' ') + towards;
            // Colour letter, RGB code, "UP" or "DW", step code.
            const QString colour = Colour(body[0]);
            const QString rgb = Label(Cube::RgbParameters(), QByteArrayView(body).sliced(1, 2));
            if (!colour.isEmpty() && !rgb.isEmpty())
                return colour + QLatin1Char(' ') + rgb + QLatin1Char(' ') + towards;
        }
        // Colour letter, point code, direction.
        const QString colour = Colour(body[0]);
        const QString point = Label(Cube::ConvergencePoints(), QByteArrayView(body).sliced(1, 2));
        const QByteArrayView move = QByteArrayView(body).sliced(3);
        static constexpr std::pair<const char *, const char *> Moves[]
            = {{"UP1", "up"}, {"DW1", "down"}, {"LE1", "left"}, {"RE1", "right"}};
        for (const auto &[letters, word] : Moves) {
            if (!colour.isEmpty() && !point.isEmpty() && move == QByteArrayView(letters))
                return colour + QLatin1Char(' ') + point + QLatin1Char(' ')
                       + QLatin1StringView(word);
        }
    }
    // "GOF" gives "green channel off"; a body with the same ending but another first letter stays
    // without words.
    if (body.size() == 3 && (body.endsWith("ON") || body.endsWith("OF"))) {
        const QString colour = Colour(body[0]);
        if (!colour.isEmpty())
            return colour + (body.endsWith("ON") ? QStringLiteral(" channel on")
                                                 : QStringLiteral(" channel off"));
    }
    return {};
}
