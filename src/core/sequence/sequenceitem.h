#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A sequence item: "mm:ss - " followed by the entry, an effect file's name
// or one of the sixteen preset entries (" PR0- 1x1" ... " PRh- M8").
namespace SequenceItem {

// The sixteen preset entries at the top of the source list, in order.
const QStringList &PresetEntries();

QString Build(const QString &minutes, const QString &seconds, const QString &entry);

// The companion line: the source directory, the system's separator unless
// it ends with one, and the entry.
QString CompanionLine(const QString &directory, const QString &entry);

// Minutes * 60 + seconds, or nothing when either is not a number.
std::optional<int> WaitSeconds(const QString &item);

// Characters 9-11 are " PR".
bool IsPreset(const QString &item);

// The recall value of a preset item: "0".."7" give 0..7, "a".."h" 16..23.
// Other codes give nothing.
std::optional<quint8> PresetRecall(const QString &item);

// What the title shows while the item counts down: characters 9 to 23.
QString TitleName(const QString &item);

// "%.2d" of an integer text; text that is not an integer counts as 0.
QString TwoDigits(const QString &text);

} // namespace SequenceItem
