/*
 * Runs ser2net in front of a pseudo-terminal and decides from the kernel's tables under /proc
 * whether it really listens. start() tries free ports in turn, and launch() makes one attempt:
 * write the configuration, see that nobody listens on the port, start the process, then wait in
 * waitListening(). m_portTaken carries the outcome back to start(), which tries another port for
 * that failure and gives up on others. stop() saves what the process wrote in m_output before
 * dropping it.
 */
#include "support/ser2netserver.h"

#include "support/pty.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Generous: the suite runs on two busy cores under sanitizers.
constexpr int startBoundMs = 30000;
constexpr int stopBoundMs = 10000;
constexpr int portAttempts = 5;

// The port is left at 0 in the bind, so the kernel chooses one. It is free again once the socket
// closes, which is why launch() looks at it once more.
quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The inodes of the sockets listening on `port` (IPv4, any address).
QSet<quint64> listenersOn(quint16 port)
{
    QSet<quint64> inodes;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return inodes;
    // The first line holds the column titles.
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // State 0A is a listening socket; connections open or closing on the same port are passed
        // over.
        if (fields.size() < 10 || fields[3] != "0A")
            continue;
        const QByteArray local = fields[1];
        // Address and port are in hexadecimal: "0100007F:1F90" gives "1F90", which is port 8080.
        if (local.mid(local.indexOf(':') + 1).toUInt(nullptr, 16) == port)
            inodes.insert(fields[9].toULongLong());
    }
    return inodes;
}

QSet<quint64> socketsOf(qint64 pid)
{
    QSet<quint64> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    // A socket's link points at no path that exists, so QDir lists it only with the System filter.
    for (const QString &name : QDir(fdDir).entryList(QDir::Files | QDir::System)) {
        char buffer[64] = {};
        const QByteArray path = QFile::encodeName(fdDir + u'/' + name);
        // readlink() adds no terminating zero, so the length it returns bounds the text. A
        // descriptor closed meanwhile gives -1 and an empty text, which is skipped.
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer - 1);
        const QByteArray text(buffer, n > 0 ? int(n) : 0);
        // "socket:[12345]" has 14 characters: 8 go in front and 1 behind, which leaves the 5 of
        // "12345". This is the same inode number that listenersOn() reads.
        if (text.startsWith("socket:["))
            inodes.insert(text.mid(8, text.size() - 9).toULongLong());
    }
    return inodes;
}

} // namespace

Ser2netServer::Ser2netServer(const QString &slavePath, Kind kind)
    : m_slavePath(slavePath), m_kind(kind)
{}

Ser2netServer::~Ser2netServer()
{
    stop();
}

QString Ser2netServer::executable()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                               {QStringLiteral("/usr/sbin")});
    return found;
}

bool Ser2netServer::start()
{
    stop();
    m_why.clear();
    if (executable().isEmpty()) {
        m_why = QStringLiteral("ser2net is not installed (neither on PATH nor in /usr/sbin)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    // Only a taken port leads to another round; after the last one m_why still tells of the port
    // tried then.
    for (int attempt = 0; attempt < portAttempts; ++attempt) {
        m_port = freeLoopbackPort();
        if (m_port == 0) {
            m_why = QStringLiteral("no free loopback port");
            return false;
        }
        if (launch())
            return true;
        // Taken by someone else between the look and ser2net's bind: try another.
        if (!m_portTaken)
            return false;
    }
    return false;
}

// No other port is tried, so the address url() gave out stays valid; a port taken meanwhile makes
// this fail. start() must have chosen the port before.
bool Ser2netServer::restart()
{
    stop();
    m_why.clear();
    return launch();
}

bool Ser2netServer::writeConfig()
{
    const QString accepter = m_kind == Kind::Raw
                                 ? QStringLiteral("tcp,127.0.0.1,%1").arg(m_port)
                                 : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(m_port);
    // local: a pseudo-terminal has no modem lines to wait for or drive.
    const QString config = QStringLiteral("connection: &line\n"
                                          "  accepter: %1\n"
                                          "  enable: on\n"
                                          "  options:\n"
                                          "    kickolduser: true\n"
                                          "    banner: \"\"\n"
                                          "  connector: serialdev,%2,9600n81,local\n")
                               .arg(accepter, m_slavePath);
    QFile file(m_dir.filePath(QStringLiteral("ser2net.yaml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(config.toUtf8()) != config.toUtf8().size()) {
        m_why = QStringLiteral("cannot write the configuration: ") + file.errorString();
        return false;
    }
    return true;
}

bool Ser2netServer::launch()
{
    m_portTaken = false;
    if (!writeConfig())
        return false;
    // Looked at before launching, since ser2net would keep running without the port. A listener on
    // any IPv4 address counts, not just one on 127.0.0.1.
    if (!listenersOn(m_port).isEmpty()) {
        m_portTaken = true;
        m_why = QStringLiteral("port %1 is taken").arg(m_port);
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Ends with the test even when the test crashes.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -n keeps ser2net in the foreground, so m_process is the server itself and its process id is
    // the one waitListening() looks up.
    m_process->start(executable(),
                     {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                      m_dir.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-c"),
                      m_dir.filePath(QStringLiteral("ser2net.yaml"))});
    if (!m_process->waitForStarted(startBoundMs)) {
        m_why = QStringLiteral("ser2net did not start: ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    if (waitListening())
        return true;
    // stop() leaves m_why alone, and the output it collects can still be read through output().
    stop();
    return false;
}

// Listening is seen in the kernel's socket table rather than by a trial
// connection, which ser2net would serve (opening the terminal, sending
// telnet offers) and which could still be closing when the test connects.
bool Ser2netServer::waitListening()
{
    const qint64 pid = m_process->processId();
    bool taken = false;
    // The wait ends early on three outcomes: the process died, it listens itself, or someone else
    // listens on its port. The checks below tell them apart.
    const bool listening = WaitFor(
        [&] {
            if (m_process->state() != QProcess::Running)
                return true;
            const QSet<quint64> listeners = listenersOn(m_port);
            if (listeners.isEmpty())
                return false;
            // A listener on the port may be anybody's; an inode that is also among the process's
            // own descriptors shows that the socket belongs to it.
            if (listeners.intersects(socketsOf(pid)))
                return true;
            taken = true;
            return true;
        },
        startBoundMs);
    // This is asked first because ser2net may well be running in this case, and m_portTaken must
    // be set for start() to try another port.
    if (taken) {
        m_portTaken = true;
        m_why = QStringLiteral("port %1 was taken by another program").arg(m_port);
        return false;
    }
    // A dead process ends the wait with success too, so this comes before the look at listening.
    if (m_process->state() != QProcess::Running) {
        m_why = QStringLiteral("ser2net ended at its start: ") + QString::fromLocal8Bit(output());
        return false;
    }
    if (!listening) {
        m_why = QStringLiteral("ser2net does not listen on port %1: ").arg(m_port)
                + QString::fromLocal8Bit(output());
        return false;
    }
    return true;
}

void Ser2netServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(stopBoundMs)) {
            m_process->kill();
            m_process->waitForFinished(stopBoundMs);
        }
    }
    // Read before the reset, since output not yet read goes away with the QProcess.
    m_output += m_process->readAll();
    m_process.reset();
}

bool Ser2netServer::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QByteArray Ser2netServer::output()
{
    // readAll() hands bytes out once, so they gather in m_output, and a later call returns the
    // whole text again, that of earlier runs included.
    if (m_process)
        m_output += m_process->readAll();
    return m_output;
}

QString Ser2netServer::url() const
{
    return (m_kind == Kind::Rfc2217 ? QStringLiteral("rfc2217://127.0.0.1:%1")
                                    : QStringLiteral("tcp://127.0.0.1:%1"))
        .arg(m_port);
}
