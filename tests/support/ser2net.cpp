/*
 * Runs ser2net as a child process that puts a serial device behind a loopback TCP port. start()
 * finds the program, picks a port, writes a configuration into a temporary folder, launches the
 * process and polls with trial connections until one is taken. The port stays in m_port after
 * stop(), so restart() comes back at the address url() gave before. When a start fails, m_why
 * holds the reason.
 */
#include "support/ser2net.h"

#include "support/pty.h"

#include <QFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// The sbin folders are asked as well because an ordinary user's PATH often leaves them out.
QString Ser2netProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

} // namespace

bool LoopbackAccepts(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = Loopback(port);
    const bool accepted
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// Binding to port 0 makes the kernel pick a free port, and getsockname() tells which. The socket
// is closed before the return, so another process may take the port afterwards; start() allows for
// that. 0 means that no port was found.
quint16 FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

Ser2net::Ser2net(Kind kind, const QString &device) : m_kind(kind), m_device(device)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Ser2net::~Ser2net()
{
    stop();
}

QString Ser2net::url() const
{
    return (m_kind == Kind::Rfc2217 ? QStringLiteral("rfc2217://127.0.0.1:%1")
                                    : QStringLiteral("tcp://127.0.0.1:%1"))
        .arg(m_port);
}

bool Ser2net::writeConfig()
{
    QFile file(m_dir.filePath(QStringLiteral("ser2net.yaml")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString accepter = m_kind == Kind::Rfc2217
                                 ? QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1")
                                 : QStringLiteral("tcp,127.0.0.1,%1");
    // No banner: the device gets the program's bytes alone. "local": no
    // modem lines on a pseudo-terminal.
    const QByteArray config = QStringLiteral("connection: &line\n"
                                             "    accepter: %1\n"
                                             "    connector: serialdev,%2,9600n81,local\n"
                                             "    options:\n"
                                             "      kickolduser: true\n")
                                  .arg(accepter.arg(m_port), m_device)
                                  .toUtf8();
    return file.write(config) == config.size();
}

bool Ser2net::start()
{
    const QString program = Ser2netProgram();
    if (program.isEmpty()) {
        m_why = QStringLiteral("ser2net is not installed (tools/deps installs it)");
        return false;
    }
    // A port another process takes between the choice and the start is
    // chosen again, a few times.
    const bool keepPort = m_port != 0;
    // With a port from an earlier start there is one attempt, since clients may hold that address;
    // otherwise a server that does not come up leads to a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!keepPort)
            m_port = FreeLoopbackPort();
        if (m_port == 0 || !writeConfig()) {
            m_why = QStringLiteral("no free port or no configuration file");
            return false;
        }
        // -n: in the foreground; -u: no lock files.
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"),
                                  m_dir.filePath(QStringLiteral("ser2net.yaml")),
                                  QStringLiteral("-P"), m_dir.filePath(QStringLiteral("pid"))});
        if (!m_process.waitForStarted(30000)) {
            m_why = m_process.errorString();
            return false;
        }
        // The wait also ends when the process dies, so that a bad start does not use up the 30
        // seconds; the state is therefore asked again below.
        const bool up = WaitFor(
            [this] { return m_process.state() != QProcess::Running || LoopbackAccepts(m_port); },
            30000);
        if (up && m_process.state() == QProcess::Running)
            return true;
        m_why = QStringLiteral("ser2net on port %1: %2")
                    .arg(m_port)
                    .arg(QString::fromLocal8Bit(m_process.readAll()));
        stop();
        if (keepPort)
            return false;
    }
    return false;
}

void Ser2net::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        // The second wait lets the killed process be gone before restart() needs its port again.
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool Ser2net::restart()
{
    stop();
    return start();
}
