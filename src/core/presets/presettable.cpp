/*
 * Holds the constant tables of recall buttons and the lookups that turn a recall value, a code
 * character or a caption into an entry. The lookups walk a table from the top and hand out
 * pointers into it, so a caller must not free them; a null pointer or an empty value means no
 * match.
 */
#include "core/presets/presettable.h"

// Each last field starts with six characters before the name (" PR7- "), and PresetName cuts
// exactly there, so a new entry must keep that width.
const std::array<PresetEntry, 16> PresetTable{{
    {"BitBtn2", "", 0, " PR0- 1x1"},
    {"BitBtn3", "", 7, " PR7- 2x2 Center"},
    {"BitBtn4", "", 1, " PR1- 2x2 Hi res"},
    {"BitBtn5", "", 5, " PR5- 4x3"},
    {"BitBtn6", "", 3, " PR3- 3x3 Roll"},
    {"BitBtn7", "", 6, " PR6- 3x3 + 3x1"},
    {"BitBtn8", "", 2, " PR2- 3x3 Color"},
    {"BitBtn9", "", 4, " PR4- 4x4"},
    {"Button1", "M1", 16, " PRa- M1"},
    {"Button3", "M2", 17, " PRb- M2"},
    {"Button4", "M3", 18, " PRc- M3"},
    {"Button5", "M4", 19, " PRd- M4"},
    {"Button6", "M5", 20, " PRe- M5"},
    {"Button7", "M6", 21, " PRf- M6"},
    {"Button8", "M7", 22, " PRg- M7"},
    {"Button9", "M8", 23, " PRh- M8"},
}};

namespace Presets {

const std::array<FixedLayout, 3> FixedLayouts{{
    {"Button14", "3x3+1x1", {46, 62, 0, 0}},
    {"Button13", "3x3 HiRes", {46, 62, 46, 62}},
    {"Button15", "1x1+3x3", {0, 0, 46, 62}},
}};

QString BankCaption(int bank)
{
    return QStringLiteral("M%1").arg(bank);
}

QString BankStoreName(int bank)
{
    return QStringLiteral("Memory %1").arg(bank);
}

const PresetEntry *EntryOf(quint8 recall)
{
    for (const PresetEntry &entry : PresetTable) {
        if (entry.recall == recall)
            return &entry;
    }
    return nullptr;
}

QString PresetName(quint8 recall)
{
    // The bound keeps the banks out: 16 has an entry in the table, yet gives an empty name.
    const PresetEntry *entry = recall < Count ? EntryOf(recall) : nullptr;
    // " PR7- 2x2 Center": what follows the code, the dash and the space.
    return entry ? QString::fromLatin1(entry->sequenceEntry).mid(6) : QString();
}

std::optional<quint8> RecallOfCode(QChar code)
{
    const char16_t c = code.unicode();
    if (c >= u'0' && c <= u'7')
        return quint8(c - u'0');
    // For 'c' this is BankRecall(3), which is 18, the value of the "M3" entry.
    if (c >= u'a' && c <= u'h')
        return BankRecall(c - u'a' + 1);
    return std::nullopt;
}

const FixedLayout *FixedLayoutOf(const QString &caption)
{
    for (const FixedLayout &layout : FixedLayouts) {
        if (caption == QLatin1String(layout.caption))
            return &layout;
    }
    return nullptr;
}

} // namespace Presets
