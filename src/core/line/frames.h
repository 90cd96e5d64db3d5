#pragma once

// Splitter command frames: an opcode with bit 7 set, 0 to 6 data bytes
// (16-bit values low byte first), and a trailer = opcode XOR 0xC0.

#include <QByteArray>
#include <QtGlobal>

class Device;

namespace Frames {

QByteArray SelectDevice(qint16 address); // 87 aa 47
QByteArray SelectAllDevices();           // 86 46
QByteArray Execute();                    // 81 41
QByteArray Recall(quint8 number);        // 83 nn 43
QByteArray StoreMemory(quint8 index);    // 89 ii 49
// 80 (p|40) p>>8 wl wh ml mh 40
QByteArray DeviceProperties(quint16 properties, quint16 washColor, quint16 outputMask);
QByteArray RowVPos(int row, quint16 vpos);   // 90+r, vpos&~1, 50+r
QByteArray RowVZoom(int row, quint16 vzoom); // 94+r, vzoom, 54+r
// Outputs are numbered column by column here: low nibble = 4 * column + row.
QByteArray OutputHPos(int row, int column, quint16 hpos);   // A0+o, hpos+0x1000, 60+o
QByteArray OutputHZoom(int row, int column, quint16 hzoom); // B0+o, hzoom, 70+o

// 0xFFFF with the bit of every output whose ColorFlag is set cleared.
quint16 OutputMask(const Device &wall);

} // namespace Frames
