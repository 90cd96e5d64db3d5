// The sequence file reader on any bytes: it must not crash, and what it
// reads must be lines of at most MaxLineBytes characters with no line ends in them.

#include "core/sequence/linefile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    QStringList lines;
    if (!LineFile::Read(buffer, &lines))
        return 0;
    for (const QString &line : lines) {
        // Each byte decodes to at most one UTF-16 unit.
        if (line.size() > MaxLineBytes || line.contains(QLatin1Char('\r'))
            || line.contains(QLatin1Char('\n')))
            std::abort();
    }
    return 0;
}
