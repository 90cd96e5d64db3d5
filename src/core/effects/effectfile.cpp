/*
 * Converts between walls, effect records and the bytes of an effect file. Saving goes from
 * RecordOf() through EncodeEffectRecord() to the device, one wall at a time. Reading collects the
 * decoded records first and touches no wall, so the caller can refuse a file before it uses
 * ApplyRecord(). Both directions share the offsets below, and no state is kept between calls.
 */
#include "core/effects/effectfile.h"

#include "core/files/savefile.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Byte offsets within a record. The fields follow each other without gaps, for example 16 two-byte
// values from 32 end at 64, so changing one offset or width shifts the rest and makes existing
// files read wrongly.
constexpr int OffHPos = 0;
constexpr int OffHZoom = 32;
constexpr int OffLeft = 64;
constexpr int OffTop = 96;
constexpr int OffUsed = 128;
constexpr int OffVPos = 144;
constexpr int OffVZoom = 152;
constexpr int OffProperties = 160;
constexpr int OffColorFlags = 162;
constexpr int OffWash = 164;

// Works at unaligned addresses too, and gives the same bytes on a big-endian machine.
void put16(char *p, quint16 v)
{
    qToLittleEndian(v, p);
}

quint16 get16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

EffectRecord RecordOf(const Device &wall)
{
    EffectRecord r;
    for (int n = 0; n < 16; ++n) {
        const Monitor &m = wall.output(n);
        const auto i = std::size_t(n);
        r.hpos[i] = m.horizontalPosition;
        r.hzoom[i] = m.horizontalZoom;
        r.left[i] = qint16(m.left);
        r.top[i] = qint16(m.top);
        r.used[i] = m.inUse;
        // Output 3 sets bit 3, value 8; the record starts zeroed, so outputs without the flag
        // leave their bit clear.
        if (m.colorFlag)
            r.colorFlags = quint16(r.colorFlags | (1u << n));
    }
    for (std::size_t row = 0; row < 4; ++row) {
        r.vpos[row] = wall.rows[row].verticalPosition;
        r.vzoom[row] = wall.rows[row].verticalZoom;
    }
    r.properties = wall.properties;
    r.washColor = wall.washColor;
    return r;
}

void ApplyRecord(const EffectRecord &r, Device &wall)
{
    for (int n = 0; n < 16; ++n) {
        Monitor &m = wall.output(n);
        const auto i = std::size_t(n);
        m.horizontalPosition = r.hpos[i];
        m.horizontalZoom = r.hzoom[i];
        m.left = r.left[i];
        m.top = r.top[i];
        m.colorFlag = (r.colorFlags >> n) & 1u;
        m.inUse = r.used[i];
    }
    for (std::size_t row = 0; row < 4; ++row) {
        wall.rows[row].verticalPosition = r.vpos[row];
        wall.rows[row].verticalZoom = r.vzoom[row];
    }
    wall.properties = r.properties;
    wall.washColor = r.washColor;
}

QByteArray EncodeEffectRecord(const EffectRecord &r)
{
    QByteArray out(EffectRecordSize, '\0');
    char *p = out.data();
    for (std::size_t i = 0; i < 16; ++i) {
        put16(p + OffHPos + 2 * i, r.hpos[i]);
        put16(p + OffHZoom + 2 * i, r.hzoom[i]);
        // The cast keeps the bit pattern: -2 is stored as FE FF and becomes -2 again through the
        // qint16 cast when decoded.
        put16(p + OffLeft + 2 * i, quint16(r.left[i]));
        put16(p + OffTop + 2 * i, quint16(r.top[i]));
        p[OffUsed + i] = r.used[i] ? 1 : 0;
    }
    for (std::size_t row = 0; row < 4; ++row) {
        put16(p + OffVPos + 2 * row, r.vpos[row]);
        put16(p + OffVZoom + 2 * row, r.vzoom[row]);
    }
    put16(p + OffProperties, r.properties);
    put16(p + OffColorFlags, r.colorFlags);
    put16(p + OffWash, r.washColor); // bytes 166-167 stay 0
    return out;
}

EffectRecord DecodeEffectRecord(const char *p)
{
    EffectRecord r;
    for (std::size_t i = 0; i < 16; ++i) {
        r.hpos[i] = get16(p + OffHPos + 2 * i);
        r.hzoom[i] = get16(p + OffHZoom + 2 * i);
        r.left[i] = qint16(get16(p + OffLeft + 2 * i));
        r.top[i] = qint16(get16(p + OffTop + 2 * i));
        r.used[i] = p[OffUsed + i] != 0;
    }
    for (std::size_t row = 0; row < 4; ++row) {
        r.vpos[row] = get16(p + OffVPos + 2 * row);
        r.vzoom[row] = get16(p + OffVZoom + 2 * row);
    }
    r.properties = get16(p + OffProperties);
    r.colorFlags = get16(p + OffColorFlags);
    r.washColor = get16(p + OffWash);
    return r;
}

bool WriteEffect(QIODevice &out, const DeviceList &devices)
{
    for (const auto &wall : devices) {
        const QByteArray record = EncodeEffectRecord(RecordOf(*wall));
        // Records already written stay in the device when a later one fails, so discarding a
        // partial file is up to the caller.
        if (!WriteAll(out, record.constData(), record.size()))
            return false;
    }
    return true;
}

namespace {

// Reads up to `size` bytes, across short reads of pipes and the like.
// Returns the count read, or -1 on an error of the device.
qint64 readUpTo(QIODevice &in, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = in.read(data + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0) {
            // A sequential device may return 0 bytes before its end. The zero timeout asks for
            // data without waiting, so a silent device counts as ended instead of blocking the
            // reader.
            if (in.isSequential() && in.waitForReadyRead(0))
                continue;
            break;
        }
        got += n;
    }
    return got;
}

} // namespace

EffectReadResult ReadEffect(QIODevice &in)
{
    EffectReadResult result;
    char record[EffectRecordSize];
    for (;;) {
        const qint64 got = readUpTo(in, record, EffectRecordSize);
        if (got < 0) {
            result.status = EffectReadResult::Status::ReadError;
            result.error = in.errorString();
            return result;
        }
        if (got < EffectRecordSize)
            return result; // end of file; a partial record is ignored
        // Checked only once another complete record has arrived: exactly 256 records, even with a
        // partial one behind them, are accepted, and a 257th empties the result.
        if (int(result.records.size()) == MaxEffectRecords) {
            result.status = EffectReadResult::Status::TooManyRecords;
            result.records.clear();
            return result;
        }
        result.records.push_back(DecodeEffectRecord(record));
    }
}
