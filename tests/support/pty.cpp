/*
 * Creates a raw pseudo-terminal pair and moves bytes through either end of it. The master is
 * non-blocking, so its methods wait in poll() for a limited time and then take what is there. The
 * slave stays open until destruction, which lets a test inspect its settings and queue. The two
 * free functions keep the event loop turning while they wait for a result.
 */
#include "support/pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

Pty::Pty()
{
    char name[256] = {};
    termios raw{};
    // Raw mode keeps the terminal from echoing, translating line ends or turning bytes into
    // signals.
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

QByteArray Pty::readAvailable(int ms)
{
    QByteArray out;
    if (m_master < 0)
        return out;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return out;
    char buffer[4096];
    // Drains all that is queued, past one buffer if need be; once empty, the non-blocking master
    // ends the loop with -1.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, int(n));
    }
    return out;
}

QByteArray Pty::receive(qsizetype count, int ms)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (got.size() < count && !deadline.hasExpired())
        got += readAvailable(50);
    return got;
}

void Pty::writeMaster(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

void Pty::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // The -1 keeps the destructor from closing the same number again and makes later master reads
    // and writes return at once.
    m_master = -1;
}

termios Pty::slaveAttributes() const
{
    termios t{};
    ::tcgetattr(m_slave, &t);
    return t;
}

bool Pty::changeSlaveAttributes(const std::function<void(termios &)> &change)
{
    termios t{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &t) != 0)
        return false;
    change(t);
    return ::tcsetattr(m_slave, TCSANOW, &t) == 0;
}

int Pty::slaveInputQueued() const
{
    int n = 0;
    ::ioctl(m_slave, FIONREAD, &n);
    return n;
}

QByteArray Pty::fillSlaveOutput(char filler, int blockSize)
{
    QByteArray taken;
    if (m_slave < 0)
        return taken;
    // Non-blocking for this loop only: a full terminal then ends it with -1 instead of hanging the
    // test.
    const int flags = ::fcntl(m_slave, F_GETFL);
    ::fcntl(m_slave, F_SETFL, flags | O_NONBLOCK);
    const QByteArray block(blockSize, filler);
    for (;;) {
        const ssize_t n = ::write(m_slave, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        taken += block.left(n);
    }
    ::fcntl(m_slave, F_SETFL, flags);
    return taken;
}

// Has no time limit, so something must read the master when `bytes` exceeds what the terminal
// holds.
void Pty::writeSlave(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_slave >= 0 && done < bytes.size()) {
        pollfd p{m_slave, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::write(m_slave, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
    }
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so it runs at least once even with `ms` 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

QByteArray ReceiveRunning(Pty &pty, qsizetype size, int ms, int afterMs)
{
    QByteArray got;
    WaitFor(
        [&] {
            // Reads without waiting, since WaitFor() does the waiting and runs events between
            // tries.
            got += pty.readAvailable();
            return got.size() >= size;
        },
        ms);
    return got + pty.readAvailable(afterMs);
}
