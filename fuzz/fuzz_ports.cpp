// The ports file reader on any bytes: it must not crash, and what it maps
// must be ports 1 to 9 to names of at most MaxLineBytes characters; an
// error is given exactly when a line was over that bound.

#include "core/line/portmap.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PortMap::Reading read = PortMap::Parse(bytes);
    for (auto it = read.map.cbegin(); it != read.map.cend(); ++it) {
        if (it.key() < 1 || it.key() > 9 || it.value().isEmpty() || it.value().size() > MaxLineBytes
            || it.value().contains(QLatin1Char('\n')))
            std::abort();
    }
    bool longLine = false;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        longLine = longLine || line.size() > MaxLineBytes;
    }
    if (longLine == read.error.isEmpty())
        std::abort();
    // What is written is read back the same. A name goes back to the system
    // as the bytes it was read from, less the blanks around it, so no line
    // written can be longer than the one it came from. (Measuring it with
    // toLocal8Bit() was wrong: that turns each byte kept from a name that
    // was no UTF-8 into three.)
    if (PortMap::Parse(PortMap::Format(read.map)).map != read.map)
        std::abort();
    return 0;
}
