/*
 * Builds the text of a sequence item and reads its parts back by fixed position: minutes at index
 * 0, seconds at index 3, the entry from index 8. Build() checks nothing, so those positions hold
 * only when both times are two characters long, the form TwoDigits() gives for 0 to 99.
 */
#include "core/sequence/sequenceitem.h"

#include "core/common/conversions.h"

#include <QDir>

namespace SequenceItem {

const QStringList &PresetEntries()
{
    static const QStringList entries{
        QStringLiteral(" PR0- 1x1"),        QStringLiteral(" PR1- 2x2 Hi res"),
        QStringLiteral(" PR7- 2x2 Center"), QStringLiteral(" PR2- 3x3 Color"),
        QStringLiteral(" PR6- 3x3 + 3x1"),  QStringLiteral(" PR3- 3x3 Roll"),
        QStringLiteral(" PR4- 4x4"),        QStringLiteral(" PR5- 4x3"),
        QStringLiteral(" PRa- M1"),         QStringLiteral(" PRb- M2"),
        QStringLiteral(" PRc- M3"),         QStringLiteral(" PRd- M4"),
        QStringLiteral(" PRe- M5"),         QStringLiteral(" PRf- M6"),
        QStringLiteral(" PRg- M7"),         QStringLiteral(" PRh- M8"),
    };
    return entries;
}

QString Build(const QString &minutes, const QString &seconds, const QString &entry)
{
    return minutes + QLatin1Char(':') + seconds + QStringLiteral(" - ") + entry;
}

QString CompanionLine(const QString &directory, const QString &entry)
{
    // The system's own separator, so that the path opens here.
    const QChar separator = QDir::separator();
    // A forward slash counts as an ending too, since Qt paths use it on every platform.
    if (directory.endsWith(separator) || directory.endsWith(QLatin1Char('/')))
        return directory + entry;
    return directory + separator + entry;
}

std::optional<int> WaitSeconds(const QString &item)
{
    // "01:30 - " gives 1 and 30, so 90. Seconds above 59 are accepted: "00:75" gives 75.
    const Converted<qint32> minutes = StrToInt(item.mid(0, 2));
    const Converted<qint32> seconds = StrToInt(item.mid(3, 2));
    if (!minutes.ok() || !seconds.ok() || minutes.value < 0 || seconds.value < 0)
        return std::nullopt;
    return minutes.value * 60 + seconds.value;
}

bool IsPreset(const QString &item)
{
    return item.mid(8, 3) == QLatin1String(" PR");
}

std::optional<quint8> PresetRecall(const QString &item)
{
    if (!IsPreset(item) || item.size() < 12)
        return std::nullopt;
    // The size check above keeps this index valid. An item with " PRc- M3" has "c" here, which
    // gives 2 + 16 = 18.
    const char16_t c = item.at(11).unicode();
    if (c >= u'0' && c <= u'7')
        return quint8(c - u'0');
    if (c >= u'a' && c <= u'h')
        return quint8(c - u'a' + 16);
    return std::nullopt;
}

QString TitleName(const QString &item)
{
    return item.mid(8, 15);
}

QString TwoDigits(const QString &text)
{
    const Converted<qint32> value = StrToInt(text);
    // Two is a minimum width: 7 becomes "07", while 123 keeps its three digits.
    return QStringLiteral("%1").arg(value.ok() ? value.value : 0, 2, 10, QLatin1Char('0'));
}

} // namespace SequenceItem
