/*
 * Converts OSC messages between liblo's form and the program's own Message, which pairs a string
 * of type letters with a list of QVariants. FromLibrary copies each incoming argument out of
 * liblo's memory, so the result does not depend on that buffer. In the other direction Serialised
 * has ToLibrary build a liblo message, then lets the library encode it into packet bytes. Reading
 * covers more types than writing does.
 */
#include "server/oscmessages.h"

#include <cstdlib>
#include <cstring>

namespace Osc {

namespace {

// The library's arguments lie in the message's data at four-byte steps, so
// an eight-byte value may not be aligned for lo_arg: each is copied out of
// its bytes rather than read through the union.
template <typename T>
T Copied(const lo_arg *arg)
{
    T value;
    std::memcpy(&value, arg, sizeof value);
    return value;
}

} // namespace

Message FromLibrary(const char *path, const char *types, lo_arg **argv, int argc)
{
    Message m{QByteArray(path), QByteArray(types ? types : ""), {}};
    // Cuts the letters to the argument count, so the loop cannot read past argv; with fewer
    // letters than arguments, the surplus arguments are ignored.
    m.types.truncate(argc);
    for (int i = 0; i < int(m.types.size()); ++i) {
        const lo_arg *a = argv[i];
        switch (m.types[i]) {
        case LO_INT32:
            m.arguments.append(int(Copied<qint32>(a)));
            break;
        case LO_INT64:
            m.arguments.append(Copied<qint64>(a));
            break;
        case LO_FLOAT:
            m.arguments.append(Copied<float>(a));
            break;
        case LO_DOUBLE:
            m.arguments.append(Copied<double>(a));
            break;
        case LO_STRING:
        case LO_SYMBOL:
            m.arguments.append(QString::fromUtf8(reinterpret_cast<const char *>(a)));
            break;
        case LO_CHAR:
            m.arguments.append(QChar(char16_t(Copied<unsigned char>(a))));
            break;
        case LO_TRUE:
            m.arguments.append(true);
            break;
        case LO_FALSE:
            m.arguments.append(false);
            break;
        case LO_BLOB: {
            const auto blob = reinterpret_cast<lo_blob>(const_cast<lo_arg *>(a));
            // The blob carries its own length, so zero bytes inside it survive the copy.
            m.arguments.append(QByteArray(static_cast<const char *>(lo_blob_dataptr(blob)),
                                          qsizetype(lo_blob_datasize(blob))));
            break;
        }
        case LO_MIDI:
            m.arguments.append(QByteArray(reinterpret_cast<const char *>(a), 4));
            break;
        case LO_TIMETAG: {
            const auto tag = Copied<lo_timetag>(a);
            // Seconds fill the upper 32 bits and the fraction the lower: sec 1 with frac 5 gives
            // 4294967301. The cast comes before the shift, which would otherwise exceed a 32-bit
            // value.
            m.arguments.append((quint64(tag.sec) << 32) | tag.frac);
            break;
        }
        default: // 'N', 'I': no value
            // An invalid QVariant holds the place, so arguments[i] still belongs to types[i] for
            // what follows.
            m.arguments.append(QVariant());
            break;
        }
    }
    return m;
}

lo_message ToLibrary(const Message &message)
{
    lo_message m = lo_message_new();
    // Stops at the shorter of the two lists. A letter the switch does not handle adds nothing, so
    // types "ihs" go out as "is".
    for (int i = 0; i < int(message.types.size()) && i < int(message.arguments.size()); ++i) {
        const QVariant &v = message.arguments[i];
        switch (message.types[i]) {
        case LO_INT32:
            lo_message_add_int32(m, v.toInt());
            break;
        case LO_FLOAT:
            lo_message_add_float(m, v.toFloat());
            break;
        case LO_STRING:
            lo_message_add_string(m, v.toString().toUtf8().constData());
            break;
        case LO_TRUE:
            // True and false travel as the type letter alone; the QVariant beside them is not
            // read.
            lo_message_add_true(m);
            break;
        case LO_FALSE:
            lo_message_add_false(m);
            break;
        default:
            // The replies use only the types above.
            break;
        }
    }
    return m;
}

QByteArray Serialised(const Message &message)
{
    lo_message m = ToLibrary(message);
    size_t size = 0;
    // Given a null buffer, liblo allocates one itself and reports its length in size. That block
    // is separate from the message, which can therefore be freed before the bytes are copied.
    void *bytes = lo_message_serialise(m, message.path.constData(), nullptr, &size);
    lo_message_free(m);
    if (!bytes)
        return {};
    const QByteArray out(static_cast<const char *>(bytes), qsizetype(size));
    // The library allocates with malloc, so the block goes back through free, not delete.
    std::free(bytes);
    return out;
}

} // namespace Osc
