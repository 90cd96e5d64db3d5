#pragma once

#include "core/common/textlines.h"

#include <QByteArray>
#include <QStringList>

class QIODevice;

// The settings file "setup": six text lines, each ended by CR LF.
namespace SetupFile {

// Preference bits of the first line.
constexpr int MoveWall = 1;
constexpr int ShowHelp = 2;
constexpr int EnableSerialPort = 4;
constexpr int GlobalDeviceProperties = 8;

// Where the file lives: $PANOMURA_SETUP_DIR when set; else the
// executable's directory when it may be written; else the per-user
// configuration directory (a system-wide install).
QString Directory();
QString Path();

struct Lines
{
    QStringList lines;
    // The index of the first line longer than MaxLineBytes, -1 for none;
    // `lines` then holds the lines before it only.
    int tooLong = -1;
};

// A line ends at CR, an LF right after it is skipped; Ctrl-Z ends the file.
// Reading stops at a line longer than MaxLineBytes: it is never cut.
Lines ReadLines(const QByteArray &bytes);

struct Values
{
    int flags = 0;
    int serial = -1; // 0 = COM1 ... 3 = COM4, -1 none
    int lines = 0;   // 0 = "625 (PAL)", 1 = "525 (NTSC)"
    QString defaultName;
    QString defaultDirectory;
};

// The six lines; the third is written again as the fourth. Empty when a
// name is longer than MaxLineBytes once encoded: it could not be read back.
QByteArray Format(const Values &values);

} // namespace SetupFile
