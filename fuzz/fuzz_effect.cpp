// The effect file reader on any bytes: it must not crash, must take every
// complete record up to the limit and refuse more, and each record read
// must write back as its own bytes (in-use flags as 0/1, bytes 166-167 as 0).

#include "core/effects/effectfile.h"
#include "core/wall/wallmodel.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    const EffectReadResult result = ReadEffect(buffer);

    const std::size_t complete = size / EffectRecordSize;
    if (complete > std::size_t(MaxEffectRecords)) {
        if (result.status != EffectReadResult::Status::TooManyRecords || !result.records.empty())
            std::abort();
        return 0;
    }
    if (result.status != EffectReadResult::Status::Ok || result.records.size() != complete)
        std::abort();

    WallModel model;
    for (std::size_t i = 0; i < complete; ++i) {
        Device &wall = *model.createWall();
        ApplyRecord(result.records[i], wall);
        QByteArray expected = bytes.mid(qsizetype(i) * EffectRecordSize, EffectRecordSize);
        for (int n = 0; n < 16; ++n)
            expected[128 + n] = expected[128 + n] ? 1 : 0;
        expected[166] = expected[167] = 0;
        if (EncodeEffectRecord(RecordOf(wall)) != expected)
            std::abort();
    }
    return 0;
}
