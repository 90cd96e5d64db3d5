#pragma once

#include "core/sequence/sequence.h"
#include "core/sequence/sequencerunner.h"

#include <QWidget>

class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class FilterComboBox;
class MessageBoxes;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SourceDirectory;
class WallCommands;

// The "Sequence" page: a source list of effect files and presets, the
// sequence with each item's waiting time, the sequence files, and Run, Go
// and Stop. `ListBox1` and the hidden `ListBox2` show the Sequence's items
// and companion lines, the time fields its waiting time; the buttons hand
// the operator's gestures to the Sequence and its runner, which plays the
// sequence whether or not the page was ever shown.
class SequencePage : public QWidget
{
    Q_OBJECT
public:
    // The page's lists start in `directory` and move it.
    // "Run", "Go" and "Stop" go through `commands`.
    SequencePage(Sequence &sequence, SequenceRunner &runner, WallCommands &commands,
                 MessageBoxes &boxes, SourceDirectory &directory, QWidget *parent = nullptr);
    ~SequencePage() override;

    Sequence &sequence() { return m_sequence; }
    SequenceRunner &runner() { return m_runner; }
    QListWidget *list() const { return m_listBox1; }
    QListWidget *companions() const { return m_listBox2; }

    // Loads LOOP.SEQ and LOOP.SE1 without a word; true when both loaded.
    bool loadSilently(const QString &seqPath);

    void addItem();        // "=>"
    void appendItem();     // "=>|"
    void removeItem();     // "<="
    void clearItems();     // "Clear"
    void saveSequence();   // "Save"
    void loadSequence();   // "Load"
    void deleteSequence(); // "Delete"
    void runSequence();    // "Run"
    void resumeSequence(); // "Go"
    void stopSequence();   // "Stop"

private:
    // The sequence file `seqname` names, in DirectoryListBox3's directory
    // unless it is a full path.
    QString typedSequencePath() const;
    // The sixteen preset entries at the top of the source list, once.
    void addPresetEntries();
    // The source entry to add, or none when none is selected.
    const QListWidgetItem *selectedSource() const;
    // The operator moved the current line of the list.
    void selectRow(int row);
    // A time field is done: it goes to the sequence, after the other field
    // if that holds an edit not yet taken, and both show the result.
    void commitTime(QLineEdit *changed);
    void commitPendingTime();
    void forwardTime(QLineEdit *field);
    bool pending(QLineEdit *field) const;

    // The lists and fields follow the sequence.
    void showItems();
    void showInserted(int index);
    void showRemoved(int index);
    void showChanged(int index);
    void showSelection();
    void showTime();

    MessageBoxes &m_boxes;
    Sequence &m_sequence;
    SequenceRunner &m_runner;
    WallCommands &m_commands;

    DriveComboBox *m_drive2;
    DirectoryListBox *m_dir2;
    FileListBox *m_files2;
    FilterComboBox *m_filter2;
    QLineEdit *m_min;
    QLineEdit *m_sec;
    QListWidget *m_listBox1;
    QListWidget *m_listBox2;
    DriveComboBox *m_drive3;
    DirectoryListBox *m_dir3;
    FileListBox *m_files3;
    FilterComboBox *m_filter3;
    QLineEdit *m_seqname;
    bool m_filling = false; // the time fields are being set from the sequence
    bool m_syncing = false; // the lists are being set from the sequence
    bool m_decorating = false;
};
