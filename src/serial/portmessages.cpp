/*
 * Turns the facts gathered about a serial device into one message for the operator, either when a
 * port will not open or when an open one fails. OpenFailureText tests the facts in a fixed order
 * and hands the first match to the helper that words it; LostPortText does the same for a failing
 * device. Both work only on the struct they are given and ask the system nothing, so the same
 * facts give the same text. The order of the tests matters, because several facts can hold at once
 * and the earlier one decides the advice.
 */
#include "serial/portmessages.h"

#include <QSerialPort>

#include <cerrno>

namespace {

// "Port Names..." on the SetUp page maps these; higher ports only through
// the environment or the ports file.
constexpr int PortsWithNames = 4;

QString Device(int comNumber, const QString &path)
{
    return QStringLiteral("COM%1 (%2)").arg(comNumber).arg(path);
}

// Covers two cases: a node that exists with nothing behind it, and a path that is not there. For
// the second, the advice follows where the path came from, since changing the SetUp page has no
// effect while the environment variable outranks it.
QString MissingText(const OpenFailure &f)
{
    const QString com = QStringLiteral("COM%1").arg(f.comNumber);
    const QString variable = QStringLiteral("PANOMURA_COM%1").arg(f.comNumber);
    QString text = Device(f.comNumber, f.path);
    if (f.serialPortError == QSerialPort::DeviceNotFoundError && f.exists) {
        // ENODEV: a node without a device behind it.
        return text
               + QStringLiteral(" cannot be opened: %1. The device node is there, but no device"
                                " answers behind it: is the adapter plugged in, and its driver"
                                " loaded?")
                     .arg(f.systemText);
    }
    text += QStringLiteral(" cannot be opened. The device does not exist.");
    if (f.fromEnvironment) {
        // The numbers pick the argument, not the position, and a repeated %1 is filled everywhere.
        // For COM2, %1 becomes PANOMURA_COM2 and %2 becomes COM2.
        text += QStringLiteral(" The environment variable %1 names it, and it outranks"
                               " \"Port Names...\" on the SetUp page: set %1 to the device %2"
                               " stands for, for example %1=/dev/ttyUSB0, or unset it.")
                    .arg(variable, com);
    } else if (f.comNumber <= PortsWithNames) {
        text += QStringLiteral(" Choose the device %2 stands for with \"Port Names...\" on the"
                               " SetUp page, or set the environment variable %1 to it, for"
                               " example %1=/dev/ttyUSB0.")
                    .arg(variable, com);
    } else {
        text += QStringLiteral(" Set the environment variable %1 to the device %2 stands for,"
                               " for example %1=/dev/ttyUSB0.")
                    .arg(variable, com);
    }
    return text;
}

// `byLock` says that a lock file proved the use, so its process can be named: pid 812 with program
// minicom gives "(process 812, minicom)", and without a program "(process 812)". When only the
// device refused, the holder is unknown and is left out.
QString InUseText(const OpenFailure &f, bool byLock)
{
    QString text = Device(f.comNumber, f.path) + QStringLiteral(" is in use by another program");
    if (byLock) {
        text += f.lockProgram.isEmpty()
                    ? QStringLiteral(" (process %1)").arg(f.lockPid)
                    : QStringLiteral(" (process %1, %2)").arg(f.lockPid).arg(f.lockProgram);
    }
    return text + QStringLiteral(". Close it, or choose another port on the SetUp page.");
}

// Needs `lockFile` and `lockPid` filled in and the holder dead, which OpenFailureText has
// established before it calls this.
QString StaleLockText(const OpenFailure &f)
{
    return Device(f.comNumber, f.path)
           + QStringLiteral(" cannot be opened: the lock file %1 says process %2 holds the"
                            " device, but that process has ended and the file could not be"
                            " removed. Remove it with: sudo rm %1")
                 .arg(f.lockFile)
                 .arg(f.lockPid);
}

// A group without a name is shown by its number, which usermod would not find under -G as a name
// but which still identifies it to the reader.
QString GroupName(const OpenFailure &f)
{
    return f.groupName.isEmpty() ? QString::number(f.groupId) : f.groupName;
}

QString AccessText(const OpenFailure &f)
{
    QString text = Device(f.comNumber, f.path);
    // Without an examined node the mode, owner and group still hold their defaults, so only the
    // system's own text is quoted.
    if (!f.examined)
        return text
               + QStringLiteral(" cannot be opened: your user may not open the device (%1).")
                     .arg(f.systemText);

    const QString group = GroupName(f);
    text += QStringLiteral(" cannot be opened: your user may not read and write the device"
                           " (%1 %2 %3).")
                .arg(ModeText(f.kind, f.permissions),
                     f.ownerName.isEmpty() ? QStringLiteral("?") : f.ownerName, group);

    // Both bits are required, as the port is opened read-write: 0660 & 060 is 060 and passes,
    // while 0620 & 060 is 020 and does not.
    const bool groupMayUse = (f.permissions & 060) == 060;
    const bool modeAllows = (f.permissions & 06) == 06
                            || (f.ownerIsUser && (f.permissions & 0600) == 0600)
                            || (f.inGroup && groupMayUse);
    if (modeAllows) {
        // The permissions let this user in, so something else said no.
        return text
               + QStringLiteral(" The permissions allow your user in, yet the system refused"
                                " (%1): a security policy (AppArmor, SELinux), an access"
                                " control list or a sandbox may keep the program from the"
                                " device.")
                     .arg(f.systemText);
    }
    // Reached only when the mode does not let the user in. Mode 0660 with group 20 leads to the
    // usermod advice; mode 0600, or group 0, falls through to the udev rule.
    if (f.groupId != 0 && groupMayUse) {
        return text
               + QStringLiteral(" The device belongs to the group \"%1\". Add your user to"
                                " it with: sudo usermod -aG %1 $USER"
                                " and log in again.")
                     .arg(group);
    }
    // Joining root, or a group that may not use the device, would not help
    // or would give away far more than the port.
    const QString kernel = f.kernelName.isEmpty() ? QStringLiteral("ttyUSB0") : f.kernelName;
    return text
           + QStringLiteral(" An administrator can give the device to the dialout group with"
                            " a udev rule: put the line\n"
                            "SUBSYSTEM==\"tty\", KERNEL==\"%1\", GROUP=\"dialout\","
                            " MODE=\"0660\"\n"
                            "into a file under /etc/udev/rules.d/, for example"
                            " /etc/udev/rules.d/70-serial-dialout.rules, then plug the device in"
                            " again or run: sudo udevadm control --reload && sudo udevadm trigger\n"
                            "If your user is not in dialout yet, add it with:"
                            " sudo usermod -aG dialout $USER and log in again.")
                 .arg(kernel);
}

QString KindWords(NodeKind kind)
{
    switch (kind) {
    case NodeKind::RegularFile:
        return QStringLiteral("a regular file");
    case NodeKind::Directory:
        return QStringLiteral("a directory");
    case NodeKind::Pipe:
        return QStringLiteral("a pipe");
    default:
        return QStringLiteral("not a character device");
    }
}

} // namespace

// The letter for the kind comes first, then nine permission letters from bit 8 (owner read) down
// to bit 0 (others execute). (8 - bit) % 3 steps through r, w, x, so 0660 on a character device
// gives "crw-rw----". Bits above 8, such as setuid, are not shown.
QString ModeText(NodeKind kind, uint permissions)
{
    QString text;
    switch (kind) {
    case NodeKind::CharacterDevice:
        text += QLatin1Char('c');
        break;
    case NodeKind::RegularFile:
        text += QLatin1Char('-');
        break;
    case NodeKind::Directory:
        text += QLatin1Char('d');
        break;
    case NodeKind::Pipe:
        text += QLatin1Char('p');
        break;
    default:
        text += QLatin1Char('?');
        break;
    }
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit)
        text += (permissions >> bit) & 1 ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text;
}

QString OpenFailureText(const OpenFailure &f)
{
    // A missing device comes first, since locks and permissions mean nothing without one. Any one
    // of the three signs is enough; MissingText then tells a node without a device from a missing
    // path.
    if (!f.exists || f.serialPortError == QSerialPort::DeviceNotFoundError
        || f.probeErrno == ENOENT)
        return MissingText(f);

    // A live holder of the lock stops QSerialPort before it tries the device.
    if (f.lockPid > 0 && f.lockHolderAlive)
        return InUseText(f, true);
    // The device itself refuses a second user (TIOCEXCL).
    if (f.probeErrno == EBUSY)
        return InUseText(f, false);
    // A live holder has returned above, so a pid here belongs to a process that has ended. This
    // stands before the permission test, so a leftover lock is reported first even if the probe
    // was refused too.
    if (f.serialPortError == QSerialPort::PermissionError && f.lockPid > 0)
        return StaleLockText(f);
    // `probeErrno` is -1 when no probe was made, which matches none of the errno tests.
    if (f.probeErrno == EACCES || f.probeErrno == EPERM)
        return AccessText(f);

    const QString text = Device(f.comNumber, f.path);
    // An unexamined node has kind Unknown, so `examined` must be checked first or it would be
    // called "not a character device".
    if (f.examined && f.kind != NodeKind::CharacterDevice)
        return text
               + QStringLiteral(" cannot be opened: it is %1, not a serial device.")
                     .arg(KindWords(f.kind));
    if (f.serialPortError == QSerialPort::PermissionError && f.probeErrno == 0) {
        // QSerialPort's lock failed, yet no one holds the device now.
        return text
               + QStringLiteral(" cannot be opened: %1. No other program holds the device now"
                                " and your user may open it; try again.")
                     .arg(f.systemText);
    }
    return text + QStringLiteral(" cannot be opened: %1.").arg(f.systemText);
}

// Removal outranks a hang-up, and a hang-up outranks the error code, because unplugging an adapter
// can show all three and the most concrete cause helps most.
QString LostPortText(const LostPort &f)
{
    QString what;
    if (!f.exists) {
        what = QStringLiteral("the device was removed (unplugged)");
    } else if (f.hungUp) {
        what = QStringLiteral("the device hung up");
    } else {
        switch (f.serialPortError) {
        case QSerialPort::ResourceError:
            what = QStringLiteral("the device stopped answering");
            break;
        case QSerialPort::WriteError:
            what = QStringLiteral("the system could not write to the device");
            break;
        case QSerialPort::ReadError:
            what = QStringLiteral("the system could not read from the device");
            break;
        default:
            what = QStringLiteral("the device failed");
            break;
        }
    }
    // For a removed device the system's text would add nothing to the cause already given.
    if (f.exists && !f.systemText.isEmpty())
        what += QStringLiteral(" (%1)").arg(f.systemText);
    // The two-argument arg() fills both places in one pass, so a percent sign in the path or the
    // system text is not taken for a placeholder.
    return QStringLiteral("%1: %2.").arg(Device(f.comNumber, f.path), what);
}
