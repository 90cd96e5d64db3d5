/*
 * Shows a directory as an indented path from the root with its subfolders below, and moves through
 * the tree as entries are opened. A double click, Enter or an outside caller goes through
 * setDirectory(), which checks the target, then has reread() update the shared source directory,
 * the rows and the linked file list in turn. Each row carries its full path in Qt::UserRole,
 * because its text is indented and altered for display.
 */
#include "ui/toolkit/directorylistbox.h"

#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/standardicon.h"

#include <QDir>
#include <QKeyEvent>

DirectoryListBox::DirectoryListBox(SourceDirectory &source, QWidget *parent)
    : QListWidget(parent), m_source(source), m_directory(source.path()),
      m_openIcon(LazyStandardIcon(QStyle::SP_DirOpenIcon)),
      m_closedIcon(LazyStandardIcon(QStyle::SP_DirClosedIcon))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            setDirectory(item->data(Qt::UserRole).toString());
    });
    rebuild();
}

bool DirectoryListBox::setDirectory(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QString path = QDir::cleanPath(m_source.resolve(dir));
    if (KindOfFile(path) != FileKind::Directory)
        return false;
    // Opening the directory already shown still re-reads it, but sends no signal. The signal comes
    // last, so receivers find the rows, source directory and file list already moved.
    const bool changed = path != m_directory;
    m_directory = path;
    reread();
    if (changed)
        emit directoryChanged(m_directory);
    return true;
}

void DirectoryListBox::reread()
{
    m_source.setPath(m_directory);
    rebuild();
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
}

void DirectoryListBox::setFileList(FileListBox *list)
{
    m_fileList = list;
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
}

void DirectoryListBox::rebuild()
{
    // Clearing and refilling would otherwise report passing current rows to whoever follows the
    // list.
    const QSignalBlocker quiet(this);
    clear();

    // The chain from the root: "/", "home", "user" ...
    // The directory is absolute and clean: its chain is cut at the
    // separators, without asking the system about each step.
    QStringList chain{QStringLiteral("/")};
    QString step;
    // "/home/user" gives "/", "/home" and "/home/user", indented by 0, 2 and 4 spaces; its
    // subfolders then get 6.
    for (const QString &part : m_directory.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        step += QLatin1Char('/') + part;
        chain << step;
    }
    int depth = 0;
    for (const QString &path : chain) {
        const QString name = depth == 0 ? path : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        auto *item
            = new QListWidgetItem(m_openIcon, QString(depth * 2, QLatin1Char(' ')) + ShownName(name));
        item->setData(Qt::UserRole, path);
        addItem(item);
        ++depth;
    }
    // The last row is the directory itself only until the subfolders are added.
    setCurrentRow(count() - 1);

    const QStringList subdirs = DirectoryEntries(m_directory, EntryKind::Directories);
    for (const QString &sub : subdirs) {
        auto *item
            = new QListWidgetItem(m_closedIcon, QString(depth * 2, QLatin1Char(' ')) + ShownName(sub));
        item->setData(Qt::UserRole, JoinPath(m_directory, sub));
        addItem(item);
    }
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *item = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item) {
        // toString() yields a string of its own, which outlives the item: a successful move
        // deletes every row, so `item` must not be used afterwards.
        setDirectory(item->data(Qt::UserRole).toString());
        return;
    }
    QListWidget::keyPressEvent(event);
}
