#pragma once

#include "core/files/savefile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Which device each COMn stands for, as the operator chose it on the SetUp
// page: the file "ports" beside "setup", one line "COMn=/dev/..." per
// mapped port. A port without a line keeps the system's default device.
namespace PortMap {

using Map = QMap<int, QString>; // 1..9 -> device path

QString Path();

// Lines that are not "COMn=path" with n 1..9 are skipped, so a damaged
// line loses its own port only.
Map Parse(const QByteArray &bytes);
QByteArray Format(const Map &map);

// The file as it is now; empty when there is none.
Map Load();
SaveResult Save(const Map &map);

} // namespace PortMap
