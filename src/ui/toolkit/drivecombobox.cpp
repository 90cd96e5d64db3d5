/*
 * Keeps a choice of drives and a directory list in step, in both directions. A user's choice runs
 * choose(), which moves the linked list or, without one, only tests that the root can be entered;
 * the list's directoryChanged comes back through showDriveOf(). Updates made by the code itself
 * block the combo box's signals, so they never count as a choice. m_shownIndex remembers the row
 * to return to when a drive fails.
 */
#include "ui/toolkit/drivecombobox.h"

#include "core/common/messageboxes.h"
#include "core/files/drives.h"
#include "core/files/nativenames.h"
#include "ui/toolkit/directorylistbox.h"

#include <QDir>

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    reread();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveComboBox::choose);
}

void DriveComboBox::choose(int index)
{
    if (index < 0)
        return;
    const QString root = drive();
    const bool entered = m_dirList ? m_dirList->setDirectory(root) : Drives::canEnter(root);
    if (!entered) {
        {
            // The blocker's scope ends before driveUnavailable is emitted, which it would
            // otherwise swallow.
            const QSignalBlocker quiet(this);
            setCurrentIndex(m_shownIndex >= 0 && m_shownIndex < count() ? m_shownIndex : 0);
        }
        if (m_boxes) {
            m_boxes->error(
                QStringLiteral("drive is not available."),
                QStringLiteral("%1 cannot be opened: it is no longer mounted, or you may "
                               "not read it. The drive shown before is kept.")
                    .arg(root));
        }
        emit driveUnavailable(root);
        return;
    }
    m_shownIndex = index;
    emit driveChanged(root);
}

void DriveComboBox::reread()
{
    setDrives(Drives::available());
}

void DriveComboBox::setDrives(const QStringList &roots)
{
    const QSignalBlocker quiet(this);
    const QString shown = currentText();
    clear();
    addItems(roots);
    // Matched by text, since the same drive may now have another row; failing that, the first is
    // shown.
    const int keep = findText(shown);
    setCurrentIndex(keep >= 0 ? keep : 0);
    m_shownIndex = currentIndex();
}

void DriveComboBox::showDriveOf(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // The added separator keeps "/home/username" out of "/home/user". For "/home/user/docs",
        // roots "/" and "/home/user" both match, and the longer wins.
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
        m_shownIndex = best;
    }
}

void DriveComboBox::setDirectoryList(DirectoryListBox *list)
{
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = list;
    if (!m_dirList)
        return;
    // The signal tells only of later moves, so the present directory is shown here.
    showDriveOf(m_dirList->directory());
    connect(m_dirList, &DirectoryListBox::directoryChanged, this, &DriveComboBox::showDriveOf);
}
