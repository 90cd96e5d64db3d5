#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

// The system names files with bytes; the program holds names as QString.
// Qt decodes those bytes as UTF-8 whatever the locale, turning each byte
// that is not valid UTF-8 into U+FFFD, and its directory listings leave
// such names out: a file called "caf\xE9.mur" could neither be listed nor
// opened. Here each such byte is kept as the lone low surrogate
// U+DC80..U+DCFF, which no valid UTF-8 name decodes to, so a name read from
// the system reaches the same file again. Strings that hold such escapes
// must reach the system through these functions, never through QFile or
// QFileInfo.
QString NameFromNative(const QByteArray &bytes);
QByteArray NativeName(const QString &name);
// The name as a person reads it: each kept byte shown as U+FFFD.
QString ShownName(const QString &name);

enum class FileKind {
    Missing,
    Regular,
    Directory,
    Fifo,
    Socket,
    CharacterDevice,
    BlockDevice,
    Other,
};
// What `path` names, links followed; the file is never opened.
FileKind KindOfFile(const QString &path);

enum class EntryKind {
    // Everything that is not a directory, hidden files, pipes, devices and
    // dangling links included.
    Files,
    // Subdirectories and links to them, hidden ones included, without "."
    // and "..".
    Directories,
};
// The names in `dir`, sorted by name without regard to letter case.
QStringList DirectoryEntries(const QString &dir, EntryKind kind);

// The process's current directory: read once at start, for the directory
// the program started in. The program never moves it; where bare names are
// taken is a SourceDirectory (core/files/sourcedirectory.h).
QString CurrentDirectory();
// `dir` and `name` with one separator between them; `name` alone when it is
// absolute.
QString JoinPath(const QString &dir, const QString &name);

// `path` opened for reading when it is a regular file; null otherwise. The
// open never waits: a pipe or a device put in the file's place meanwhile is
// refused, not read.
std::unique_ptr<QFile> OpenRegularFile(const QString &path);
// Removes the file; false when it could not.
bool RemoveFile(const QString &path);
