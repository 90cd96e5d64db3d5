/*
 * Cuts an item's text into its parts by fixed character positions, once, in the constructor. Code
 * that builds or edits an item, such as fromParts() or withSeconds(), first makes a whole new text
 * and passes it through that constructor, so the time, kind, code and recall value cannot disagree
 * with the text.
 */
#include "core/sequence/sequenceitem.h"

#include "core/common/conversions.h"
#include "core/presets/presettable.h"

#include <QDir>

namespace {

// Where the parts of "mm:ss - entry" stand, counted from 0.
constexpr qsizetype MinutesAt = 0;
constexpr qsizetype SecondsAt = 3;
constexpr qsizetype EntryAt = 8;
// A preset's code follows the three characters " PR": 8 + 3 = 11.
constexpr qsizetype CodeAt = EntryAt + 3;

std::optional<int> Wait(const QString &minutes, const QString &seconds)
{
    const Converted<qint32> m = StrToInt(minutes);
    const Converted<qint32> s = StrToInt(seconds);
    if (!m.ok() || !s.ok() || m.value < 0 || s.value < 0)
        return std::nullopt;
    // "01:30" gives 1 * 60 + 30 = 90. The seconds have no upper limit here, so "00:75" waits 75.
    return m.value * 60 + s.value;
}

// `text` with the two characters from `at` replaced, as the list box's
// text is edited: past the end nothing changes, at the end `two` is added.
QString Replaced(const QString &text, qsizetype at, const QString &two)
{
    if (at > text.size())
        return text;
    QString out = text;
    // With "05" for the seconds, "00:" becomes "00:05", while "00" ends before position 3 and has
    // already been returned unchanged.
    out.replace(at, 2, two);
    return out;
}

} // namespace

// m_wait is computed from m_minutes and m_seconds, so it must stay declared after them in the
// class: members are initialized in the order of declaration.
SequenceItem::SequenceItem(const QString &text)
    : m_text(text), m_minutes(text.mid(MinutesAt, 2)), m_seconds(text.mid(SecondsAt, 2)),
      m_entry(text.mid(EntryAt)), m_wait(Wait(m_minutes, m_seconds))
{
    if (m_entry.startsWith(QLatin1String(" PR"))) {
        m_kind = Kind::Preset;
        // An item that ends right after " PR" is still a preset, but without code or recall value;
        // at() must not be called past the end.
        if (text.size() > CodeAt) {
            m_code = text.at(CodeAt);
            m_recall = Presets::RecallOfCode(m_code);
        }
    }
}

const QStringList &SequenceItem::presetEntries()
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

SequenceItem SequenceItem::fromParts(const QString &minutes, const QString &seconds,
                                     const QString &entry)
{
    return SequenceItem(minutes + QLatin1Char(':') + seconds + QStringLiteral(" - ") + entry);
}

QString SequenceItem::companionLine(const QString &directory, const QString &entry)
{
    // The system's own separator, so that the path opens here.
    const QChar separator = QDir::separator();
    if (directory.endsWith(separator) || directory.endsWith(QLatin1Char('/')))
        return directory + entry;
    return directory + separator + entry;
}

QString SequenceItem::twoDigits(const QString &text)
{
    const Converted<qint32> value = StrToInt(text);
    // The 2 is a least width: "5" becomes "05", "123" stays "123".
    return QStringLiteral("%1").arg(value.ok() ? value.value : 0, 2, 10, QLatin1Char('0'));
}

SequenceItem SequenceItem::withMinutes(const QString &two) const
{
    return SequenceItem(Replaced(m_text, MinutesAt, two));
}

SequenceItem SequenceItem::withSeconds(const QString &two) const
{
    return SequenceItem(Replaced(m_text, SecondsAt, two));
}
