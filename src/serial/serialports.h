#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A serial port the system reports, with the name that stays the same
// across reboots and replugging when udev made one.
struct DetectedPort
{
    QString path; // the system location, /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString stableName; // the /dev/serial/by-id link to it, or empty
};

QList<DetectedPort> DetectedPorts();

// The link in `byIdDirectory` that resolves to `path`, or an empty string.
QString StableNameFor(const QString &path,
                      const QString &byIdDirectory = QStringLiteral("/dev/serial/by-id"));

// True when the two names reach the same device (links resolved).
bool SameDevice(const QString &a, const QString &b);

// The text of --list-ports: the detected ports with the COMn each stands
// behind, then COM1..COM4 (and any higher one that is mapped or set) with
// the device it opens and why.
QStringList PortListing(const QList<DetectedPort> &ports);
