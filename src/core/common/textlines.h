#pragma once

#include <QtGlobal>

// The longest line, in bytes and without its line end, that the readers of
// the program's text files (sequences, settings, ports) take. Their lines
// are file and directory names, and the system names no path longer than
// PATH_MAX (4096 bytes with its terminating NUL), so every name it can open
// fits; a longer line cannot be one of ours and is refused, never cut.
constexpr qsizetype MaxLineBytes = 4096;
