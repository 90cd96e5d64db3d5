#pragma once

#include <QString>

#include <functional>

class QIODevice;

// How a save ended. Every file the program writes goes through SaveFile, so
// that a failure anywhere leaves the previous file as it was.
struct SaveResult
{
    enum class Status {
        Saved,
        CannotCreate, // the file (or its temporary twin) could not be made
        WriteFailed,  // the contents did not reach the disk; nothing replaced
    };
    Status status = Status::Saved;
    QString error; // the system's words, empty when saved

    bool ok() const { return status == Status::Saved; }
};

// Writes a file in full or not at all. `write` receives an unbuffered
// device, so each of its writes reaches the kernel at once and a short count
// shows at the call that fell short; it returns false on any shortfall.
// The new contents replace the old file only when every byte was written
// and the device reports no error.
SaveResult SaveFile(const QString &fileName, const std::function<bool(QIODevice &)> &write);

// One write of `data`, checked: true only when every byte was taken.
bool WriteAll(QIODevice &device, const char *data, qint64 size);
