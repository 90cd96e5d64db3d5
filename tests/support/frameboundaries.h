#pragma once

#include <QByteArray>

// Where splitter frames begin and end in a stream of bytes.

// Bytes of the frame that starts with `opcode`: the opcode, its data, the
// trailer.
inline int FrameLength(quint8 opcode)
{
    switch (opcode) {
    case 0x80:
        return 8;
    case 0x81:
    case 0x86:
        return 2;
    case 0x83:
    case 0x87:
    case 0x89:
        return 3;
    default:
        return opcode >= 0x90 && opcode <= 0xBF ? 4 : 0;
    }
}

// Whether `bytes` is whole frames, and `at` falls between two of them.
inline bool WholeFramesUpTo(const QByteArray &bytes, qsizetype at)
{
    qsizetype i = 0;
    while (i < at) {
        const int length = FrameLength(quint8(bytes[i]));
        if (length == 0)
            return false;
        i += length;
    }
    return i == at;
}

