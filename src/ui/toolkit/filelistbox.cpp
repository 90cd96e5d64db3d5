#include "ui/toolkit/filelistbox.h"

#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "ui/toolkit/standardicon.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>

// Draws the file icon beside every file row, as if each row held it: a
// directory of thousands of files then costs no icon data per row, and the
// entries a page adds at the top keep none.
class FileRowDelegate : public QStyledItemDelegate
{
public:
    explicit FileRowDelegate(FileListBox &list) : QStyledItemDelegate(&list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if ((option->features & QStyleOptionViewItem::HasDecoration)
            || index.row() < m_list.count() - m_list.m_fileRows || m_list.m_icon.isNull())
            return;
        // What the base does with a row's own icon.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = m_list.m_icon;
        const QIcon::Mode mode = !(option->state & QStyle::State_Enabled)   ? QIcon::Disabled
                                 : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                            : QIcon::Normal;
        const QIcon::State state = option->state & QStyle::State_Open ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        option->decorationSize = option->decorationSize.boundedTo(actual);
    }

private:
    FileListBox &m_list;
};

FileListBox::FileListBox(SourceDirectory &source, QWidget *parent)
    : QListWidget(parent), m_source(source), m_directory(source.path()),
      m_icon(LazyStandardIcon(QStyle::SP_FileIcon))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FileRowDelegate(*this));
    connect(this, &QListWidget::itemSelectionChanged, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemClicked, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit fileActivated(JoinPath(m_directory, nameOf(item)));
    });
}

void FileListBox::setDirectory(const QString &dir)
{
    m_directory = QDir::cleanPath(m_source.resolve(dir));
    reread();
}

void FileListBox::setMask(const QString &mask)
{
    if (mask != m_mask.text())
        m_mask = FileMask(mask);
    reread();
}

FileListBox::HeldRereads::HeldRereads(FileListBox *list) : m_list(list)
{
    if (m_list)
        ++m_list->m_holds;
}

FileListBox::HeldRereads::~HeldRereads()
{
    if (!m_list || --m_list->m_holds > 0 || !m_list->m_rereadWanted)
        return;
    m_list->m_rereadWanted = false;
    m_list->reread();
}

void FileListBox::reread()
{
    if (m_holds > 0) {
        m_rereadWanted = true;
        return;
    }
    const QString selected = fileName();
    m_source.setPath(m_directory);
    const QStringList entries = DirectoryEntries(m_directory, EntryKind::Files);
    QSignalBlocker quiet(this);
    clear();
    m_fileRows = 0;
    QStringList shown;
    // The names the system holds in bytes that are not UTF-8, by their row.
    QList<std::pair<int, QString>> held;
    for (const QString &name : entries) {
        if (m_mask.matches(name)) {
            shown << ShownName(name);
            if (shown.last() != name)
                held.append({int(shown.size()) - 1, name});
        }
    }
    // All rows in one insertion: a directory may hold thousands of files,
    // and the view is told once. Whoever follows the model may add rows
    // at the top meanwhile; these are the last ones.
    m_fileRows = int(shown.size());
    addItems(shown);
    if (!held.isEmpty()) {
        // The rows were just announced and the view lays them out later;
        // the names they stand for need no announcement of their own.
        const QSignalBlocker quietModel(model());
        const int first = count() - m_fileRows;
        for (const auto &[row, name] : held)
            item(first + row)->setData(Qt::UserRole, name);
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
