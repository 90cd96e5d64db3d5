#pragma once

#include <QComboBox>

class DirectoryListBox;

// The drives of the machine: on this platform the file system root and
// the mounted volumes, by their mount points. A choice moves the linked
// directory list to that volume's root; a move of the directory list shows
// the volume that holds its directory.
class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    // Reads the mounted volumes again.
    void reread();
    QString drive() const { return currentText(); }
    // Shows the volume that holds `path` (the one with the longest root
    // that is a prefix of it), without moving the directory list.
    void showDriveOf(const QString &path);
    void setDirectoryList(DirectoryListBox *list);

signals:
    void driveChanged(const QString &root);

private:
    DirectoryListBox *m_dirList = nullptr;
};
