#include "core/files/savefile.h"

#include <QSaveFile>

bool WriteAll(QIODevice &device, const char *data, qint64 size)
{
    // A disk that fills up (or a file-size limit) gives a short count with
    // no error set; only the count tells.
    return device.write(data, size) == size;
}

SaveResult SaveFile(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {SaveResult::Status::CannotCreate, file.errorString()};

    const bool written = write(file);
    if (!written || file.error() != QFileDevice::NoError) {
        QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        if (why.isEmpty())
            why = QStringLiteral("Not all bytes could be written (disk full?)");
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays
        return {SaveResult::Status::WriteFailed, why};
    }
    if (!file.commit())
        return {SaveResult::Status::WriteFailed, file.errorString()};
    return {};
}
