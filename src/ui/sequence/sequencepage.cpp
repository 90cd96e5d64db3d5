/*
 * Lets the operator put effects and presets into a sequence, set its waiting time, run it, and
 * load, save or delete it. The Sequence object holds the items, the selection and the times: the
 * buttons only ask it for changes, and its signals make the show methods update the controls. Such
 * updates make the controls emit signals too, so m_syncing, m_filling and m_decorating mark them
 * and keep them from being handled as operator input. Running goes through WallCommands.
 */
#include "ui/sequence/sequencepage.h"

#include "core/commands/wallcommands.h"
#include "core/common/messageboxes.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "core/sequence/sequenceitem.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/drivecombobox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/filtercombobox.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

namespace {

// A null hint leaves the button without a tool tip, as for deleteseq. The parent owns the button,
// so callers may drop the pointer.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, const char *hint,
                    QRect at)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    if (hint)
        b->setToolTip(QString::fromLatin1(hint));
    b->setGeometry(at);
    return b;
}

// The pattern also accepts an empty field. That matters because QLineEdit emits editingFinished
// only for acceptable text, and an emptied field must be able to report too.
QLineEdit *TwoDigitEdit(QWidget *parent, const char *name, const QString &text, const char *hint,
                        QRect at)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString::fromLatin1(hint));
    edit->setToolTip(QString::fromLatin1(hint));
    edit->setMaxLength(2);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
    edit->setGeometry(at);
    return edit;
}

} // namespace

SequencePage::SequencePage(Sequence &sequence, SequenceRunner &runner, WallCommands &commands,
                           MessageBoxes &boxes, SourceDirectory &directory, QWidget *parent)
    : QWidget(parent), m_boxes(boxes), m_sequence(sequence), m_runner(runner), m_commands(commands)
{
    setObjectName(QStringLiteral("SequencePage"));

    auto *label6 = new QLabel(QStringLiteral("Source Effects"), this);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setGeometry(8, 2, 150, 16);
    m_drive2 = new DriveComboBox(this);
    m_drive2->setObjectName(QStringLiteral("DriveComboBox2"));
    m_drive2->setAccessibleName(QStringLiteral("Source Effects drive"));
    m_drive2->setGeometry(8, 20, 150, 22);
    m_dir2 = new DirectoryListBox(directory, this);
    m_dir2->setObjectName(QStringLiteral("DirectoryListBox2"));
    m_dir2->setAccessibleName(QStringLiteral("Source Effects directory"));
    m_dir2->setGeometry(8, 46, 150, 110);
    m_files2 = new FileListBox(directory, this);
    m_files2->setObjectName(QStringLiteral("FileListBox2"));
    m_files2->setAccessibleName(label6->text());
    m_files2->setGeometry(8, 160, 150, 170);
    // Read once, when the page is set up.
    const FileListBox::HeldRereads holdSources(m_files2);
    m_filter2 = new FilterComboBox(this);
    m_filter2->setObjectName(QStringLiteral("FilterComboBox2"));
    m_filter2->setAccessibleName(QStringLiteral("Source Effects file type"));
    m_filter2->setGeometry(8, 334, 150, 22);
    label6->setBuddy(m_files2);
    m_drive2->setDirectoryList(m_dir2);
    m_drive2->setMessageBoxes(&m_boxes);
    m_dir2->setFileList(m_files2);
    m_filter2->setFileList(m_files2);
    m_filter2->setFilter(QStringLiteral("Wall Files (*.MUR)|*.MUR|All files (*.*)|*.*"));
    m_files2->setMask(QStringLiteral("*.MUR"));
    // The preset entries come back at the top whenever the list is filled.
    connect(m_files2->model(), &QAbstractItemModel::modelReset, this,
            &SequencePage::addPresetEntries);
    connect(m_files2->model(), &QAbstractItemModel::rowsInserted, this,
            &SequencePage::addPresetEntries);
    // Removing rows can take preset entries away as well, so this signal leads to the same check
    // as a reset or an insertion.
    connect(m_files2->model(), &QAbstractItemModel::rowsRemoved, this,
            &SequencePage::addPresetEntries);
    connect(m_files2, &QListWidget::itemSelectionChanged, this, &SequencePage::addPresetEntries);

    connect(Button(this, "adde", QStringLiteral("=>|"),
                   "Add the selected effect to the end of the sequence", {164, 60, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::appendItem);
    connect(Button(this, "add", QStringLiteral("=>"), "inserts the selected effect in the sequence",
                   {164, 90, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::addItem);
    connect(Button(this, "remove", QStringLiteral("<="),
                   "Remove the selected effect from the sequence", {164, 120, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::removeItem);
    connect(
        Button(this, "Clear", QStringLiteral("Clear"), "Clear the sequence", {164, 150, 48, 25}),
        &QPushButton::clicked, this, &SequencePage::clearItems);

    m_min = TwoDigitEdit(this, "min", m_sequence.minutes(),
                         "Minutes the sequence waits for the next effect", {164, 200, 22, 22});
    auto *colon = new QLabel(QStringLiteral(":"), this);
    colon->setObjectName(QStringLiteral("Label1"));
    colon->setGeometry(187, 200, 6, 22);
    m_sec = TwoDigitEdit(this, "sec", m_sequence.seconds(),
                         "Seconds the sequence waits for the next effect", {192, 200, 22, 22});
    // A field is put right once it holds two digits or the operator leaves
    // it, so that two digits can be typed one after the other.
    for (QLineEdit *edit : {m_min, m_sec}) {
        // Typing "59" commits at the second digit; a lone "5" waits for editingFinished. The
        // signal also comes from setText, and commitTime ignores it while showTime fills the
        // fields.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
            if (text.size() >= 2)
                commitTime(edit);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commitTime(edit); });
    }

    m_listBox1 = new QListWidget(this);
    m_listBox1->setObjectName(QStringLiteral("ListBox1"));
    m_listBox1->setAccessibleName(QStringLiteral("Sequence"));
    m_listBox1->setGeometry(218, 20, 200, 300);
    // Fires for the page's own updates as well as for the operator's clicks; selectRow tells them
    // apart by m_syncing.
    connect(m_listBox1, &QListWidget::currentRowChanged, this, &SequencePage::selectRow);
    m_listBox2 = new QListWidget(this);
    m_listBox2->setObjectName(QStringLiteral("ListBox2"));
    // Never shown; named for the screen reader that lists hidden elements.
    m_listBox2->setAccessibleName(QStringLiteral("Sequence companions"));
    // Holds the companion of each sequence item at the same row number as in ListBox1, so every
    // show method that touches one list must treat the other alike.
    m_listBox2->hide();
    connect(&m_sequence, &Sequence::itemsReset, this, &SequencePage::showItems);
    connect(&m_sequence, &Sequence::itemInserted, this, &SequencePage::showInserted);
    connect(&m_sequence, &Sequence::itemRemoved, this, &SequencePage::showRemoved);
    connect(&m_sequence, &Sequence::itemChanged, this, &SequencePage::showChanged);
    connect(&m_sequence, &Sequence::selectionChanged, this, &SequencePage::showSelection);
    connect(&m_sequence, &Sequence::timeChanged, this, &SequencePage::showTime);

    connect(Button(this, "Button11", QStringLiteral("Run"), "Run the current sequence",
                   {218, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::runSequence);
    connect(Button(this, "Button10", QStringLiteral("Go"),
                   "Run the current sequence from the selected effect", {287, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::resumeSequence);
    connect(Button(this, "Button12", QStringLiteral("Stop"), "Stop sequence execution",
                   {356, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::stopSequence);

    auto *group = new QGroupBox(QStringLiteral("Sequences"), this);
    group->setObjectName(QStringLiteral("GroupBox3"));
    group->setAccessibleName(group->title());
    group->setGeometry(426, 2, 198, 360);
    m_drive3 = new DriveComboBox(group);
    m_drive3->setObjectName(QStringLiteral("DriveComboBox3"));
    m_drive3->setAccessibleName(QStringLiteral("Sequences drive"));
    m_drive3->setGeometry(8, 20, 182, 22);
    m_dir3 = new DirectoryListBox(directory, group);
    m_dir3->setObjectName(QStringLiteral("DirectoryListBox3"));
    m_dir3->setAccessibleName(QStringLiteral("Sequences directory"));
    m_dir3->setGeometry(8, 46, 182, 100);
    m_files3 = new FileListBox(directory, group);
    m_files3->setObjectName(QStringLiteral("FileListBox3"));
    m_files3->setAccessibleName(QStringLiteral("Sequence files"));
    m_files3->setGeometry(8, 150, 182, 100);
    // Like holdSources above, this object lives until the constructor ends, and so spans the
    // filter, mask and directory calls made on the lists.
    const FileListBox::HeldRereads holdSequences(m_files3);
    m_filter3 = new FilterComboBox(group);
    m_filter3->setObjectName(QStringLiteral("FilterComboBox3"));
    m_filter3->setAccessibleName(QStringLiteral("Sequences file type"));
    m_filter3->setGeometry(8, 254, 182, 22);
    m_drive3->setDirectoryList(m_dir3);
    m_drive3->setMessageBoxes(&m_boxes);
    m_dir3->setFileList(m_files3);
    m_filter3->setFileList(m_files3);
    m_filter3->setFilter(QStringLiteral("Seq Files (*.SEQ)|*.SEQ|All files (*.*)|*.*"));
    m_files3->setMask(QStringLiteral("*.SEQ"));
    m_seqname = new QLineEdit(QStringLiteral("*.SEQ"), group);
    m_seqname->setObjectName(QStringLiteral("seqname"));
    m_seqname->setAccessibleName(QStringLiteral("Sequence name"));
    m_seqname->setGeometry(8, 280, 182, 22);
    // itemClicked comes from the mouse only, so a name the operator typed is not overwritten when
    // the list is filled again.
    connect(m_files3, &QListWidget::itemClicked, this,
            [this] { m_seqname->setText(m_files3->fileName()); });
    connect(Button(group, "seqload", QStringLiteral("Load"), "Load the selected sequence",
                   {8, 308, 56, 25}),
            &QPushButton::clicked, this, &SequencePage::loadSequence);
    connect(Button(group, "Button2", QStringLiteral("Save"), "Save the current sequence ",
                   {71, 308, 56, 25}),
            &QPushButton::clicked, this, &SequencePage::saveSequence);
    QPushButton *del
        = Button(group, "deleteseq", QStringLiteral("Delete"), nullptr, {134, 308, 56, 25});
    del->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"));
    connect(del, &QPushButton::clicked, this, &SequencePage::deleteSequence);

    m_dir2->setDirectory(directory.path());
    m_dir3->setDirectory(directory.path());
    // Covers the case that none of the connected signals has come yet; if the entries are already
    // at the top, the call changes nothing.
    addPresetEntries();
    // The sequence may have been loaded, or be running, before the page was
    // first shown.
    showItems();
}

SequencePage::~SequencePage()
{
    // The controls die after this destructor, with the page half gone: they
    // must not call back into it while they empty themselves or lose focus.
    const QList<QObject *> controls = findChildren<QObject *>();
    // findChildren also descends into the group box, so its controls are covered. The null signal
    // and slot cut every connection from the control to the page, those to lambdas with the page
    // as context included.
    for (QObject *control : controls)
        disconnect(control, nullptr, this, nullptr);
    disconnect(m_files2->model(), nullptr, this, nullptr);
}

// Runs after nearly any change to the source list and puts the preset entries in front of the
// files unless they are there already.
void SequencePage::addPresetEntries()
{
    // insertItems below emits rowsInserted, which calls this method again before the first call is
    // done; the flag ends that inner call.
    if (m_decorating)
        return;
    const QStringList &presets = SequenceItem::presetEntries();
    // The first row stands for the whole block: if it holds the first preset, the others are taken
    // to follow. This relies on presetEntries not being empty.
    if (m_files2->count() > 0 && m_files2->item(0)->text() == presets.first())
        return;
    m_decorating = true;
    m_files2->insertItems(0, presets);
    m_decorating = false;
}

// A list can have a current item that is not selected, for instance after its selection was
// cleared. Such an item does not count, and callers get null just as for no current item. The list
// owns the item, so use the pointer at once.
const QListWidgetItem *SequencePage::selectedSource() const
{
    const QListWidgetItem *source = m_files2->currentItem();
    return source && source->isSelected() ? source : nullptr;
}

// A locked sequence is left before the time fields are committed, so the click changes neither
// items nor times. Pending time goes in first, so that the sequence has the typed values when it
// takes the entry.
void SequencePage::addItem()
{
    if (m_sequence.locked())
        return;
    if (const QListWidgetItem *source = selectedSource()) {
        commitPendingTime();
        m_sequence.addEntry(FileListBox::nameOf(source), m_files2->directory());
    }
}

// Follows the steps of addItem and differs only in calling appendEntry, so a change to the checks
// or to the order belongs in both.
void SequencePage::appendItem()
{
    if (m_sequence.locked())
        return;
    if (const QListWidgetItem *source = selectedSource()) {
        commitPendingTime();
        m_sequence.appendEntry(FileListBox::nameOf(source), m_files2->directory());
    }
}

// Takes no row out of the lists itself; that happens in showRemoved once the sequence emits
// itemRemoved, which keeps lists and sequence in step.
void SequencePage::removeItem()
{
    m_sequence.removeSelected();
}

void SequencePage::clearItems()
{
    m_sequence.clear();
}

// Without the flag, clearing the list in showItems would report row -1 and overwrite the selection
// of the sequence that is just being shown.
void SequencePage::selectRow(int row)
{
    if (!m_syncing)
        m_sequence.select(row);
}

// Compares text and not numbers, so "5" against a stored "05" counts as pending.
bool SequencePage::pending(QLineEdit *field) const
{
    return field->text() != (field == m_min ? m_sequence.minutes() : m_sequence.seconds());
}

void SequencePage::forwardTime(QLineEdit *field)
{
    if (field == m_min)
        m_sequence.setMinutes(field->text());
    else
        m_sequence.setSeconds(field->text());
}

// Hands over both fields, not only the one that changed: a lone digit in the other one has not
// been sent yet. Calls caused by showTime filling the fields end at the first test, as those
// values come from the sequence itself.
void SequencePage::commitTime(QLineEdit *changed)
{
    if (m_filling)
        return;
    QLineEdit *other = changed == m_min ? m_sec : m_min;
    if (pending(other))
        forwardTime(other);
    forwardTime(changed);
    // Shows what the sequence holds now, so text it did not take over as typed is replaced and
    // neither field stays pending.
    showTime();
}

// For the add buttons: catches a single digit whose field has not reported editingFinished. Fields
// that match the sequence are not sent again.
void SequencePage::commitPendingTime()
{
    for (QLineEdit *field : {m_min, m_sec}) {
        if (pending(field))
            forwardTime(field);
    }
    showTime();
}

void SequencePage::showTime()
{
    // A two-digit setText would otherwise lead through textChanged back into commitTime and send
    // the values to the sequence again.
    const QScopedValueRollback filling(m_filling, true);
    // Equal text is left alone because setText moves the cursor to the end, which would disturb
    // someone still typing.
    if (m_min->text() != m_sequence.minutes())
        m_min->setText(m_sequence.minutes());
    if (m_sec->text() != m_sequence.seconds())
        m_sec->setText(m_sequence.seconds());
}

// Refills both lists from scratch, after a reset of the sequence and once from the constructor.
// The flag stays set until the selection is restored, since clear() and setCurrentRow() both emit
// currentRowChanged.
void SequencePage::showItems()
{
    const QScopedValueRollback syncing(m_syncing, true);
    m_listBox2->clear();
    m_listBox1->clear();
    m_listBox1->addItems(m_sequence.items());
    m_listBox2->addItems(m_sequence.companions());
    showSelection();
}

// Inserting above the current row moves that row down: with row 2 current, an insertion at 1 makes
// it row 3. The list's own idea is not relied on; showSelection then applies the row the sequence
// names.
void SequencePage::showInserted(int index)
{
    const QScopedValueRollback syncing(m_syncing, true);
    m_listBox2->insertItem(index, m_sequence.companion(index));
    m_listBox1->insertItem(index, m_sequence.item(index));
    showSelection();
}

// takeItem passes ownership to the caller, hence the delete. For an index outside the list it
// returns null, which delete accepts.
void SequencePage::showRemoved(int index)
{
    const QScopedValueRollback syncing(m_syncing, true);
    delete m_listBox2->takeItem(index);
    delete m_listBox1->takeItem(index);
    showSelection();
}

// Needs no m_syncing, as a new text does not move the current row. item() returns null for a row
// that does not exist, and such a row is skipped.
void SequencePage::showChanged(int index)
{
    if (QListWidgetItem *line = m_listBox1->item(index))
        line->setText(m_sequence.item(index));
    if (QListWidgetItem *line = m_listBox2->item(index))
        line->setText(m_sequence.companion(index));
}

// Serves as a slot of its own and as the last step of other show methods. The rollback restores
// the previous value and not simply false, so a caller that set m_syncing still has it set
// afterwards. A selection of -1 leaves both lists without a current row.
void SequencePage::showSelection()
{
    const QScopedValueRollback syncing(m_syncing, true);
    const int selected = m_sequence.selected();
    if (m_listBox2->currentRow() != selected)
        m_listBox2->setCurrentRow(selected);
    if (m_listBox1->currentRow() != selected)
        m_listBox1->setCurrentRow(selected);
}

// Used by Save and Load alike, so the same typed name leads both to the same file.
QString SequencePage::typedSequencePath() const
{
    // A bare name is in the directory the Sequences group lists, wherever
    // another list moved the source directory since.
    return JoinPath(m_dir3->directory(), Sequence::fileName(m_seqname->text()));
}

// The list is read again after any outcome except Locked.
void SequencePage::saveSequence()
{
    if (m_sequence.save(typedSequencePath()) != Sequence::SaveOutcome::Locked)
        m_files3->reread(); // a new file shows up
}

// Ignores the outcome, as the page has nothing to do with it: a changed sequence reaches the
// controls through its signals.
void SequencePage::loadSequence()
{
    m_sequence.load(typedSequencePath());
}

// For callers that have a full path and want the outcome instead of message boxes. Any outcome
// other than Loaded gives false.
bool SequencePage::loadSilently(const QString &seqPath)
{
    return m_sequence.load(seqPath, Sequence::Messages::Silent) == Sequence::LoadOutcome::Loaded;
}

// Works on the file chosen in the list, not on the name in the seqname field, so typing another
// name does not change what is deleted. The list is read again whatever came of it.
void SequencePage::deleteSequence()
{
    m_sequence.deleteFiles(m_files3->filePath());
    m_files3->reread();
}

// The page keeps no note of whether a sequence runs; this and the two methods below only pass the
// click on to WallCommands.
void SequencePage::runSequence()
{
    m_commands.runSequence();
}

void SequencePage::resumeSequence()
{
    m_commands.resumeSequence();
}

void SequencePage::stopSequence()
{
    m_commands.stopSequence();
}
