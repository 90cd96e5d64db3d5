#pragma once

#include "serial/portmessages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Finding out, from the system, what portmessages.h turns into words.

// The directories where QSerialPort and UUCP-style programs (minicom, cu,
// screen ...) keep their lock files.
QStringList LockDirectories();
// The lock file names a device may have: "LCK.." and the name with
// "/dev/" left off and '/' as '_' (QSerialPort), or the last part only
// (UUCP); for the path as given and for the device it links to.
QStringList LockFileNames(const QString &path, const QString &canonicalPath);
// The process id a lock file holds: ASCII digits, perhaps after spaces,
// as UUCP and QLockFile write it, or a binary int of 4 bytes as old
// programs did; 0 when it holds none.
qint64 LockFilePid(const QByteArray &contents);

struct LockHolder
{
    QString file;
    qint64 pid = 0;
    bool alive = false;
    QString program;
};
// The first lock file of `path` in `directories` whose holder is alive,
// else the first one found.
LockHolder FindLockHolder(const QString &path, const QStringList &directories);

// errno of opening `path` read-write without waiting, 0 when it opened
// (it is closed again at once).
int ProbeOpen(const QString &path);

OpenFailure GatherOpenFailure(int comNumber, const QString &path, int serialPortError,
                              const QString &systemText);

// `errorString` when it is a system text a failing device produces (an
// I/O error, a vanished device), else empty: QSerialPort may report a
// failed read with an errno left over from an unrelated call.
QString DeviceFailureText(const QString &errorString);
// The descriptor reports a hang-up now.
bool DescriptorHungUp(qintptr descriptor);
