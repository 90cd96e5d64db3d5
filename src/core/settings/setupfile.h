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

// Where "setup" and "ports" live.
enum class Place {
    Named,            // $PANOMURA_SETUP_DIR
    BesideExecutable, // a build tree or an unpacked folder
    PerUser,          // an installed program: each user's configuration directory
};

struct Location
{
    QString directory;
    Place place = Place::BesideExecutable;
};

using FileTest = bool (*)(const QString &path);
bool IsFile(const QString &path);

// An installed program's executable lies in a directory "bin" whose prefix
// holds its desktop entry or its metainfo under share/, wherever the prefix
// is (/usr, /usr/local, ~/.local ...). Whether it can write "bin" says
// nothing: root can write /usr/bin, a user ~/.local/bin.
bool IsInstalled(const QString &executableDirectory, FileTest isFile = IsFile);

// The choice, from its facts: `named` (the variable, empty when unset)
// before all; then `perUserDirectory` for an installed program; else the
// executable's own directory.
Location Locate(const QString &named, const QString &executableDirectory,
                const QString &perUserDirectory, FileTest isFile = IsFile);

// The choice for this process: $PANOMURA_SETUP_DIR, the executable's
// directory, and the per-user configuration directory
// ($XDG_CONFIG_HOME/panomura, by default ~/.config/panomura).
Location Where();
QString Directory();
QString Path();
// The file `name` ("setup", "ports") to read, in `location`. An installed
// program with none in its configuration directory yet reads the one an
// earlier version left beside the executable, so that an update keeps the
// port and the preferences; the next write goes to the configuration
// directory, and the old file is left alone.
QString PathToRead(const Location &location, const QString &executableDirectory,
                   const QString &name, FileTest isFile = IsFile);
QString PathToRead(const QString &name);
// Creates the per-user directory, before a write, when it is missing (an
// installed program's first run for this user). The other places are taken
// as they are: a missing one is a mistake the failed write then names.
void MakeDirectory();

struct Lines
{
    QStringList lines;
    // The index of the first line longer than MaxLineBytes, -1 for none;
    // `lines` then holds the lines before it only.
    int tooLong = -1;
};

// A line ends at CR or at LF, an LF right after a CR is skipped; Ctrl-Z
// ends the file. (Written lines end with CR LF.)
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
