/*
 * Holds an editable list of timed entries, each with a companion line, and loads, saves and
 * deletes it as a pair of .seq and .se1 files. One item may be selected; m_minutes and m_seconds
 * show its time, rewrite it when edited and are given to new entries. Edits change the members
 * first and emit signals afterwards, so that a listener finds the list and the selection in
 * agreement. Two locks guard it: m_locked, set here, and m_lock, asked through Refuses().
 */
#include "core/sequence/sequence.h"

#include "core/common/messageboxes.h"
#include "core/common/operateonly.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "core/sequence/linefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString EditingText = QStringLiteral("Editing the sequence");

// `extension` in place of the name's extension, or added when it has none.
// Only the last path component is looked at.
QString WithExtension(const QString &name, const QString &extension)
{
    const QFileInfo info(name);
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? file : file.left(dot);
    // The length of the directory part, which is kept as written: "a.b/lobby" has a cut of 4 and
    // becomes "a.b/lobby.se1", the dot in the directory untouched.
    const qsizetype cut = name.size() - file.size();
    return name.left(cut) + base + extension;
}

bool ReadLines(const QString &path, QStringList *lines)
{
    // Only a regular file (or a link to one) is opened: a pipe would block
    // the open for good and a device may never end.
    const std::unique_ptr<QFile> file = OpenRegularFile(path);
    return file && LineFile::Read(*file, lines);
}

SavePart LinesPart(const QString &path, const QStringList &lines)
{
    // The lines are captured by value, so the part stays usable after the caller's temporary list
    // is gone.
    return {path, [lines](QIODevice &out) { return LineFile::Write(out, lines); }};
}

} // namespace

Sequence::Sequence(MessageBoxes &boxes, const SourceDirectory &directory, QObject *parent)
    : QObject(parent), m_boxes(boxes), m_directory(directory)
{}

SequenceItem Sequence::sequenceItem(int index) const
{
    // An index out of range, such as -1 for no selection, gives an empty item instead of reading
    // past the list.
    return index >= 0 && index < count() ? m_items[index].item : SequenceItem();
}

QString Sequence::item(int index) const
{
    return sequenceItem(index).text();
}

QString Sequence::companion(int index) const
{
    return index >= 0 && index < count() ? m_items[index].companion : QString();
}

QStringList Sequence::items() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Item &i : m_items)
        out << i.item.text();
    return out;
}

QStringList Sequence::companions() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Item &i : m_items)
        out << i.companion;
    return out;
}

void Sequence::select(int index)
{
    // Every index out of range means no selection, and choosing the selected item again emits
    // nothing.
    if (index < 0 || index >= count())
        index = -1;
    if (index != m_selected)
        selectAndShow(index);
}

void Sequence::selectAndShow(int index)
{
    m_selected = index;
    // Both members are updated before the first signal, so a listener to selectionChanged()
    // already reads the new item's time.
    const bool timeChanges = showTimeOf(index);
    emit selectionChanged(index);
    if (timeChanges)
        emit timeChanged();
}

// Sets the fields directly, since the setters would write back into the item. It only reports the
// change, which lets callers emit timeChanged() after their own signals. Without a selection the
// last time stays and serves the next new entry.
bool Sequence::showTimeOf(int index)
{
    if (index < 0)
        return false;
    const SequenceItem &item = m_items[index].item;
    const QString &minutes = item.minutes();
    const QString &seconds = item.seconds();
    const bool changes = minutes != m_minutes || seconds != m_seconds;
    m_minutes = minutes;
    m_seconds = seconds;
    return changes;
}

void Sequence::setMinutes(const QString &typed)
{
    if (Refuses(m_lock, EditingText))
        return;
    const QString text = SequenceItem::twoDigits(typed);
    if (text != m_minutes) {
        m_minutes = text;
        emit timeChanged();
    }
    // Total times under two seconds are raised to three. The seconds go first: 01:00 set to 0
    // minutes becomes 01:03 and then 00:03, so the selected item never passes through 00:00.
    if (text.toInt() == 0 && SequenceItem::twoDigits(m_seconds).toInt() < 2)
        setSeconds(QStringLiteral("03"));
    if (m_selected >= 0)
        rewriteSelected(m_items[m_selected].item.withMinutes(text));
}

void Sequence::setSeconds(const QString &typed)
{
    if (Refuses(m_lock, EditingText))
        return;
    QString text = SequenceItem::twoDigits(typed);
    if (text.toInt() > 59)
        text = QStringLiteral("59");
    // The minimum holds only at zero minutes: 1 second becomes 03 there but stays beside 2
    // minutes. Anything above 59 was cut to 59 and is not carried over into the minutes.
    if (text.toInt() < 2 && SequenceItem::twoDigits(m_minutes).toInt() == 0)
        text = QStringLiteral("03");
    if (text != m_seconds) {
        m_seconds = text;
        emit timeChanged();
    }
    if (m_selected >= 0)
        rewriteSelected(m_items[m_selected].item.withSeconds(text));
}

// Needs a valid selection, which both callers check. An unchanged item is not announced.
void Sequence::rewriteSelected(const SequenceItem &rewritten)
{
    SequenceItem &item = m_items[m_selected].item;
    if (rewritten == item)
        return;
    item = rewritten;
    emit itemChanged(m_selected);
}

Sequence::Item Sequence::entryItem(const QString &entry, const QString &directory) const
{
    return {SequenceItem::fromParts(m_minutes, m_seconds, entry),
            SequenceItem::companionLine(directory, entry)};
}

bool Sequence::addEntry(const QString &entry, const QString &directory)
{
    // Goes in before the selected item, or at the end without one. As insertItem() moves the
    // selection along, entries added one after another keep their order in front of it.
    return insertItem(m_selected < 0 ? count() : m_selected, entryItem(entry, directory));
}

bool Sequence::appendEntry(const QString &entry, const QString &directory)
{
    if (!insertItem(count(), entryItem(entry, directory)))
        return false;
    select(count() - 1);
    return true;
}

bool Sequence::removeSelected()
{
    return m_selected >= 0 && removeItem(m_selected);
}

bool Sequence::clear()
{
    // m_locked is tested first, so Refuses() is not reached while it is set.
    if (m_locked || Refuses(m_lock, EditingText))
        return false;
    const bool wasSelected = m_selected >= 0;
    m_items.clear();
    m_file.clear();
    m_selected = -1;
    emit itemsReset();
    if (wasSelected)
        emit selectionChanged(-1);
    return true;
}

bool Sequence::insertItem(int position, const Item &item)
{
    if (m_locked || Refuses(m_lock, EditingText))
        return false;
    position = std::clamp(position, 0, count());
    m_items.insert(position, item);
    // True also for an insertion at the selected place, because that item moves down: with 2
    // selected, inserting at 2 makes it 3. The same item stays selected, so its time needs no
    // update. Without a selection, -1 is below every position.
    const bool moves = m_selected >= position;
    if (moves)
        ++m_selected;
    emit itemInserted(position);
    if (moves)
        emit selectionChanged(m_selected);
    return true;
}

bool Sequence::removeItem(int index)
{
    // The index is checked before Refuses(), so a call with nothing to remove does not get that
    // far.
    if (m_locked || index < 0 || index >= count() || Refuses(m_lock, EditingText))
        return false;
    m_items.removeAt(index);
    if (index == m_selected) {
        // As a list box does: the item that moves up into the place, or the
        // new last one, becomes the selected one and shows its time.
        m_selected = m_items.isEmpty() ? -1 : std::min(index, count() - 1);
        // With 4 selected of five items, removing it leaves four and selects 3. Removing the only
        // item gives -1, and the time shown stays.
        const bool timeChanges = showTimeOf(m_selected);
        emit itemRemoved(index);
        emit selectionChanged(m_selected);
        if (timeChanges)
            emit timeChanged();
        return true;
    }
    // An item above the selection has gone, so the index drops by one while the selected item and
    // its time remain the same.
    const bool moves = m_selected > index;
    if (moves)
        --m_selected;
    emit itemRemoved(index);
    if (moves)
        emit selectionChanged(m_selected);
    return true;
}

void Sequence::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    // While set, insertItem(), removeItem(), clear(), load() and save() turn back; the time
    // setters and deleteFiles() go by m_lock alone.
    m_locked = locked;
    emit lockedChanged(locked);
}

Sequence::LoadOutcome Sequence::load(const QString &seqPath, Messages messages)
{
    if (m_locked)
        return LoadOutcome::Locked;
    const bool shown = messages == Messages::Shown;
    const QString seq = ExistingEffectName(m_directory.resolve(seqPath));
    const QString se1 = ExistingEffectName(WithExtension(seq, QStringLiteral(".se1")));
    QStringList lines;
    QStringList paths;
    // Both files are read into local lists before a member changes, so when neither can be read
    // the present sequence survives whole.
    const bool seqRead = ReadLines(seq, &lines);
    if (!seqRead && shown)
        m_boxes.warning(QStringLiteral("Error Reading Seq File"));
    const bool se1Read = ReadLines(se1, &paths);
    if (!se1Read && shown)
        m_boxes.warning(QStringLiteral("Error Reading Se1 File"));
    if (!seqRead && !se1Read)
        return LoadOutcome::Unreadable;

    const bool wasSelected = m_selected >= 0;
    m_items.clear();
    // With only one half read the list ends up empty and without a file name, so a half sequence
    // is not tied to the file on disk.
    m_file = seqRead && se1Read ? seq : QString();
    m_selected = -1;
    if (seqRead && se1Read) {
        m_items.reserve(lines.size());
        // The .seq decides the number of items. value() gives an empty companion where the .se1 is
        // shorter, so five lines with three paths leave the last two empty, and surplus paths are
        // dropped.
        for (qsizetype i = 0; i < lines.size(); ++i)
            m_items.append({lines[i], paths.value(i)});
    }
    emit itemsReset();
    if (wasSelected)
        emit selectionChanged(-1);
    return seqRead && se1Read ? LoadOutcome::Loaded : LoadOutcome::HalfRead;
}

Sequence::SaveOutcome Sequence::save(const QString &seqPath)
{
    if (m_locked || Refuses(m_lock, QStringLiteral("Saving the sequence")))
        return SaveOutcome::Locked;
    const QString seq = ExistingEffectName(m_directory.resolve(seqPath));
    const QString se1 = ExistingEffectName(WithExtension(seq, QStringLiteral(".se1")));
    if (KindOfFile(seq) != FileKind::Missing && !m_boxes.warningOkCancel(OverwriteQuestion(seq)))
        return SaveOutcome::Declined;
    // The two files are one document: a new .seq beside an old .se1 would
    // play one effect under another's name, so both are replaced or neither.
    const SaveResult saved = SaveFiles({LinesPart(seq, items()), LinesPart(se1, companions())});
    // The file name is taken over only after both parts were written; a failure keeps the former
    // one.
    if (saved.ok()) {
        m_file = seq;
        return SaveOutcome::Saved;
    }
    // The index follows the order of the parts given to SaveFiles(): 0 is the .seq, 1 the .se1.
    // Changing that order would swap the messages.
    if (saved.failedFile == 0) {
        m_boxes.warning(QStringLiteral("Error Writing Seq File"));
        return SaveOutcome::SequenceFailed;
    }
    m_boxes.warning(QStringLiteral("Error Writing Se1 File"));
    return SaveOutcome::CompanionFailed;
}

bool Sequence::deleteFiles(const QString &path)
{
    if (path.isEmpty() || Refuses(m_lock, QStringLiteral("Deleting a sequence file")))
        return false;
    const QString full = m_directory.resolve(path);
    const QString seq = ExistingEffectName(WithExtension(full, QStringLiteral(".SEQ")));
    const QString se1 = ExistingEffectName(WithExtension(full, QStringLiteral(".SE1")));
    // Both files must exist before the question is asked, so a lone half is neither asked about
    // nor deleted.
    if (KindOfFile(seq) == FileKind::Missing || KindOfFile(se1) == FileKind::Missing
        || !m_boxes.confirm(QStringLiteral("are you sure you want to delete the sequence?")))
        return false;
    // Two separate statements, so that a failure with the first file does not keep the second from
    // being tried, as a short-circuit would.
    const bool seqGone = RemoveFile(seq);
    const bool se1Gone = RemoveFile(se1);
    return seqGone && se1Gone;
}

QString Sequence::fileName(const QString &typed)
{
    // Another extension is replaced, not kept: "lobby" and "lobby.txt" both give "lobby.seq".
    return WithExtension(typed, QStringLiteral(".seq"));
}
