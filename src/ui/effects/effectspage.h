#pragma once

#include <QWidget>

class DirectoryListBox;
class DriveComboBox;
class EffectFiles;
class FileListBox;
class FilterComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class SourceDirectory;
class WallCommands;

// The "Effects" page.
class EffectsPage : public QWidget
{
    Q_OBJECT
public:
    // The page's lists move `directory`.
    EffectsPage(WallCommands &commands, SourceDirectory &directory, QWidget *parent = nullptr);

    // The loader and saver the file operations work through; until it is
    // set, they do nothing.
    void setEffectFiles(EffectFiles *files);

    // "File Operations"
    // The path field shows the directory list's directory.
    void showDirectory();
    // Enter: the typed directory becomes the directory list's. True when
    // the key was consumed.
    bool enterTypedDirectory(int key);
    void editSelected();   // "Edit", and a double click in the file list
    void runSelected();    // "Run"
    void saveAs();         // "Save As"
    void deleteSelected(); // "Delete"
    void save();           // the hidden "Save"

    // The effect file list reads its directory again (after a save).
    void rereadEffectList();

    FileListBox *fileList() const { return m_fileList; }
    DirectoryListBox *directoryList() const { return m_dirList; }

signals:
    // "Edit" brings the "Edit Wall" page to the front.
    void editWallRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFileOperations();
    void loadSelected(bool showEditor);

    WallCommands &m_commands;
    SourceDirectory &m_directory;
    EffectFiles *m_files = nullptr;
    QGroupBox *m_group = nullptr;
    QLineEdit *m_path = nullptr;
    QLineEdit *m_filename = nullptr;
    DirectoryListBox *m_dirList = nullptr;
    FileListBox *m_fileList = nullptr;
    DriveComboBox *m_drives = nullptr;
    FilterComboBox *m_filter = nullptr;
};
