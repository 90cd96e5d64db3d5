#pragma once

#include <QListWidget>

class FileListBox;
class SourceDirectory;

// The chain of folders from the root down to its directory, then that
// directory's subfolders. Opening an entry (double click or Enter) moves
// there. Every change of directory makes it the source directory it was
// given and re-reads the linked file list.
class DirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    // Starts in the source directory.
    explicit DirectoryListBox(SourceDirectory &source, QWidget *parent = nullptr);

    QString directory() const { return m_directory; }
    // Relative paths are taken from the source directory. False, and
    // nothing changes, when `dir` is not an existing directory.
    bool setDirectory(const QString &dir);
    // Reads the subfolders again.
    void reread();
    void setFileList(FileListBox *list);

signals:
    void directoryChanged(const QString &dir);

protected:
    // Enter opens the current entry, as a double click does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();

    SourceDirectory &m_source;
    QString m_directory;
    FileListBox *m_fileList = nullptr;
    QIcon m_openIcon;
    QIcon m_closedIcon;
};
