/*
 * Keeps a list of volume roots in step with a linked directory list. A choice here sets the list's
 * directory, and the list's directoryChanged comes back to showDriveOf(), which blocks this box's
 * signals so that the two do not drive each other in a circle.
 */
#include "drivecombobox.h"

#include "directorylistbox.h"

#include <QDir>
#include <QStorageInfo>

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    reread();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        if (m_dirList)
            m_dirList->setDirectory(drive());
        emit driveChanged(drive());
    });
}

void DriveComboBox::reread()
{
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    // The file system root stays first; only the volumes after it are sorted.
    std::sort(roots.begin() + 1, roots.end());
    // Clearing and refilling change the index, which would otherwise move the directory list.
    const QSignalBlocker quiet(this);
    const QString shown = currentText();
    clear();
    addItems(roots);
    const int keep = findText(shown);
    setCurrentIndex(keep >= 0 ? keep : 0);
}

void DriveComboBox::showDriveOf(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // The slash keeps "/mnt/a" from matching "/mnt/ab". For "/mnt/a/x" both "/" and "/mnt/a"
        // match, and the longer one wins.
        const bool inside
            = clean == root
              || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(best);
    }
}

void DriveComboBox::setDirectoryList(DirectoryListBox *list)
{
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = list;
    if (!m_dirList)
        return;
    showDriveOf(m_dirList->directory());
    connect(m_dirList, &DirectoryListBox::directoryChanged, this, &DriveComboBox::showDriveOf);
}
