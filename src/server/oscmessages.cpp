#include "server/oscmessages.h"

#include <cstdlib>

namespace Osc {

Message FromLibrary(const char *path, const char *types, lo_arg **argv, int argc)
{
    Message m{QByteArray(path), QByteArray(types ? types : ""), {}};
    m.types.truncate(argc);
    for (int i = 0; i < int(m.types.size()); ++i) {
        const lo_arg &a = *argv[i];
        switch (m.types[i]) {
        case LO_INT32:
            m.arguments.append(int(a.i));
            break;
        case LO_INT64:
            m.arguments.append(qint64(a.h));
            break;
        case LO_FLOAT:
            m.arguments.append(a.f);
            break;
        case LO_DOUBLE:
            m.arguments.append(a.d);
            break;
        case LO_STRING:
        case LO_SYMBOL:
            m.arguments.append(QString::fromUtf8(&a.s));
            break;
        case LO_CHAR:
            m.arguments.append(QChar(char16_t(a.c)));
            break;
        case LO_TRUE:
            m.arguments.append(true);
            break;
        case LO_FALSE:
            m.arguments.append(false);
            break;
        case LO_BLOB:
            m.arguments.append(
                QByteArray(static_cast<const char *>(lo_blob_dataptr(const_cast<lo_arg *>(&a))),
                           qsizetype(lo_blob_datasize(const_cast<lo_arg *>(&a)))));
            break;
        case LO_MIDI:
            m.arguments.append(QByteArray(reinterpret_cast<const char *>(a.m), 4));
            break;
        case LO_TIMETAG:
            m.arguments.append((quint64(a.t.sec) << 32) | a.t.frac);
            break;
        default: // 'N', 'I': no value
            m.arguments.append(QVariant());
            break;
        }
    }
    return m;
}

lo_message ToLibrary(const Message &message)
{
    lo_message m = lo_message_new();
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
    void *bytes = lo_message_serialise(m, message.path.constData(), nullptr, &size);
    lo_message_free(m);
    if (!bytes)
        return {};
    const QByteArray out(static_cast<const char *>(bytes), qsizetype(size));
    std::free(bytes);
    return out;
}

} // namespace Osc
