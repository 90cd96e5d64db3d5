#pragma once

// The effect file: one 168-byte record per device, in device order, no
// header, no count, no trailer; little-endian throughout.
//
//   0  16 x u16  HPos of outputs 0..15
//  32  16 x u16  HZoom of outputs 0..15
//  64  16 x s16  Left of outputs 0..15 (workspace coordinates)
//  96  16 x s16  Top of outputs 0..15
// 128  16 x u8   output in use: 1 / 0 (any non-zero reads as in use)
// 144   4 x u16  VPos of rows 0..3
// 152   4 x u16  VZoom of rows 0..3
// 160   u16      Properties
// 162   u16      colour flags, bit n = output n's ColorFlag
// 164   u32      WashColor in the low half; the high half is written as 0
//                and ignored when read

#include "core/wall/wall.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class QIODevice;

constexpr int EffectRecordSize = 168;
// The splitter address is one byte: more devices than that cannot be on
// the line, and a longer file is refused before anything is touched.
constexpr int MaxEffectRecords = 256;

struct EffectRecord
{
    std::array<quint16, 16> hpos{};
    std::array<quint16, 16> hzoom{};
    std::array<qint16, 16> left{};
    std::array<qint16, 16> top{};
    std::array<bool, 16> used{};
    std::array<quint16, 4> vpos{};
    std::array<quint16, 4> vzoom{};
    quint16 properties = 0;
    quint16 colorFlags = 0;
    quint16 washColor = 0;

    bool operator==(const EffectRecord &) const = default;
};

// A wall's record, and the record put into a wall (position, label and
// address are the caller's).
EffectRecord RecordOf(const Device &wall);
void ApplyRecord(const EffectRecord &record, Device &wall);

QByteArray EncodeEffectRecord(const EffectRecord &record);
// `data` holds EffectRecordSize bytes.
EffectRecord DecodeEffectRecord(const char *data);

// Writes one record per wall; false as soon as a write falls short.
bool WriteEffect(QIODevice &out, const DeviceList &devices);

struct EffectReadResult
{
    enum class Status {
        Ok,
        TooManyRecords, // more than MaxEffectRecords complete records
        ReadError,      // the device failed; `records` holds what came before
    };
    Status status = Status::Ok;
    std::vector<EffectRecord> records;
    QString error;
};

// Reads complete records to the end of the device; trailing bytes that do
// not make a record are ignored. Never reads more than one record past the
// limit, so an endless device cannot hang the reader or fill memory.
EffectReadResult ReadEffect(QIODevice &in);
