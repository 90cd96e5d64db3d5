#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// One sequence item, "mm:ss - " followed by the entry: an effect file's
// name or one of the sixteen preset entries (" PR0- 1x1" ... " PRh- M8").
//
// Any text is an item: it is read once, by the character positions of that
// layout, into its parts, and the text itself is kept, so that an item read
// from a hand-edited file (a time that is not a number, a short line, a code
// no preset has, bytes that are not UTF-8) is shown and written back exactly
// as it came. Characters are the text's UTF-16 units: a byte that is not
// UTF-8 is one of them, and so is each letter that UTF-8 writes in two.
class SequenceItem
{
public:
    enum class Kind { Effect, Preset };

    SequenceItem() : SequenceItem(QString()) {}
    // Not explicit: an item is its text, wherever a text is handed in.
    SequenceItem(const QString &text);

    // The sixteen preset entries at the top of the source list, in order.
    static const QStringList &presetEntries();

    // The item for a waiting time and an entry of the source list.
    static SequenceItem fromParts(const QString &minutes, const QString &seconds,
                                  const QString &entry);

    // The companion line: the source directory, the system's separator unless
    // it ends with one, and the entry.
    static QString companionLine(const QString &directory, const QString &entry);

    // "%.2d" of an integer text; text that is not an integer counts as 0.
    static QString twoDigits(const QString &text);

    // The item as it is shown and written to the file.
    const QString &text() const { return m_text; }

    // Characters 1-2 and 4-5 as they stand, fewer when the item is shorter.
    const QString &minutes() const { return m_minutes; }
    const QString &seconds() const { return m_seconds; }
    // Minutes * 60 + seconds, or nothing when either is not a number or is
    // below 0.
    std::optional<int> waitSeconds() const { return m_wait; }

    // Characters 9-11 are " PR".
    Kind kind() const { return m_kind; }
    bool isPreset() const { return m_kind == Kind::Preset; }
    // Character 12 of a preset item; null when the item is not one or ends
    // before it.
    QChar presetCode() const { return m_code; }
    // The recall value of a preset item: codes "0".."7" give 0..7, "a".."h"
    // 16..23. Other codes, and effect items, give nothing.
    std::optional<quint8> recall() const { return m_recall; }

    // Everything from character 9 on: the effect file's name, or the preset
    // entry with its leading blank.
    const QString &entry() const { return m_entry; }
    // What the title shows while the item counts down: characters 9 to 23.
    QString titleName() const { return m_entry.left(15); }

    // The item with characters 1-2 (or 4-5) replaced by `two`, the rest
    // untouched. An item too short to reach the place grows only where it
    // ends right there; one that ends before it stays as it is.
    SequenceItem withMinutes(const QString &two) const;
    SequenceItem withSeconds(const QString &two) const;

    // The parts all follow from the text.
    bool operator==(const SequenceItem &other) const { return m_text == other.m_text; }

private:
    QString m_text;
    QString m_minutes;
    QString m_seconds;
    QString m_entry;
    std::optional<int> m_wait;
    Kind m_kind = Kind::Effect;
    QChar m_code;
    std::optional<quint8> m_recall;
};
