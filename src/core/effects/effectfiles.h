#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Document;
class MessageBoxes;
class OperateOnly;
class QIODevice;
class SourceDirectory;
class Splitter;
class WallModel;
class WorkspaceHistory;

// Replaces the extension of `name` by ".mur" (appends it when there is
// none). Only the last path component is looked at.
QString WithEffectExtension(const QString &name);
// Extensions are compared without regard to letter case: when `path` does
// not exist but a file differing only in the case of its extension does,
// that file's name; otherwise `path`.
QString ExistingEffectName(const QString &path);

enum class FileKind;
// Why a name of that kind cannot be read as an effect or a sequence, said
// after the name: "is a directory, not an effect or sequence file." and
// the like.
QString NotAFileText(FileKind kind);

// Makes the device an effect is read from, not yet open, for the name of
// an existing file.
using EffectSource = std::function<std::unique_ptr<QIODevice>(const QString &name)>;

// Loading and saving the workspace as an effect file. Created once by the
// application; the Effects page, the start-up default file and the sequence
// runner call it.
class EffectFiles : public QObject
{
    Q_OBJECT
public:
    // Bare names are taken in `directory`.
    EffectFiles(WallModel &model, Splitter &splitter, Document &document, MessageBoxes &boxes,
                const SourceDirectory &directory, QObject *parent = nullptr);

    // Replaces the workspace with the file's effect (a full path, or a
    // name relative to the source directory; see nativenames.h for names
    // that are not valid UTF-8), and makes its full path CurrentFileName.
    // Sends one select frame per device and nothing else; the caller sends
    // the full refresh. True when the whole file was loaded. The file is
    // read whole first: on false the workspace, the name and the line are
    // as they were, and the caller sends nothing. The file is read through
    // the device `source` makes for the name as given; without one, the
    // file itself.
    bool load(const QString &name, const EffectSource &source = {});
    // Writes the workspace to CurrentFileName, its extension forced to
    // ".mur"; a bare name is taken in the source directory and kept with
    // it. True when saved; false, with nothing written, under the
    // operate-only lock.
    bool save();
    // The lock that refuses saving; the Effects page asks it before a
    // "Save As" or a "Delete" as well. Loads and runs are never refused.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }
    OperateOnly *operateOnly() const { return m_lock; }

    // A load is one step of `history`; a load and a save make the
    // workspace what its file holds.
    void setHistory(WorkspaceHistory *history) { m_history = history; }

    MessageBoxes &boxes() const { return m_boxes; }
    Document &document() const { return m_document; }
    // The Effects page's "Edit" and "Run": the full refresh.
    void sendWorkspace();
    // The Effects page's "Run": loads the file and, when it loaded, sends
    // the whole workspace. A failed load sends nothing.
    bool run(const QString &name);

signals:
    // CurrentFileName changed: the window title follows.
    void titleChanged();
    // A file was saved: the lists that show effect files read their
    // directories again.
    void effectListsChanged();

private:
    WallModel &m_model;
    Splitter &m_splitter;
    Document &m_document;
    MessageBoxes &m_boxes;
    const SourceDirectory &m_directory;
    WorkspaceHistory *m_history = nullptr;
    OperateOnly *m_lock = nullptr;
};
