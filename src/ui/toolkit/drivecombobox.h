#pragma once

#include <QComboBox>

class DirectoryListBox;
class MessageBoxes;

// The drives of the machine: on this platform the file system root, the
// home directory and the mounted volumes a user can open, by their mount
// points. A choice moves the linked directory list to that volume's root; a
// move of the directory list shows the volume that holds its directory.
class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    // Reads the mounted volumes again.
    void reread();
    // Offers these drives, keeping the one shown when it is still there.
    void setDrives(const QStringList &roots);
    QString drive() const { return currentText(); }
    // Shows the volume that holds the absolute `path` (the one with the
    // longest root that is a prefix of it), without moving the directory
    // list.
    void showDriveOf(const QString &path);
    void setDirectoryList(DirectoryListBox *list);
    // Where a drive that cannot be entered is reported; none by default.
    void setMessageBoxes(MessageBoxes *boxes) { m_boxes = boxes; }

signals:
    void driveChanged(const QString &root);
    // A chosen drive could not be entered (it went away since the list was
    // read); the list is back on the drive shown before.
    void driveUnavailable(const QString &root);

private:
    void choose(int index);

    DirectoryListBox *m_dirList = nullptr;
    MessageBoxes *m_boxes = nullptr;
    int m_shownIndex = -1;
};
