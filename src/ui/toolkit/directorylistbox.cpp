#include "ui/toolkit/directorylistbox.h"

#include "ui/toolkit/filelistbox.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

DirectoryListBox::DirectoryListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_directory = QDir::currentPath();
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            setDirectory(item->data(Qt::UserRole).toString());
    });
    rebuild();
}

bool DirectoryListBox::setDirectory(const QString &dir)
{
    const QFileInfo info(QDir::current(), dir);
    if (dir.isEmpty() || !info.isDir())
        return false;
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const bool changed = path != m_directory;
    m_directory = path;
    reread();
    if (changed)
        emit directoryChanged(m_directory);
    return true;
}

void DirectoryListBox::reread()
{
    QDir::setCurrent(m_directory);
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
    const QSignalBlocker quiet(this);
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root: "/", "home", "user" ...
    QStringList chain;
    for (QDir d(m_directory);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &path : chain) {
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name);
        item->setData(Qt::UserRole, path);
        addItem(item);
        ++depth;
    }
    setCurrentRow(count() - 1);

    const QStringList subdirs = QDir(m_directory)
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subdirs) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub);
        item->setData(Qt::UserRole, QDir(m_directory).filePath(sub));
        addItem(item);
    }
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *item = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item) {
        setDirectory(item->data(Qt::UserRole).toString());
        return;
    }
    QListWidget::keyPressEvent(event);
}
