/*
 * Lays out the Effects page: a column of fixed-layout buttons that send at once, and a file
 * browser for effect files. The directory, file, filter and drive lists are linked to each other
 * and work on the shared SourceDirectory, while the path and name fields follow them through
 * signals. Editing, running, saving and deleting take the file list's selection or the name field
 * and go through EffectFiles or WallCommands. EffectFiles arrives later through setEffectFiles and
 * may be null, so the handlers test it before use.
 */
#include "ui/effects/effectspage.h"

#include "core/common/operateonly.h"

#include "core/commands/wallcommands.h"
#include "core/common/messageboxes.h"
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/drivecombobox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/filtercombobox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EffectsPage::EffectsPage(WallCommands &commands, SourceDirectory &directory, QWidget *parent)
    : QWidget(parent), m_commands(commands), m_directory(directory)
{
    setObjectName(QStringLiteral("EffectsPage"));
    // The fixed-layout buttons, one under the other.
    int y = 300;
    // The click handlers keep a reference to the table's own entry, not a copy, so the table must
    // outlive the page. The buttons stand 32 apart, at y = 300, 332, 364 and so on, which leaves 7
    // pixels between them.
    for (const Presets::FixedLayout &layout : Presets::FixedLayouts) {
        auto *button = new QPushButton(QString::fromLatin1(layout.caption), this);
        button->setObjectName(QString::fromLatin1(layout.control));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(
            QStringLiteral("Lay the splitters out as %1 and send it").arg(button->text()));
        button->setGeometry(528, y, 89, 25);
        connect(button, &QPushButton::clicked, this,
                [this, &layout] { m_commands.sendFixedLayout(layout); });
        y += 32;
    }
    buildFileOperations();
}

// --- File Operations ---------------------------------------------------------

namespace {

QLabel *label(const char *name, const char *text, QWidget *parent, QRect geometry)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

// A null hint leaves the button without a tooltip, as for "Delete".
QPushButton *button(const char *name, const char *caption, const char *hint, QWidget *parent,
                    QRect geometry)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(b->text());
    if (hint)
        b->setToolTip(QString::fromLatin1(hint));
    b->setGeometry(geometry);
    return b;
}

} // namespace

// The order matters: the file list is made first, then the directory list that drives it, then the
// filter and drive boxes, since each is handed a pointer to a list that must exist by then. The
// hold on the file list is a local object, so it lasts until this function returns and covers all
// the linking in between.
void EffectsPage::buildFileOperations()
{
    m_group = new QGroupBox(QStringLiteral("File Operations"), this);
    m_group->setObjectName(QStringLiteral("GroupBox5"));
    m_group->setAccessibleName(m_group->title());
    m_group->setGeometry(8, 8, 321, 376);

    QLabel *pathLabel = label("Label3", "Path", m_group, {8, 20, 33, 16});
    m_path = new QLineEdit(QStringLiteral("path"), m_group);
    m_path->setObjectName(QStringLiteral("path"));
    m_path->setAccessibleName(QStringLiteral("Path"));
    m_path->setGeometry(44, 18, 269, 21);
    // Lets eventFilter see Enter before the line edit handles it.
    m_path->installEventFilter(this);
    pathLabel->setBuddy(m_path);

    QLabel *nameLabel = label("Label2", "File Name", m_group, {8, 46, 145, 16});
    m_filename = new QLineEdit(QStringLiteral("*.mur"), m_group);
    m_filename->setObjectName(QStringLiteral("Filename"));
    m_filename->setAccessibleName(QStringLiteral("File Name"));
    m_filename->setGeometry(8, 62, 145, 21);
    nameLabel->setBuddy(m_filename);

    m_fileList = new FileListBox(m_directory, m_group);
    m_fileList->setObjectName(QStringLiteral("FileListBox1"));
    m_fileList->setAccessibleName(QStringLiteral("Files"));
    m_fileList->setToolTip(QStringLiteral("Click to select a file"));
    m_fileList->setGeometry(8, 86, 145, 197);
    // Read once, when the group is set up.
    const FileListBox::HeldRereads holdFiles(m_fileList);
    // One way only: selecting a file fills the name field, but typing a name there does not move
    // the selection. Edit, Run and Delete therefore act on the list's selection, and only Save As
    // reads this field.
    connect(m_fileList, &FileListBox::editTextChanged, m_filename, &QLineEdit::setText);
    connect(m_fileList, &FileListBox::fileActivated, this, &EffectsPage::editSelected);

    m_dirList = new DirectoryListBox(m_directory, m_group);
    m_dirList->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_dirList->setAccessibleName(QStringLiteral("Directories"));
    m_dirList->setGeometry(160, 46, 153, 237);
    m_dirList->setFileList(m_fileList);
    connect(m_dirList, &DirectoryListBox::directoryChanged, this, &EffectsPage::showDirectory);

    QLabel *filterLabel = label("Label4", "File Filter", m_group, {8, 288, 145, 16});
    m_filter = new FilterComboBox(m_group);
    m_filter->setObjectName(QStringLiteral("FilterComboBox1"));
    m_filter->setAccessibleName(QStringLiteral("File Filter"));
    m_filter->setGeometry(8, 304, 145, 21);
    m_filter->setFilter(QStringLiteral("Wall Files (*.MUR)|*.mur|All files (*.*)|*.*"));
    m_filter->setFileList(m_fileList);
    filterLabel->setBuddy(m_filter);

    QLabel *driveLabel = label("Label5", "Drives", m_group, {160, 288, 153, 16});
    m_drives = new DriveComboBox(m_group);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    m_drives->setAccessibleName(QStringLiteral("Drives"));
    m_drives->setGeometry(160, 304, 153, 21);
    m_drives->setDirectoryList(m_dirList);
    driveLabel->setBuddy(m_drives);

    QPushButton *load = button("Load", "Edit", "Edit the selected file", m_group, {8, 340, 73, 25});
    connect(load, &QPushButton::clicked, this, &EffectsPage::editSelected);
    QPushButton *run = button("FRun", "Run", "Run the selected file", m_group, {84, 340, 73, 25});
    connect(run, &QPushButton::clicked, this, &EffectsPage::runSelected);
    QPushButton *saveas = button("saveas", "Save As", "Save the current effect with a new name",
                                 m_group, {160, 340, 73, 25});
    connect(saveas, &QPushButton::clicked, this, &EffectsPage::saveAs);
    QPushButton *deleteefx = button("deleteefx", "Delete", nullptr, m_group, {240, 340, 73, 25});
    QFont bold = deleteefx->font();
    bold.setBold(true);
    deleteefx->setFont(bold);
    QPalette red = deleteefx->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    deleteefx->setPalette(red);
    connect(deleteefx, &QPushButton::clicked, this, &EffectsPage::deleteSelected);
    // Has the same rectangle as "Delete" and is made after it, so it would cover that button if it
    // were shown. The explicit hide() keeps it hidden when the page itself is shown.
    QPushButton *save
        = button("Save", "Save", "Save the current effect", m_group, {240, 340, 73, 25});
    save->hide();
    connect(save, &QPushButton::clicked, this, &EffectsPage::save);
}

// Accepts null to detach. The old object's connections are cut first, so setting the same object
// twice does not make every save reread the list twice.
void EffectsPage::setEffectFiles(EffectFiles *files)
{
    if (m_files)
        disconnect(m_files, nullptr, this, nullptr);
    m_files = files;
    m_drives->setMessageBoxes(m_files ? &m_files->boxes() : nullptr);
    if (m_files)
        connect(m_files, &EffectFiles::effectListsChanged, this, &EffectsPage::rereadEffectList);
}

bool EffectsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Other keys, and Enter's release, go on to the field as usual.
    if (watched == m_path && event->type() == QEvent::KeyPress) {
        if (enterTypedDirectory(static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EffectsPage::showDirectory()
{
    m_path->setText(ShownName(m_dirList->directory()));
}

bool EffectsPage::enterTypedDirectory(int key)
{
    // Key_Return is the main Enter key and Key_Enter the one on the numeric keypad.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The field shows the directory's name as a person reads it: left as
    // it is, it stands for the directory itself.
    const QString typed = m_path->text();
    const QString shown = m_dirList->directory();
    const QString dir = typed == ShownName(shown) ? shown : typed;
    // The move is tried first, so it works without m_files too; only the error box depends on it.
    // Enter counts as consumed even when the move fails.
    if (!m_dirList->setDirectory(dir) && m_files)
        m_files->boxes().error(QStringLiteral("directory does not exist."), m_path->text());
    return true;
}

// With showEditor false, the path goes straight to runEffect: the workspace is not loaded here and
// no page switch is requested. With it true, the file is loaded into the workspace, the Edit Wall
// page is requested, and the wall is updated last. Without a selection neither happens.
void EffectsPage::loadSelected(bool showEditor)
{
    const QString path = m_fileList->filePath();
    if (!m_files || path.isEmpty())
        return;
    if (!showEditor) {
        m_commands.runEffect(path);
        return;
    }
    // A failed load still switches the page, to the workspace it left as it
    // was, and sends nothing: the live wall keeps what it shows.
    const bool loaded = m_files->load(path);
    emit editWallRequested();
    if (loaded)
        m_commands.updateWall();
}

void EffectsPage::editSelected()
{
    loadSelected(true);
}

void EffectsPage::runSelected()
{
    loadSelected(false);
}

// Runs in a fixed order: refusal, directory, overwrite question, document name, save. Cancelling
// the question leaves the document's name as it was, but the source directory has already moved to
// the one shown.
void EffectsPage::saveAs()
{
    if (!m_files || Refuses(m_files->operateOnly(), QStringLiteral("Saving the effect")))
        return;
    // A bare name goes into the directory this page shows, whichever list
    // moved the source directory last, and the document keeps that
    // directory for the saves that follow.
    m_directory.setPath(m_dirList->directory());
    const QString text = JoinPath(m_dirList->directory(), m_filename->text());
    // The completed name serves only the overwrite check; the document receives the text without
    // it.
    const QString target = ExistingEffectName(WithEffectExtension(text));
    if (QFileInfo::exists(target) && !m_files->boxes().warningOkCancel(OverwriteQuestion(target)))
        return;
    // save() takes no name, so the document must carry the new one before the call.
    m_files->document().currentFileName = text;
    m_files->save();
}

void EffectsPage::save()
{
    if (m_files)
        m_files->save();
}

// The list returns to the effect mask at the end even when nothing was selected or the question
// was declined; only a refusal skips that.
void EffectsPage::deleteSelected()
{
    if (m_files && Refuses(m_files->operateOnly(), QStringLiteral("Deleting an effect file")))
        return;
    // Read before the mask is set again below, while the selection is still the one the operator
    // made. The question comes last in the condition, so it appears only for a selected file that
    // exists.
    const QString path = m_fileList->filePath();
    if (m_files && !path.isEmpty() && KindOfFile(path) != FileKind::Missing
        && m_files->boxes().confirm(QStringLiteral("are you sure you want to delete the effect?")))
        RemoveFile(path); // a failed deletion is not reported
    m_fileList->setMask(QStringLiteral("*.MUR"));
    m_filter->showMask(m_fileList->mask());
}

// Passing through the empty mask makes the second setMask a real change even when the list already
// had this mask. A filter of all files is replaced as well, so the filter box is told which mask
// now holds.
void EffectsPage::rereadEffectList()
{
    m_fileList->setMask(QString());
    m_fileList->setMask(QStringLiteral("*.mur"));
    m_filter->showMask(m_fileList->mask());
}
