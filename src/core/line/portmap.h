#pragma once

#include "core/common/textlines.h"
#include "core/files/savefile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Which device each COMn stands for, as the operator chose it on the SetUp
// page: the file "ports" beside "setup", one line "COMn=/dev/..." per
// mapped port. A port without a line keeps the system's default device.
// A port given to the simulated wall has the line "COMn simulated"
// instead: with no "=" in it, a program that knows only device lines
// skips it and keeps that port's default device.
namespace PortMap {

using Map = QMap<int, QString>; // 1..9 -> device path, or SimulatedWall()

// What the map holds for a port given to the simulated wall. It starts
// with a NUL character, which no device path can hold, so neither a line of
// the file nor a typed path is ever taken for it.
QString SimulatedWall();
bool IsSimulatedWall(const QString &value);

QString Path();

struct Reading
{
    Map map;
    // What could not be taken, for the operator; empty when all was.
    QString error;
};

// Lines that are not "COMn=path" or "COMn simulated" with n 1..9 are
// skipped, and so are paths with a NUL character, so a damaged
// line loses its own port only. A line longer than MaxLineBytes is never
// cut: it is skipped too, and named in the error.
Reading Parse(const QByteArray &bytes);
QByteArray Format(const Map &map);

// The file at `path`. None there: an empty map and no error. What is not a
// regular file (a pipe, a device, a directory) is never opened, and a file
// larger than any ports file is not read: an empty map and an error.
Reading Read(const QString &path);
// The file as it is now; an error of Read() goes to the warning log.
Map Load();
SaveResult Save(const Map &map);

} // namespace PortMap
