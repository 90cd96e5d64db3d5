#include "ui/toolkit/filelistbox.h"

#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_directory = QDir::currentPath();
    connect(this, &QListWidget::itemSelectionChanged, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemClicked, this, &FileListBox::emitEditText);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit fileActivated(QDir(m_directory).filePath(item->text()));
    });
    reread();
}

bool FileListBox::matches(const QString &mask, const QString &name)
{
    const QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString pattern : patterns) {
        pattern = pattern.trimmed();
        // "*.*" is every file: names without a dot included.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

void FileListBox::setDirectory(const QString &dir)
{
    m_directory = QDir(dir).absolutePath();
    reread();
}

void FileListBox::setMask(const QString &mask)
{
    m_mask = mask;
    reread();
}

void FileListBox::reread()
{
    const QString selected = fileName();
    QDir::setCurrent(m_directory);
    const QStringList entries
        = QDir(m_directory)
              .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QSignalBlocker quiet(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &name : entries) {
        if (matches(m_mask, name))
            addItem(new QListWidgetItem(icon, name));
    }
    if (!selected.isEmpty()) {
        const QList<QListWidgetItem *> found = findItems(selected, Qt::MatchExactly);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
            found.first()->setSelected(true);
        }
    }
    quiet.unblock();
    emitEditText();
}

QString FileListBox::fileName() const
{
    const QList<QListWidgetItem *> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

QString FileListBox::filePath() const
{
    const QString name = fileName();
    if (name.isEmpty())
        return {};
    // QDir::filePath leaves out the separator when the directory already
    // ends with one (the root).
    return QDir(m_directory).filePath(name);
}

bool FileListBox::selectFile(const QString &name)
{
    const QList<QListWidgetItem *> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

QStringList FileListBox::fileNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void FileListBox::emitEditText()
{
    const QString name = fileName();
    emit editTextChanged(name.isEmpty() ? m_mask : name);
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *item = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item) {
        emit fileActivated(QDir(m_directory).filePath(item->text()));
        return;
    }
    QListWidget::keyPressEvent(event);
}
