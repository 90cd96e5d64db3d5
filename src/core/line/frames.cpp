/*
 * Builds splitter command frames as byte arrays and keeps no state between calls. Each builder
 * picks an opcode and splits its 16-bit values into bytes, and one helper puts the opcode in front
 * and the trailer behind. Rows and columns are masked to two bits, so an index out of range wraps
 * instead of spilling into another opcode group.
 */
#include "core/line/frames.h"

#include "core/wall/wall.h"

namespace Frames {
namespace {

QByteArray frame(quint8 opcode, std::initializer_list<quint8> data = {})
{
    // Made at its size and filled: a refresh makes thousands.
    QByteArray bytes(qsizetype(data.size()) + 2, Qt::Uninitialized);
    char *out = bytes.data();
    *out++ = char(opcode);
    for (quint8 b : data)
        *out++ = char(b);
    *out = char(opcode ^ 0xC0);
    return bytes;
}

quint8 lo(quint16 v)
{
    return quint8(v & 0xFF);
}

quint8 hi(quint16 v)
{
    return quint8(v >> 8);
}

// Row 2, column 1 gives (1 << 2) | 2 = 6, so its HPos opcode is A6.
quint8 outputCode(int row, int column)
{
    return quint8(((column & 3) << 2) | (row & 3));
}

} // namespace

QByteArray SelectDevice(qint16 address)
{
    return frame(0x87, {quint8(address & 0xFF)});
}

QByteArray SelectAllDevices()
{
    return frame(0x86);
}

QByteArray Execute()
{
    return frame(0x81);
}

QByteArray Recall(quint8 number)
{
    return frame(0x83, {number});
}

QByteArray StoreMemory(quint8 index)
{
    return frame(0x89, {index});
}

QByteArray DeviceProperties(quint16 properties, quint16 washColor, quint16 outputMask)
{
    return frame(0x80, {quint8(lo(properties) | 0x40), hi(properties), lo(washColor), hi(washColor),
                        lo(outputMask), hi(outputMask)});
}

QByteArray RowVPos(int row, quint16 vpos)
{
    const quint16 even = vpos & 0xFFFE;
    return frame(quint8(0x90 + (row & 3)), {lo(even), hi(even)});
}

QByteArray RowVZoom(int row, quint16 vzoom)
{
    return frame(quint8(0x94 + (row & 3)), {lo(vzoom), hi(vzoom)});
}

QByteArray OutputHPos(int row, int column, quint16 hpos)
{
    // The sum wraps at 16 bits: F800 goes out as 0800.
    const quint16 sent = quint16(hpos + 0x1000);
    return frame(quint8(0xA0 + outputCode(row, column)), {lo(sent), hi(sent)});
}

QByteArray OutputHZoom(int row, int column, quint16 hzoom)
{
    return frame(quint8(0xB0 + outputCode(row, column)), {lo(hzoom), hi(hzoom)});
}

quint16 OutputMask(const Device &wall)
{
    // Bit of the output in row r, column c:
    //            c0  c1  c2  c3
    //   row 0     8   9  10  11
    //   row 1     0   1   2   3
    //   row 2    12  13  14  15
    //   row 3     4   5   6   7
    quint16 mask = 0xFFFF;
    for (int i = 0; i < 16; ++i) {
        if (!wall.output(i).colorFlag)
            continue;
        // An odd row clears the 8 and rows 2 and 3 add 4. Output 9 (row 2, column 1) gives 8 + 4 +
        // 1 = 13.
        const int bit = (((i * 2) & 8) ^ 8) + ((i / 2) & 4) + (i & 3);
        mask = quint16(mask & ~(1u << bit));
    }
    return mask;
}

} // namespace Frames
