// The line decoder on any bytes: it must not crash; it shows every byte
// once, in order, at its offset; reading the bytes in pieces gives the
// same frames as reading them whole; and every frame it reads as one the
// program sends is what the encoder makes of the fields it read.

#include "core/display/cubeprotocol.h"
#include "core/line/decoder.h"
#include "core/line/frames.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Same(const LineFrame &a, const LineFrame &b)
{
    return a.kind == b.kind && a.family == b.family && a.bytes == b.bytes && a.offset == b.offset
           && a.meaning == b.meaning;
}

// The encoder's bytes for the fields of a frame, or nothing where the frame
// holds what the encoder never makes (an odd VPos, properties without bit 6).
QByteArray Encoded(const LineFrame &f)
{
    using Kind = LineFrame::Kind;
    switch (f.kind) {
    case Kind::SelectDevice:
        return Frames::SelectDevice(qint16(f.address));
    case Kind::SelectAll:
        return Frames::SelectAllDevices();
    case Kind::Execute:
        return Frames::Execute();
    case Kind::Recall:
        return Frames::Recall(quint8(f.recall));
    case Kind::StoreMemory:
        return Frames::StoreMemory(quint8(f.storeIndex));
    case Kind::DeviceProperties:
        if (!(f.properties & 0x40))
            return f.bytes;
        return Frames::DeviceProperties(f.properties, f.washColour, f.outputMask);
    case Kind::RowVPos:
        if (f.value & 1)
            return f.bytes;
        return Frames::RowVPos(f.row, f.value);
    case Kind::RowVZoom:
        return Frames::RowVZoom(f.row, f.value);
    case Kind::OutputHPos:
        Check(f.output == f.row * 4 + f.column + 1);
        return Frames::OutputHPos(f.row, f.column, f.value);
    case Kind::OutputHZoom:
        Check(f.output == f.row * 4 + f.column + 1);
        return Frames::OutputHZoom(f.row, f.column, f.value);
    case Kind::CubeCommand:
        return Cube::Frame(QString::fromLatin1(f.cubeAddress), f.cubeBody);
    case Kind::KeypadCode:
        return f.bytes.size() == 1 ? QByteArray(1, char(f.keypadCode))
                                   : QByteArray("\x1B[1") + char(f.keypadCode) + '~';
    case Kind::Unknown:
    case Kind::Broken:
        break;
    }
    return f.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<LineFrame> whole = LineDecoder::decodeAll(bytes);

    qint64 offset = 0;
    for (const LineFrame &f : whole) {
        Check(!f.bytes.isEmpty() && !f.meaning.isEmpty());
        Check(f.offset == offset);
        Check(bytes.sliced(offset, f.bytes.size()) == f.bytes);
        offset += f.bytes.size();
        Check(Encoded(f) == f.bytes);
    }
    Check(offset == qint64(size));

    // In pieces whose lengths the first byte chooses.
    const qsizetype step = size > 0 ? 1 + data[0] % 7 : 1;
    LineDecoder decoder;
    QList<LineFrame> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        pieces += decoder.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    pieces += decoder.finish();
    Check(pieces.size() == whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i)
        Check(Same(pieces[i], whole[i]));
    return 0;
}
