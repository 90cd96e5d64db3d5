#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Which mounted volumes the drive lists offer. A mount table holds far more
// than a user would call a drive (pseudo file systems, container layers,
// mounts of other roots); the rule keeps the volumes a user can open.
namespace Drives {

struct Mount
{
    QString source;
    QString mountPoint;
    QString type;
};

// Parses the kernel's table (/proc/self/mounts: source, mount point, type,
// options, two numbers; spaces in paths written as \040).
QList<Mount> parseMountTable(const QByteArray &table);
// The table of this process; empty when it cannot be read.
QList<Mount> mountTable();

// True when `path` exists, is a directory and may be listed and entered.
bool canEnter(const QString &path);

// "/" first, then `home`, then the other volumes by name: mount points that
// can be entered, are not pseudo or system file systems, and do not lie in
// /boot, /run, /sys, /proc or /dev (removable media under /run/media stay).
QStringList fromMounts(const QList<Mount> &mounts, const QString &home,
                       const std::function<bool(const QString &)> &enterable = canEnter);

// The drives of this machine.
QStringList available();

} // namespace Drives
