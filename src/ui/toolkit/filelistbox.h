#pragma once

#include "core/files/filemask.h"

#include <QListWidget>
#include <QPointer>

class SourceDirectory;

// A list of the files of one directory whose names match a mask such as
// "*.mur;*.seq", matched without regard to letter case ("*.*" takes every
// file, with or without a dot). Re-reading the directory makes it the
// source directory it was given, against which bare names are resolved.
// Names and paths are held as core/files/nativenames.h keeps them, so a
// name that is not valid UTF-8 still reaches its file; an item's text is
// the name as shown, and where the name as held differs, that is its
// Qt::UserRole data.
class FileListBox : public QListWidget
{
    Q_OBJECT
public:
    // Empty, in the source directory, until its directory or mask is set
    // or it is re-read: whoever makes it sets those at once, and a
    // directory of thousands of files is read once.
    explicit FileListBox(SourceDirectory &source, QWidget *parent = nullptr);

    QString directory() const { return m_directory; }
    // Re-reads the list from `dir`, a relative one taken from the source
    // directory.
    void setDirectory(const QString &dir);
    QString mask() const { return m_mask.text(); }
    // Re-reads the list, even when the mask did not change.
    void setMask(const QString &mask);
    // Reads the directory again, keeping the selection when the file is
    // still there.
    void reread();

    // The selected file's name, empty when nothing is selected.
    QString fileName() const;
    // The directory, a separator and the selected file's name; empty when
    // nothing is selected.
    QString filePath() const;
    bool selectFile(const QString &name);
    QStringList fileNames() const;

    // The name an item stands for: its Qt::UserRole data, or its text
    // for a name shown as held and for an entry a page added.
    static QString nameOf(const QListWidgetItem *item);

    // While a hold lives, the list's re-reads wait, and the last hold to
    // end does the one they asked for: a page that sets a list's
    // directory, mask and filter one after the other reads it once.
    class HeldRereads
    {
    public:
        explicit HeldRereads(FileListBox *list);
        ~HeldRereads();
        HeldRereads(const HeldRereads &) = delete;
        HeldRereads &operator=(const HeldRereads &) = delete;

    private:
        QPointer<FileListBox> m_list;
    };

signals:
    // What a name field that follows the list shows: the selected file's
    // name, or the mask when nothing is selected.
    void editTextChanged(const QString &text);
    // A file was opened with a double click or Enter; its full path.
    void fileActivated(const QString &path);

protected:
    // Enter opens the current entry, as a double click does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void emitEditText();

    SourceDirectory &m_source;
    QString m_directory;
    FileMask m_mask{QStringLiteral("*.*")};
    // The file rows are the last ones; their icon is drawn by the list's
    // delegate, not held by each row.
    int m_fileRows = 0;
    QIcon m_icon;
    int m_holds = 0;
    bool m_rereadWanted = false;

    friend class FileRowDelegate;
};
