#pragma once

#include <QString>

// The texts the operator reads when a port will not open or is lost. They
// are made from facts gathered about the device (portfacts.h), so each
// decision can be checked without the device.

enum class NodeKind { Unknown, CharacterDevice, RegularFile, Directory, Pipe, Other };

// What is known about a device that would not open.
struct OpenFailure
{
    int comNumber = 0;
    QString path;
    // The device's own name behind any links, as udev knows it ("ttyUSB0").
    QString kernelName;
    // PANOMURA_COMn named the path, which outranks the ports file.
    bool fromEnvironment = false;

    // What QSerialPort said: its SerialPortError and errorString().
    int serialPortError = 0;
    QString systemText;

    bool exists = true;
    // errno of an own open of the device: 0 when it opened, -1 when not tried.
    int probeErrno = -1;

    // A lock file of the device and the process it names; empty and 0 when
    // there is none.
    QString lockFile;
    qint64 lockPid = 0;
    bool lockHolderAlive = false;
    // The holder's name from /proc/<pid>/comm, empty when unknown.
    QString lockProgram;

    // The device node, when it could be examined.
    bool examined = false;
    NodeKind kind = NodeKind::Unknown;
    uint permissions = 0; // the low twelve bits of st_mode
    QString ownerName;
    bool ownerIsUser = false;
    uint groupId = 0;
    QString groupName; // empty when the group has no name
    // The program runs with that group already.
    bool inGroup = false;
};

// The device, why it cannot be opened and what to do about it.
QString OpenFailureText(const OpenFailure &facts);

// What is known about an open device that failed.
struct LostPort
{
    int comNumber = 0;
    QString path;
    // QSerialPort::SerialPortError at the moment it was reported.
    int serialPortError = 0;
    // The system's text, only when it belongs to this failure; else empty.
    QString systemText;
    bool exists = true;
    // The device signalled a hang-up on its descriptor.
    bool hungUp = false;
};

QString LostPortText(const LostPort &facts);

// "crw-rw----", as ls shows a node.
QString ModeText(NodeKind kind, uint permissions);
