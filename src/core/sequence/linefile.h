#pragma once

#include "core/common/textlines.h"

#include <QStringList>

class QIODevice;

// The text files of sequences: one entry per line, each written with CR LF.
namespace LineFile {

// A sequence of a few thousand items is a few hundred kilobytes; anything
// far beyond is not a sequence and is refused before it is read.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// Reads lines ending at CR LF, LF or CR, up to the end or a Ctrl-Z byte.
// A file holding NUL bytes, a line longer than MaxLineBytes or more
// than MaxFileSize bytes is refused (false), as is one that cannot be read;
// `lines` is then left as it was.
bool Read(QIODevice &device, QStringList *lines);

// Every line followed by CR LF. False when a write fell short.
bool Write(QIODevice &device, const QStringList &lines);

} // namespace LineFile
