/*
 * Checks the texts an operator reads when a serial port cannot be opened or is lost. Table-driven
 * tests fill in the facts by hand and look at the wording, with no device involved. The others
 * create the situation itself, with lock files in a temporary directory, a pseudo-terminal or a
 * forked process, and go through FindLockHolder or QtSerialBackend. Environment variables that
 * name ports belong to the whole process, so a test that runs to its end has unset the one it set.
 */
#include "core/line/portmap.h"
#include "serial/portfacts.h"
#include "serial/portmessages.h"
#include "serial/qtserialbackend.h"
#include "support/pty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt Test keeps the table's cells as QVariant, so a struct used as a column has to be declared as
// a metatype before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(OpenFailure)
Q_DECLARE_METATYPE(LostPort)

namespace {

// A process forked from the test under another name ("minicom"): it runs
// `body`, which calls `ready` once it holds what it is to hold and returns
// when the test releases it.
class OtherProcess
{
public:
    using Body = std::function<void(const std::function<void()> &ready)>;

    // Two pipes join the processes. The child writes one byte to `ready` when it holds its
    // resource; nothing is written to `release`, whose closing is the signal. The constructor
    // blocks until that byte arrives or the child is gone, so a caller must check ok() before
    // relying on the child.
    explicit OtherProcess(const Body &body)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0)
            return;
        // If the second pipe fails, the first is closed again and the object stays in its initial
        // state: ok() is false and release() does nothing.
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_pid = ::fork();
        // The child has to close its copy of the writing end of `release`. While that copy stayed
        // open, its own read would not see the end of the pipe and it would wait forever.
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ::prctl(PR_SET_NAME, "minicom");
            // The wait happens inside the callback, so locals of the body, such as an open
            // QSerialPort, stay alive until the release. Then the body returns and destroys them
            // before _exit, which itself skips the exit handlers and static destructors copied
            // from the test.
            body([&] {
                const char byte = 'r';
                if (::write(ready[1], &byte, 1) == 1) {
                    char ignored;
                    // Blocks until the test closes its end, when read returns 0.
                    while (::read(release[0], &ignored, 1) > 0) {
                    }
                }
            });
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // Kept open for as long as the child is to go on holding its resource.
        m_release = release[1];
        char byte = 0;
        // A failed fork gives -1 and skips the read. A child that ends without calling `ready`,
        // for example because it could not open its port, makes the read return 0, since the
        // test's own writing end is closed by now; ok() is false in both cases.
        m_ok = m_pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProcess() { release(); }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    bool ok() const { return m_ok; }
    qint64 pid() const { return m_pid; }

    // Lets the body return and waits for the process to end.
    void release()
    {
        // Closing comes before waiting: the child ends only after its read sees the closed pipe,
        // so the other order would deadlock.
        if (m_release >= 0)
            ::close(m_release);
        // Resetting both members lets the destructor call this again after an explicit release().
        m_release = -1;
        // The test on the pid matters, because waitpid with -1 would wait for any child of the
        // test.
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    // The test's writing end of the `release` pipe, or -1 when there is none to close.
    int m_release = -1;
    bool m_ok = false;
};

// The id of a process that has ended.
qint64 EndedProcess()
{
    // The child is waited for, not just left to exit: until then it would remain as a zombie,
    // whose id still counts as an existing process.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// True only if every byte was taken; an empty array makes an empty file and counts as success. The
// file is closed when `f` goes out of scope, so it can be read by others right after the call.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A USB adapter as COM1 that QSerialPort could not open for lack of
// permission; each row changes what it needs.
OpenFailure Refused(const std::function<void(OpenFailure &)> &change)
{
    OpenFailure f;
    f.comNumber = 1;
    f.path = QStringLiteral("/dev/ttyUSB0");
    f.kernelName = QStringLiteral("ttyUSB0");
    f.serialPortError = QSerialPort::PermissionError;
    f.systemText = QStringLiteral("Permission denied");
    f.examined = true;
    f.kind = NodeKind::CharacterDevice;
    // Octal: read and write for owner and group, nothing for others, which together with the kind
    // is shown as crw-rw----.
    f.permissions = 0660;
    f.ownerName = QStringLiteral("root");
    f.groupId = 20;
    f.groupName = QStringLiteral("dialout");
    // Runs last, so that a row can override any of the values above and states just what sets it
    // apart.
    change(f);
    return f;
}

// The facts of a port whose node is not there. `fromEnvironment` tells whether the variable named
// the path, which decides the advice the text has to give.
OpenFailure Missing(int com, const QString &path, bool fromEnvironment)
{
    OpenFailure f;
    f.comNumber = com;
    f.path = path;
    // The last part of the path, so /dev/ttyS3 gives ttyS3.
    f.kernelName = QFileInfo(path).fileName();
    f.fromEnvironment = fromEnvironment;
    f.serialPortError = QSerialPort::DeviceNotFoundError;
    f.systemText = QStringLiteral("No such file or directory");
    f.exists = false;
    return f;
}

// The rule line a text must quote word for word, since the operator copies it into a file; the
// kernel's name of the device is its one variable part.
QString UdevRule(const QString &kernel)
{
    return QStringLiteral("SUBSYSTEM==\"tty\", KERNEL==\"%1\", GROUP=\"dialout\", MODE=\"0660\"")
        .arg(kernel);
}

// The common end of the "in use" texts. It begins with the full stop because it is joined to a
// sentence that ends in a path or a closing bracket.
const QString CloseIt = QStringLiteral(". Close it, or choose another port on the SetUp page.");

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for every
// row that slot adds.
class TestPortMessages : public QObject
{
    Q_OBJECT
private slots:
    void openFailureText_data();
    void openFailureText();
    void lostPortText_data();
    void lostPortText();
    void onlyDeviceFailuresKeepTheSystemText_data();
    void onlyDeviceFailuresKeepTheSystemText();
    void lockFilePid_data();
    void lockFilePid();
    void lockHolderIsFoundThroughLinks();
    void portHeldByAnotherProcess();
    void missingDeviceSaysWhereItWasNamed_data();
    void missingDeviceSaysWhereItWasNamed();
    void lostDeviceSaysWhatHappened_data();
    void lostDeviceSaysWhatHappened();
};

// Rows list parts the text must contain and parts it must not. The second list guards against
// advice that belongs to another cause, such as joining a group when the port is merely in use.
void TestPortMessages::openFailureText_data()
{
    QTest::addColumn<OpenFailure>("facts");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("absent");

    const QString lock = QStringLiteral("/run/lock/LCK..ttyUSB0");
    QTest::newRow("in use by a lock")
        << Refused([&](OpenFailure &f) {
               // The system's wording is supplied but "locking" is listed as absent: once the
               // holder is known, the text names it instead of quoting the system.
               f.systemText = QStringLiteral("Permission error while locking the device");
               f.lockFile = lock;
               f.lockPid = 1234;
               f.lockHolderAlive = true;
               f.lockProgram = QStringLiteral("minicom");
           })
        << QStringList{QStringLiteral("COM1 (/dev/ttyUSB0) is in use by another program"
                                      " (process 1234, minicom)")
                       + CloseIt}
        << QStringList{QStringLiteral("usermod"), QStringLiteral("locking")};
    // Without a program name the bracket holds the process number alone, with no comma left over.
    QTest::newRow("in use by a lock, holder unnamed")
        << Refused([&](OpenFailure &f) {
               f.comNumber = 3;
               f.path = QStringLiteral("/dev/ttyS2");
               f.lockFile = QStringLiteral("/var/lock/LCK..ttyS2");
               f.lockPid = 77;
               f.lockHolderAlive = true;
           })
        << QStringList{QStringLiteral("COM3 (/dev/ttyS2) is in use by another program"
                                      " (process 77)")
                       + CloseIt}
        << QStringList{QStringLiteral("usermod")};
    // EBUSY says that somebody has the port but not who, so no process may be named.
    QTest::newRow("in use by EBUSY")
        << Refused([](OpenFailure &f) {
               f.comNumber = 2;
               f.path = QStringLiteral("/dev/ttyACM0");
               f.systemText = QStringLiteral("Device or resource busy");
               f.probeErrno = EBUSY;
           })
        << QStringList{QStringLiteral("COM2 (/dev/ttyACM0) is in use by another program") + CloseIt}
        << QStringList{QStringLiteral("(process"), QStringLiteral("usermod")};
    // lockHolderAlive is not set here. The lock file is then what stands in the way, and the text
    // must offer its removal rather than ask to close a program.
    QTest::newRow("lock of an ended process")
        << Refused([&](OpenFailure &f) {
               f.systemText = QStringLiteral("Permission error while locking the device");
               f.lockFile = lock;
               f.lockPid = 4321;
               f.probeErrno = 0;
           })
        << QStringList{QStringLiteral("process 4321"), QStringLiteral("sudo rm ") + lock}
        << QStringList{QStringLiteral("in use by another program"), QStringLiteral("usermod")};

    // The group could read and write, but the text must not tell the user to join root; it
    // proposes a udev rule that moves the device to dialout.
    QTest::newRow("group root")
        << Refused([](OpenFailure &f) {
               f.probeErrno = EACCES;
               f.groupId = 0;
               f.groupName = QStringLiteral("root");
           })
        << QStringList{QStringLiteral("(crw-rw---- root root)"),
                       QStringLiteral("give the device to the dialout group with a udev rule"),
                       UdevRule(QStringLiteral("ttyUSB0")), QStringLiteral("/etc/udev/rules.d/")}
        << QStringList{QStringLiteral("-aG root"), QStringLiteral("group \"root\""),
                       QStringLiteral("in use")};
    // With mode 0600 the group has no rights at all, so joining uucp would gain nothing and the
    // udev rule is the advice again.
    QTest::newRow("group without read and write")
        << Refused([](OpenFailure &f) {
               f.probeErrno = EPERM;
               f.permissions = 0600;
               f.groupId = 14;
               f.groupName = QStringLiteral("uucp");
           })
        << QStringList{QStringLiteral("(crw------- root uucp)"),
                       UdevRule(QStringLiteral("ttyUSB0")), QStringLiteral("/etc/udev/rules.d/")}
        << QStringList{QStringLiteral("-aG uucp"), QStringLiteral("group \"uucp\"")};
    // udev's KERNEL matches the kernel's name for the device, so the rule must say ttyUSB3 and not
    // the name of the link.
    QTest::newRow("group root, through a link")
        << Refused([](OpenFailure &f) {
               f.path = QStringLiteral("/dev/serial/by-id/usb-Maker_UART_A1-if00-port0");
               f.kernelName = QStringLiteral("ttyUSB3");
               f.probeErrno = EACCES;
               f.groupId = 0;
               f.groupName = QStringLiteral("root");
           })
        << QStringList{UdevRule(QStringLiteral("ttyUSB3"))}
        << QStringList{QStringLiteral("-aG root"), QStringLiteral("KERNEL==\"usb-")};
    QTest::newRow("ordinary group")
        << Refused([](OpenFailure &f) { f.probeErrno = EACCES; })
        << QStringList{QStringLiteral("COM1 (/dev/ttyUSB0) cannot be opened"),
                       QStringLiteral("The device belongs to the group \"dialout\". Add your user"
                                      " to it with: sudo usermod -aG dialout $USER and log in"
                                      " again.")}
        << QStringList{QStringLiteral("udev"), QStringLiteral("in use")};
    // A member of the group who is still refused gains nothing from usermod, so the text turns to
    // a security policy and quotes the system's error.
    QTest::newRow("ordinary group, joined already")
        << Refused([](OpenFailure &f) {
               f.probeErrno = EACCES;
               f.inGroup = true;
           })
        << QStringList{QStringLiteral("security policy"), QStringLiteral("(Permission denied)")}
        << QStringList{QStringLiteral("usermod"), QStringLiteral("udev")};

    // One arg() call fills all three %1 at once, so choose.arg(4) speaks of COM4 and PANOMURA_COM4
    // throughout.
    const QString choose
        = QStringLiteral(" cannot be opened. The device does not exist. Choose the device COM%1"
                         " stands for with \"Port Names...\" on the SetUp page, or set the"
                         " environment variable PANOMURA_COM%1 to it, for example"
                         " PANOMURA_COM%1=/dev/ttyUSB0.");
    // PANOMURA_COMn must not appear, as the real number belongs in its place; "unset" is advice
    // for a port the variable named.
    QTest::newRow("missing COM1") << Missing(1, QStringLiteral("/dev/ttyUSB0"), false)
                                  << QStringList{QStringLiteral("COM1 (/dev/ttyUSB0)")
                                                 + choose.arg(1)}
                                  << QStringList{QStringLiteral("PANOMURA_COMn"),
                                                 QStringLiteral("unset")};
    QTest::newRow("missing COM4") << Missing(4, QStringLiteral("/dev/ttyS3"), false)
                                  << QStringList{QStringLiteral("COM4 (/dev/ttyS3)")
                                                 + choose.arg(4)}
                                  << QStringList{QStringLiteral("COM1")};
    // Here the variable is the reason for the wrong path, so the text must name it and offer to
    // unset it.
    QTest::newRow("missing, named by the variable")
        << Missing(2, QStringLiteral("/dev/ttyUSB5"), true)
        << QStringList{QStringLiteral("COM2 (/dev/ttyUSB5) cannot be opened. The device does not"
                                      " exist."),
                       QStringLiteral("PANOMURA_COM2 names it"),
                       QStringLiteral("\"Port Names...\""),
                       QStringLiteral("PANOMURA_COM2=/dev/ttyUSB0, or unset it.")}
        << QStringList{QStringLiteral("Choose the device")};
    // For this number the text must not point to the port names dialog and leaves the variable as
    // the one way.
    QTest::newRow("missing COM6, beyond the port names")
        << Missing(6, QStringLiteral("/dev/ttyS5"), false)
        << QStringList{QStringLiteral("Set the environment variable PANOMURA_COM6 to the device"
                                      " COM6 stands for, for example PANOMURA_COM6=/dev/ttyUSB0.")}
        << QStringList{QStringLiteral("Port Names")};

    // Starts from the missing device and puts the node back: the error code is still
    // DeviceNotFoundError, but the text may not claim that the device does not exist.
    OpenFailure noDevice = Missing(1, QStringLiteral("/dev/ttyS0"), false);
    noDevice.exists = true;
    noDevice.systemText = QStringLiteral("No such device");
    QTest::newRow("node without a device")
        << noDevice
        << QStringList{QStringLiteral("No such device"), QStringLiteral("no device answers")}
        << QStringList{QStringLiteral("does not exist")};
    // The permissions from Refused stay at 0660, yet the kind of the node has to decide, since no
    // group or rule turns a file into a port.
    QTest::newRow("regular file") << Refused([](OpenFailure &f) {
        f.path = QStringLiteral("/home/op/notes");
        f.serialPortError = QSerialPort::UnsupportedOperationError;
        f.systemText = QStringLiteral("Inappropriate ioctl for device");
        f.kind = NodeKind::RegularFile;
    })
                                  << QStringList{QStringLiteral(
                                         "COM1 (/home/op/notes) cannot be opened: it is a regular"
                                         " file, not a serial device.")}
                                  << QStringList{QStringLiteral("usermod")};
}

void TestPortMessages::openFailureText()
{
    QFETCH(OpenFailure, facts);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, absent);
    const QString text = OpenFailureText(facts);
    // Whatever the cause, the text opens with the port and its path. The whole text is printed on
    // failure, as a missing part alone would say little.
    QVERIFY2(text.startsWith(QStringLiteral("COM%1 (%2)").arg(facts.comNumber).arg(facts.path)),
             qPrintable(text));
    for (const QString &part : contains)
        QVERIFY2(text.contains(part), qPrintable(QStringLiteral("%1\nlacks\n%2").arg(text, part)));
    for (const QString &part : absent)
        QVERIFY2(!text.contains(part), qPrintable(QStringLiteral("%1\nhas\n%2").arg(text, part)));
}

void TestPortMessages::lostPortText_data()
{
    // The rows give the second column as plain literals, which Qt Test stores as QString.
    QTest::addColumn<LostPort>("facts");
    QTest::addColumn<QString>("expected");

    // Builds the facts for COM1 from the four values that vary between the rows.
    const auto lost = [](int error, const QString &text, bool exists, bool hungUp) {
        LostPort f;
        f.comNumber = 1;
        f.path = QStringLiteral("/dev/ttyUSB0");
        f.serialPortError = error;
        f.systemText = text;
        f.exists = exists;
        f.hungUp = hungUp;
        return f;
    };
    const QString io = QStringLiteral("Input/output error");
    // The port is both gone and hung up here; the missing node takes precedence, so the text
    // speaks of unplugging.
    QTest::newRow("removed") << lost(QSerialPort::ResourceError, io, false, true)
                             << "COM1 (/dev/ttyUSB0): the device was removed (unplugged).";
    // With the node still there, the hang-up decides and the read error is not mentioned.
    QTest::newRow("hung up") << lost(QSerialPort::ReadError, QString(), true, true)
                             << "COM1 (/dev/ttyUSB0): the device hung up.";
    // Neither gone nor hung up: from this row on the error code chooses the sentence, and the
    // system's text follows in brackets.
    QTest::newRow("stopped answering") << lost(QSerialPort::ResourceError, io, true, false)
                                       << "COM1 (/dev/ttyUSB0): the device stopped answering"
                                          " (Input/output error).";
    // An empty system text must leave no empty brackets behind.
    QTest::newRow("write failed") << lost(QSerialPort::WriteError, QString(), true, false)
                                  << "COM1 (/dev/ttyUSB0): the system could not write to the"
                                     " device.";
    // Another number and path show that both come from the facts.
    LostPort read = lost(QSerialPort::ReadError, io, true, false);
    read.comNumber = 4;
    read.path = QStringLiteral("/dev/ttyS3");
    QTest::newRow("read failed") << read
                                 << "COM4 (/dev/ttyS3): the system could not read from the device"
                                    " (Input/output error).";
}

void TestPortMessages::lostPortText()
{
    QFETCH(LostPort, facts);
    QFETCH(QString, expected);
    QCOMPARE(LostPortText(facts), expected);
}

void TestPortMessages::onlyDeviceFailuresKeepTheSystemText_data()
{
    QTest::addColumn<QString>("errorString");
    QTest::addColumn<bool>("kept");
    // qt_error_string yields the system's own wording, so the rows hold in whatever language the
    // test runs. These three errors speak of the device itself and are kept.
    QTest::newRow("EIO") << qt_error_string(EIO) << true;
    QTest::newRow("ENXIO") << qt_error_string(ENXIO) << true;
    QTest::newRow("ENODEV") << qt_error_string(ENODEV) << true;
    // What a read of a hung-up terminal left over from earlier calls.
    QTest::newRow("ENOTTY") << qt_error_string(ENOTTY) << false;
    QTest::newRow("EAGAIN") << qt_error_string(EAGAIN) << false;
    QTest::newRow("ENOENT") << qt_error_string(ENOENT) << false;
    QTest::newRow("none") << QStringLiteral("Unknown error") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPortMessages::onlyDeviceFailuresKeepTheSystemText()
{
    QFETCH(QString, errorString);
    QFETCH(bool, kept);
    // A text that is not kept must come back empty; QCOMPARE treats a null and an empty QString as
    // equal.
    QCOMPARE(DeviceFailureText(errorString), kept ? errorString : QString());
}

void TestPortMessages::lockFilePid_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("pid");
    // The text form of a UUCP lock: the number right-aligned in ten columns, here six spaces and
    // four digits, then a newline.
    QTest::newRow("uucp") << QByteArray("      1234\n") << qint64(1234);
    // QLockFile writes further lines after the number, so the first line alone counts.
    QTest::newRow("qlockfile") << QByteArray("1234\ntst\nhost\nid\n") << qint64(1234);
    QTest::newRow("no newline") << QByteArray("98765") << qint64(98765);
    // Some programs store the number as a raw integer; the four bytes are taken from memory here,
    // in the byte order of the machine running the test.
    const qint32 binary = 4321;
    QTest::newRow("binary") << QByteArray(reinterpret_cast<const char *>(&binary), 4)
                            << qint64(4321);
    // From here on the contents name no process, which is reported as 0.
    QTest::newRow("text") << QByteArray("locked\n") << qint64(0);
    QTest::newRow("negative") << QByteArray("-5\n") << qint64(0);
    // The number must fill its line; 12 may not be read out of 12ab.
    QTest::newRow("digits then text") << QByteArray("12ab\n") << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(0);
}

void TestPortMessages::lockFilePid()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, pid);
    QCOMPARE(LockFilePid(contents), pid);
}

// A UUCP program locks the device by its own name; the port may be named
// by a link to it. A lock of an ended process yields to a live one.
void TestPortMessages::lockHolderIsFoundThroughLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("dev")) && root.mkpath(QStringLiteral("by-id"))
            && root.mkpath(QStringLiteral("lockA")) && root.mkpath(QStringLiteral("lockB")));
    const QString device = root.filePath(QStringLiteral("dev/ttyUSB7"));
    // An ordinary empty file will do, as the search is tested on names and links, not on a working
    // device.
    QVERIFY(WriteFile(device, QByteArray()));
    const QString link = root.filePath(QStringLiteral("by-id/usb-Maker_UART_A1-if00-port0"));
    QVERIFY(QFile::link(device, link));
    const QStringList directories{root.filePath(QStringLiteral("lockA")),
                                  root.filePath(QStringLiteral("lockB"))};

    // Without any lock the holder's file name is empty.
    QCOMPARE(FindLockHolder(link, directories).file, QString());

    const qint64 ended = EndedProcess();
    // Named after ttyUSB7, the target, though the search is given the link: it is found only if
    // the link is resolved.
    const QString staleFile = directories[0] + QStringLiteral("/LCK..ttyUSB7");
    QVERIFY(WriteFile(staleFile, QByteArray::number(ended).rightJustified(10, ' ') + '\n'));
    LockHolder holder = FindLockHolder(link, directories);
    // A stale lock is still reported, with `alive` false, because the message needs its file and
    // number.
    QCOMPARE(holder.file, staleFile);
    QCOMPARE(holder.pid, ended);
    QVERIFY(!holder.alive);

    // The body holds nothing but its process id. The child stays until `other` is destroyed at the
    // end of the test, so it is alive during the search.
    OtherProcess other([](const std::function<void()> &ready) { ready(); });
    QVERIFY(other.ok());
    const QString liveFile = directories[1] + QStringLiteral("/LCK..ttyUSB7");
    // The live lock lies in the second directory and the stale one in the first, so a search that
    // stopped at its first find would fail here.
    QVERIFY(WriteFile(liveFile, QByteArray::number(other.pid()).rightJustified(10, ' ') + '\n'));
    holder = FindLockHolder(link, directories);
    QCOMPARE(holder.file, liveFile);
    QCOMPARE(holder.pid, other.pid());
    QVERIFY(holder.alive);
    // The name OtherProcess gave its child through prctl, found by way of the process id.
    QCOMPARE(holder.program, QStringLiteral("minicom"));
}

// Another process holds the pseudo-terminal through its own QSerialPort;
// the backend's open must name it, and succeed once it is gone.
void TestPortMessages::portHeldByAnotherProcess()
{
    Pty pty;
    QVERIFY(pty.ok());
    const QString path = pty.slavePath();
    qputenv("PANOMURA_COM3", QFile::encodeName(path));
    // The port is a local of the body, which blocks in ready(), so it stays open until the
    // release. If it cannot be opened, ready() is not called and ok() below is false.
    OtherProcess other([&path](const std::function<void()> &ready) {
        QSerialPort port;
        port.setPortName(path);
        if (port.open(QIODevice::ReadWrite))
            ready();
    });
    QVERIFY(other.ok());

    QtSerialBackend backend;
    QString detail;
    QVERIFY(!backend.open(3, 9600, &detail));
    // Compared as a whole, so nothing may be added to the text, such as the system's own wording.
    QCOMPARE(detail, QStringLiteral("COM3 (%1) is in use by another program (process %2, minicom)")
                             .arg(path)
                             .arg(other.pid())
                         + CloseIt);

    // Returns after the child has ended, and its port was closed before that, so the next open
    // cannot race with it.
    other.release();
    detail.clear();
    QVERIFY2(backend.open(3, 9600, &detail), qPrintable(detail));
    backend.close();
    qunsetenv("PANOMURA_COM3");
}

void TestPortMessages::missingDeviceSaysWhereItWasNamed_data()
{
    QTest::addColumn<bool>("byVariable");
    QTest::addColumn<QStringList>("contains");
    QTest::newRow("ports file") << false
                                << QStringList{QStringLiteral(
                                       "The device does not exist. Choose the device COM2 stands"
                                       " for with \"Port Names...\" on the SetUp page, or set the"
                                       " environment variable PANOMURA_COM2 to it")};
    QTest::newRow("variable") << true
                              << QStringList{QStringLiteral("The device does not exist. The"
                                                            " environment variable PANOMURA_COM2"
                                                            " names it"),
                                             QStringLiteral("or unset it.")};
}

void TestPortMessages::missingDeviceSaysWhereItWasNamed()
{
    QFETCH(bool, byVariable);
    QFETCH(QStringList, contains);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory exists but nothing is created under this name, so the path is sure to be
    // missing.
    const QString missing = dir.filePath(QStringLiteral("ttyUSB9"));
    // Each row names the port in one way alone, through the variable or through the saved port
    // map, so that the advice can be traced to it.
    if (byVariable)
        qputenv("PANOMURA_COM2", QFile::encodeName(missing));
    else
        QVERIFY(PortMap::Save({{2, missing}}).ok());

    QtSerialBackend backend;
    QString detail;
    // The result is kept and checked after the clean-up. A failing QVERIFY leaves the function at
    // once and would pass the variable or the ports file on to later tests.
    const bool opened = backend.open(2, 9600, &detail);
    qunsetenv("PANOMURA_COM2");
    QFile::remove(PortMap::Path());
    QVERIFY(!opened);
    QVERIFY2(detail.startsWith(QStringLiteral("COM2 (%1) cannot be opened.").arg(missing)),
             qPrintable(detail));
    for (const QString &part : contains)
        QVERIFY2(detail.contains(part), qPrintable(detail));
}

void TestPortMessages::lostDeviceSaysWhatHappened_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::addColumn<QString>("what");
    // The pseudo-terminal's node goes with its master, as a USB adapter's
    // goes when it is pulled out.
    QTest::newRow("master closed") << false << "the device was removed (unplugged)";
    QTest::newRow("hung up") << true << "the device hung up";
}

void TestPortMessages::lostDeviceSaysWhatHappened()
{
    QFETCH(bool, hangUp);
    QFETCH(QString, what);
    Pty pty;
    QVERIFY(pty.ok());
    qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    QtSerialBackend backend;
    QStringList reported;
    // Every report is collected, not just the last, so that a second one for the same loss would
    // show.
    backend.setLostHandler([&reported](const QString &detail) { reported.append(detail); });
    QString detail;
    QVERIFY2(backend.open(1, 9600, &detail), qPrintable(detail));
    // The variable has done its work once the port is open, and removing it here covers the skip
    // and the failures further down.
    qunsetenv("PANOMURA_COM1");

    if (hangUp) {
        // A second descriptor for the same terminal, to hang it up while the backend has it open.
        // O_NOCTTY keeps it from becoming the test's controlling terminal.
        const int fd = ::open(QFile::encodeName(pty.slavePath()).constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        const bool done = ::ioctl(fd, TIOCVHANGUP) == 0;
        // Saved at once, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        // Lacking the privilege is a matter of where the test runs, so it skips; any other error
        // fails below.
        if (!done && error == EPERM)
            QSKIP("hanging up a terminal needs CAP_SYS_ADMIN");
        QVERIFY(done);
    } else {
        pty.closeMaster();
    }
    // The loss reaches the backend through its event handling, not during the calls above, so the
    // test has to wait for the report.
    QVERIFY(WaitFor([&] { return !reported.isEmpty(); }, 5000));
    // QSerialPort reports this with an errno left from elsewhere, which
    // must not reach the operator.
    QCOMPARE(reported, QStringList{QStringLiteral("COM1 (%1): %2.").arg(pty.slavePath(), what)});
    // By the time the loss is reported the backend must have given up the port by itself; nobody
    // calls close() here.
    QVERIFY(!backend.isOpen());
}

// A QCoreApplication is enough for these tests, so they run without a display.
QTEST_GUILESS_MAIN(TestPortMessages)
#include "tst_portmessages.moc"
