/*
 * Converts between a device's bytes and a list of lines. Read() first gathers the data up to the
 * size limit, then splits it byte by byte, and hands the list over only when all of it was
 * accepted.
 */
#include "core/sequence/linefile.h"
#include "core/files/nativenames.h"

#include "core/files/savefile.h"

#include <QIODevice>

namespace LineFile {

bool Read(QIODevice &device, QStringList *lines)
{
    if (!device.isReadable())
        return false;
    // A sequential device cannot tell its size beforehand; the loop below limits it instead.
    if (!device.isSequential() && device.size() > MaxFileSize)
        return false;
    QByteArray data;
    while (data.size() <= MaxFileSize) {
        const QByteArray chunk = device.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    // The whole data is searched, so a NUL after the Ctrl-Z also refuses it.
    if (data.size() > MaxFileSize || data.contains('\0'))
        return false;

    QStringList out;
    QByteArray line;
    bool open = false; // a line has begun and not ended
    const auto finish = [&] {
        // Names are the system's bytes; those that are not UTF-8 are kept.
        out << NameFromNative(line);
        line.clear();
        open = false;
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\x1a')
            break;
        if (c == '\r') {
            finish();
            if (i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c == '\n') {
            finish();
            continue;
        }
        open = true;
        // Tested before the append, so a line of exactly MaxLineBytes passes.
        if (line.size() == MaxLineBytes)
            return false;
        line.append(c);
    }
    // A last line without an ending still counts, while "a\r\n" gives one line and no empty
    // second.
    if (open)
        finish();
    *lines = out;
    return true;
}

bool Write(QIODevice &device, const QStringList &lines)
{
    for (const QString &line : lines) {
        const QByteArray bytes = NativeName(line) + "\r\n";
        if (!WriteAll(device, bytes.constData(), bytes.size()))
            return false;
    }
    return true;
}

} // namespace LineFile
