#pragma once

#include <QObject>
#include <QString>

// The directory that bare file names typed or picked are taken in: the
// source directory of effects, sequences and the file lists. Every
// directory and file list of a window moves it to its own directory when
// that changes or is re-read. One is made by the application and handed to
// whoever lists files or resolves names; another window, or a test, can
// hold its own without touching the process's current directory. Paths
// are held as core/files/nativenames.h keeps them.
class SourceDirectory : public QObject
{
    Q_OBJECT
public:
    // Starts in `path`, taken as it is (the directory the program started
    // in); empty until one is set, when names are left as they are.
    explicit SourceDirectory(const QString &path = {}, QObject *parent = nullptr);

    QString path() const { return m_path; }
    // Enters `dir`, a relative one taken from path(). False, and nothing
    // changes, when it is missing, is no directory or cannot be entered.
    // The path kept is the directory's own, links resolved, as the system
    // would name it once entered.
    bool setPath(const QString &dir);
    // `name` in the directory, unchanged when it is absolute.
    QString resolve(const QString &name) const;

signals:
    // The path is another directory now.
    void changed(const QString &path);

private:
    QString m_path;
};
