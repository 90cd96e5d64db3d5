#include "ui/toolkit/filelistbox.h"

#include "core/files/nativenames.h"
#include "ui/toolkit/standardicon.h"

#include <QDir>
#include <QKeyEvent>

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent), m_icon(LazyStandardIcon(QStyle::SP_FileIcon))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_directory = CurrentDirectory();
    connect(this, &QListWidget::itemSelectionChanged, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemClicked, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit fileActivated(JoinPath(m_directory, nameOf(item)));
    });
    reread();
}

void FileListBox::setDirectory(const QString &dir)
{
    m_directory = QDir::cleanPath(JoinPath(CurrentDirectory(), dir));
    reread();
}

void FileListBox::setMask(const QString &mask)
{
    if (mask != m_mask.text())
        m_mask = FileMask(mask);
    reread();
}

void FileListBox::reread()
{
    const QString selected = fileName();
    SetCurrentDirectory(m_directory);
    const QStringList entries = DirectoryEntries(m_directory, EntryKind::Files);
    QSignalBlocker quiet(this);
    clear();
    QStringList names;
    QStringList shown;
    for (const QString &name : entries) {
        if (m_mask.matches(name)) {
            names << name;
            shown << ShownName(name);
        }
    }
    // All rows in one insertion: a directory may hold thousands of files,
    // and the view is told once. Whoever follows the model may add rows
    // at the top meanwhile; these are the last ones.
    addItems(shown);
    {
        // The rows were just announced and the view lays them out later;
        // their name and icon need no announcement of their own.
        const QSignalBlocker quietModel(model());
        const int first = count() - int(names.size());
        for (int i = 0; i < names.size(); ++i) {
            QListWidgetItem *entry = item(first + i);
            entry->setIcon(m_icon);
            if (shown[i] != names[i])
                entry->setData(Qt::UserRole, names[i]);
        }
    }
    if (!selected.isEmpty())
        selectFile(selected);
    quiet.unblock();
    emitEditText();
}

QString FileListBox::fileName() const
{
    const QList<QListWidgetItem *> items = selectedItems();
    return items.isEmpty() ? QString() : nameOf(items.first());
}

QString FileListBox::filePath() const
{
    const QString name = fileName();
    if (name.isEmpty())
        return {};
    return JoinPath(m_directory, name);
}

bool FileListBox::selectFile(const QString &name)
{
    for (int i = 0; i < count(); ++i) {
        if (nameOf(item(i)) == name) {
            setCurrentItem(item(i));
            item(i)->setSelected(true);
            return true;
        }
    }
    return false;
}

QStringList FileListBox::fileNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << nameOf(item(i));
    return out;
}

QString FileListBox::nameOf(const QListWidgetItem *item)
{
    // Names shown as they are held, and entries added by a page, have
    // their text alone.
    const QVariant name = item->data(Qt::UserRole);
    return name.isValid() ? name.toString() : item->text();
}

void FileListBox::emitEditText()
{
    const QString name = fileName();
    emit editTextChanged(name.isEmpty() ? m_mask.text() : name);
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *item = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item) {
        emit fileActivated(JoinPath(m_directory, nameOf(item)));
        return;
    }
    QListWidget::keyPressEvent(event);
}
