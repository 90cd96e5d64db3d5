#pragma once

#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// How a save ended. Every file the program writes goes through SaveFile or
// SaveFiles, so that a failure anywhere leaves the previous files as they
// were.
struct SaveResult
{
    enum class Status {
        Saved,
        // the file (or its temporary twin) could not be made, or its name
        // leads to something other than a regular file; nothing replaced
        CannotCreate,
        WriteFailed, // the contents did not reach the disk; nothing replaced
    };
    Status status = Status::Saved;
    QString error; // the system's words, empty when saved
    // Of the files given to SaveFiles, the index of the one that failed; -1
    // when saved.
    int failedFile = -1;

    bool ok() const { return status == Status::Saved; }
};

// One file of a save: its name and what writes its contents. `write`
// receives an unbuffered device, so each of its writes reaches the kernel at
// once and a short count shows at the call that fell short; it returns
// false on any shortfall.
struct SavePart
{
    QString fileName;
    std::function<bool(QIODevice &)> write;
};

// Writes a file in full or not at all. The new contents replace the old
// file only when every byte was written and the device reports no error.
//
// Only a regular file is ever replaced: a name that does not exist is
// created, a symbolic link is followed and the regular file it leads to is
// replaced while the link stays (a link to a name that does not exist yet
// creates that name). A name that is, or leads to, anything else (a device,
// a FIFO, a socket, a directory, a loop of links) is refused and left alone.
SaveResult SaveFile(const QString &fileName, const std::function<bool(QIODevice &)> &write);

// Writes several files that belong together, in order, all of them or none:
// each is written in full to a temporary file beside it before any is
// replaced, and when a later one cannot take its place the earlier ones are
// put back, so that after a failure every file holds its old bytes.
SaveResult SaveFiles(const std::vector<SavePart> &parts);

// The question before a save replaces `path`, naming the file that is
// there: "SHOW.MUR: file exists. Overwrite?".
QString OverwriteQuestion(const QString &path);

// One write of `data`, checked: true only when every byte was taken.
bool WriteAll(QIODevice &device, const char *data, qint64 size);
