#pragma once

#include "core/sequence/sequenceitem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class MessageBoxes;
class OperateOnly;
class SourceDirectory;

// The sequence being edited and played: its items, each the line the
// operator sees ("mm:ss - " and an entry) with its companion line (the
// entry's full path) at the same position; which item is selected; and the
// waiting time that the next added item receives, which shows the
// selected item's time while one is selected.
//
// The selection belongs here because the runner plays from it and moves it
// on: the item selected is the item being played.
//
// While a run plays the sequence it is locked: the edits that change which
// items there are (add, remove, clear, load) and saving are refused, while
// selecting, the waiting time and deleting files stay open.
class Sequence : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        SequenceItem item; // "mm:ss - entry"
        QString companion; // the entry's full path
    };

    // Whether a load tells the operator which file it could not read.
    enum class Messages { Shown, Silent };

    enum class LoadOutcome {
        Loaded,
        Locked,     // refused: a run plays the sequence
        Unreadable, // neither file could be read; the sequence is as it was
        HalfRead,   // only one of the two could be read; the sequence is empty
    };

    enum class SaveOutcome {
        Saved,
        Locked,          // refused: a run plays the sequence
        Declined,        // the file existed and the operator kept it
        SequenceFailed,  // the .seq file could not be written; neither file replaced
        CompanionFailed, // the .se1 file could not be written; neither file replaced
    };

    // The files are named by full paths or by names in `directory`.
    Sequence(MessageBoxes &boxes, const SourceDirectory &directory, QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    // Empty outside the sequence.
    SequenceItem sequenceItem(int index) const;
    // The item's text, as the list shows it.
    QString item(int index) const;
    QString companion(int index) const;
    QStringList items() const;
    QStringList companions() const;

    // -1 when none is.
    int selected() const { return m_selected; }
    // Selects an item and shows its time, characters 1-2 and 4-5, as the
    // waiting time, without rewriting the item. Selecting the item already
    // selected changes nothing; an index outside the sequence selects none
    // and leaves the time as it is.
    void select(int index);

    // The waiting time for the next item, two digits each once set.
    QString minutes() const { return m_minutes; }
    QString seconds() const { return m_seconds; }
    // Text that is not an integer counts as 0. Minutes are written with two
    // digits; when they are 0 and the seconds below 2, the seconds become
    // "03". The selected item's minutes follow.
    void setMinutes(const QString &typed);
    // Written with two digits, at most "59"; below 2 with no minutes they
    // become "03", so that no item waits less than 2 seconds. The selected
    // item's seconds follow.
    void setSeconds(const QString &typed);

    // "=>": an item for `entry` of the source list in `directory`, with the
    // current waiting time, just above the selected item, or at the end
    // when none is selected. The selection stays on its item.
    bool addEntry(const QString &entry, const QString &directory);
    // "=>|": the same item at the end, which becomes the selected one.
    bool appendEntry(const QString &entry, const QString &directory);
    // "<=": removes the selected item; the item that takes its place, or the
    // new last one, becomes selected and shows its time.
    bool removeSelected();
    // "Clear": no items, none selected.
    bool clear();

    // An item at `position` (clamped to the sequence); items at and after
    // it move down, and so does the selection.
    bool insertItem(int position, const Item &item);
    // Removes the item at `index`; when it was the selected one, see
    // removeSelected().
    bool removeItem(int index);

    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    // Under the operate-only lock every edit, save and deletion refuses;
    // loading, selecting (where "Go" starts) and running go on.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    // Reads `seqPath` and the .se1 file of the same name (either may differ
    // in the case of its extension). Both read: they replace the sequence,
    // and a companion file shorter than the sequence leaves its last items
    // an empty companion line. Only one read: the sequence is emptied, since
    // half a sequence would pair items with the wrong effects. Neither: the
    // sequence stays as it was. No item is selected afterwards. What is not
    // a regular file (a pipe, a device, a directory) is not read at all.
    LoadOutcome load(const QString &seqPath, Messages messages = Messages::Shown);
    // The .seq file the items were last read from or saved to; empty before
    // that, after "Clear" and after a load that read only one of the files.
    QString file() const { return m_file; }
    // Writes the items to `seqPath` and the companion lines to the .se1
    // file of the same name, each line ended by CR LF, asking first when
    // the .seq file exists. Both files are replaced or neither.
    SaveOutcome save(const QString &seqPath);
    // Deletes the .SEQ and .SE1 files named by `path` after the operator
    // agreed; nothing is asked or deleted unless both exist. The sequence
    // itself is not touched. True when deleted.
    bool deleteFiles(const QString &path);

    // The sequence file for a typed name: its extension replaced by ".seq",
    // or ".seq" added when it has none.
    static QString fileName(const QString &typed);

signals:
    void itemInserted(int index);
    void itemRemoved(int index);
    void itemChanged(int index);
    // Every item may differ: after a clear or a load.
    void itemsReset();
    // The selected index changed, also when its item only moved.
    void selectionChanged(int index);
    // The waiting time for the next item changed.
    void timeChanged();
    void lockedChanged(bool locked);

private:
    Item entryItem(const QString &entry, const QString &directory) const;
    // The selected item given another time; says so when that changed it.
    void rewriteSelected(const SequenceItem &rewritten);
    // Selects `index` (or none) and shows its time, even when the index is
    // the one selected before, since its item may have changed.
    void selectAndShow(int index);
    // Takes the item's time as the waiting time; true when that changed it.
    bool showTimeOf(int index);

    MessageBoxes &m_boxes;
    const SourceDirectory &m_directory;
    OperateOnly *m_lock = nullptr;
    QList<Item> m_items;
    QString m_file;
    int m_selected = -1;
    QString m_minutes = QStringLiteral("00");
    QString m_seconds = QStringLiteral("10");
    bool m_locked = false;
};
