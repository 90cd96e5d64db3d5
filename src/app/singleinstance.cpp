#include "app/singleinstance.h"

#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QtEndian>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char Greeting[] = "panomura 1\n";
constexpr qsizetype GreetingSize = sizeof(Greeting) - 1;
// Longer than any name the system accepts: anything more is no start of ours.
constexpr quint32 MaxNameBytes = 1 << 16;

// Why `path` is no directory that only this user can reach, or empty when
// it is one. Opened without following a link and checked on what was opened,
// so that nothing can be swapped in between the look and the check. `exact`:
// the mode must be 0700 itself, not merely closed to the group and others.
QByteArray NotPrivate(const QByteArray &path, bool exact)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link;
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return "a link";
        if (error == ENOTDIR)
            return "not a directory";
        return QByteArray("cannot be opened: ") + std::strerror(error);
    }
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known)
        return QByteArray("cannot be examined: ") + std::strerror(errno);
    if (st.st_uid != ::getuid())
        return "owned by uid " + QByteArray::number(st.st_uid);
    const mode_t mode = st.st_mode & 07777;
    if (exact ? mode != 0700 : (mode & 077) != 0)
        return "mode " + QByteArray::number(mode, 8).rightJustified(4, '0')
               + (exact ? ", not 0700" : ", open to others");
    return {};
}

// Where the lock and the socket live: the user's runtime directory, which no
// cleaner ages out under a show that runs for weeks, where it is private;
// else panomura-UID in the temporary directory, made here. `refusal` says why
// that one cannot be used.
QByteArray InstanceDirectory(QByteArray &refusal)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && NotPrivate(runtime, false).isEmpty())
        return runtime;
    const QByteArray fallback
        = NativeName(JoinPath(QDir::tempPath(), QStringLiteral("panomura-%1").arg(::getuid())));
    if (::mkdir(fallback.constData(), 0700) == 0) {
        // Made just now: the mode is ours to set, whatever the umask took.
        const int fd
            = ::open(fallback.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0700);
            ::close(fd);
        }
    } else if (errno != EEXIST) {
        refusal = QByteArray("cannot be made: ") + std::strerror(errno);
        return fallback;
    }
    refusal = NotPrivate(fallback, true);
    return fallback;
}

// One name per user and settings directory, however the directory was
// spelled.
QString InstanceName(const QString &settingsDirectory)
{
    const QFileInfo info(settingsDirectory);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash
        = QCryptographicHash::hash(NativeName(canonical), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("panomura-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(32)));
}

void CloseFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// A socket address for `path`, or false when the path is too long for one.
bool SocketAddress(const QByteArray &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits for `events` on `fd` until `deadline`; false when it passed.
bool WaitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd one{fd, events, 0};
        const int ready = ::poll(&one, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

// A later start that has connected: what it sent so far, and the timer that
// ends a start that never says what it wants.
struct SingleInstance::Caller : QObject
{
    explicit Caller(int fd, QObject *parent)
        : QObject(parent), readable(fd, QSocketNotifier::Read, this), patience(this)
    {}
    QSocketNotifier readable;
    QTimer patience;
    QByteArray received;
};

SingleInstance::SingleInstance(const QString &settingsDirectory, QObject *parent)
    : QObject(parent), m_settingsDirectory(settingsDirectory)
{}

SingleInstance::~SingleInstance()
{
    stopServing();
    // Closing releases the lock; the file stays, so that no later start can
    // lock a file that another has just made anew.
    CloseFd(m_lockFd);
}

std::optional<int> SingleInstance::claimOrHandOver(const QString &file,
                                                   std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    QByteArray refusal;
    m_directory = InstanceDirectory(refusal);
    if (!refusal.isEmpty()) {
        std::fprintf(stderr,
                     "panomura: %s is not a private directory of this user (%s); remove it,"
                     " or set XDG_RUNTIME_DIR to one that is.\n",
                     m_directory.constData(), refusal.constData());
        return 1;
    }
    m_socketPath = m_directory + '/' + NativeName(InstanceName(m_settingsDirectory));
    m_lockPath = m_socketPath + ".lock";
    m_lockFd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        // Nothing tells whether another program runs: start, as a program
        // would that had no such check.
        std::fprintf(stderr,
                     "panomura: cannot tell whether another Panomura is running: %s"
                     " cannot be created\n",
                     m_lockPath.constData());
        return std::nullopt;
    }
    uid_t listener = 0;
    for (;;) {
        // The system releases the lock of a holder that ended, however it
        // ended.
        if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
            // A socket whose lock was taken away meanwhile may still have its
            // program behind it; one that nobody answers is left over.
            if (::access(m_socketPath.constData(), F_OK) == 0) {
                const std::chrono::milliseconds left(deadline.remainingTime());
                switch (handOver(file, left, listener)) {
                case Answer::Handed:
                    CloseFd(std::exchange(m_lockFd, -1));
                    return 0;
                case Answer::OtherUser:
                    return refuseOtherUser(listener);
                case Answer::NobodyListens:
                    // A program that ends takes its socket with it.
                    std::fprintf(stderr,
                                 "panomura: taking over the lock a program that ended left"
                                 " in %s\n",
                                 m_directory.constData());
                    break;
                case Answer::Silent:
                    break;
                }
            }
            listen();
            return std::nullopt;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            std::fprintf(stderr,
                         "panomura: cannot tell whether another Panomura is running: %s"
                         " cannot be locked\n",
                         m_lockPath.constData());
            return std::nullopt;
        }
        if (deadline.hasExpired())
            break;
        switch (handOver(file, std::chrono::milliseconds(deadline.remainingTime()), listener)) {
        case Answer::Handed:
            CloseFd(std::exchange(m_lockFd, -1));
            return 0;
        case Answer::OtherUser:
            return refuseOtherUser(listener);
        case Answer::NobodyListens:
        case Answer::Silent:
            break;
        }
        // Its socket not there yet, or no longer: it is starting or ending.
        if (!deadline.hasExpired())
            QThread::msleep(50);
    }
    CloseFd(std::exchange(m_lockFd, -1));
    std::fprintf(stderr, "panomura: another Panomura is running for %s but does not answer.\n",
                 NativeName(m_settingsDirectory).constData());
    return 1;
}

std::optional<int> SingleInstance::refuseOtherUser(uid_t listener)
{
    CloseFd(std::exchange(m_lockFd, -1));
    std::fprintf(stderr,
                 "panomura: %s is held by a program of another user (uid %u); nothing was"
                 " handed over to it.\n",
                 m_socketPath.constData(), unsigned(listener));
    return 1;
}

SingleInstance::Answer SingleInstance::handOver(const QString &file,
                                                std::chrono::milliseconds patience,
                                                uid_t &listener) const
{
    const QDeadlineTimer deadline(patience);
    sockaddr_un address;
    if (!SocketAddress(m_socketPath, address))
        return Answer::NobodyListens;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::NobodyListens;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // A listening program that is stopped still has its connections taken
    // by the system; only its greeting tells that it is alive.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return Answer::NobodyListens;
    // Whoever listens there is told nothing and not read unless it is this
    // user's: the name alone would say what the show is.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
        listener = peer.uid;
        return Answer::OtherUser;
    }
    QByteArray greeting;
    while (greeting.size() < GreetingSize) {
        if (!WaitFor(fd, POLLIN, deadline))
            return Answer::Silent;
        char buffer[GreetingSize];
        const ssize_t got = ::read(fd, buffer, size_t(GreetingSize - greeting.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Answer::Silent;
        greeting.append(buffer, got);
    }
    if (greeting != QByteArray(Greeting, GreetingSize))
        return Answer::Silent;
    // Greeted, the program is alive and reads what follows: from here on the
    // file is handed over.
    const QByteArray name = NativeName(file);
    QByteArray message(4, '\0');
    qToBigEndian(quint32(name.size()), message.data());
    message += name;
    const QDeadlineTimer sending(std::chrono::seconds(1));
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t wrote
            = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0 || !WaitFor(fd, POLLOUT, sending))
            break;
        sent += wrote;
    }
    return Answer::Handed;
}

void SingleInstance::listen()
{
    sockaddr_un address;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (!SocketAddress(m_socketPath, address) || fd < 0) {
        std::fprintf(stderr, "panomura: a later start cannot reach this one: %s\n",
                     fd < 0 ? std::strerror(errno) : "the socket's name is too long");
        CloseFd(fd);
        return;
    }
    // Left behind by a holder that did not end cleanly; the lock says that
    // nobody listens on it any more.
    ::unlink(m_socketPath.constData());
    // Only this user may connect; the mode is set while the socket is made.
    const mode_t mask = ::umask(0077);
    const bool bound
        = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        std::fprintf(stderr, "panomura: a later start cannot reach this one: %s\n",
                     std::strerror(errno));
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::accept);
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Another user's program could reach the socket if the directory's
        // mode were ever widened: only our own user's starts are heard.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
            || peer.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto *caller = new Caller(fd, this);
        connect(&caller->readable, &QSocketNotifier::activated, this, [this, fd] { receive(fd); });
        caller->patience.setSingleShot(true);
        connect(&caller->patience, &QTimer::timeout, this, [this, fd] { drop(fd); });
        caller->patience.start(std::chrono::seconds(10));
        m_callers[fd] = caller;
        // Eleven bytes on a fresh connection: the system takes them at once.
        if (::send(fd, Greeting, size_t(GreetingSize), MSG_NOSIGNAL) != GreetingSize)
            drop(fd);
    }
}

void SingleInstance::receive(int fd)
{
    const auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    Caller &caller = *found->second;
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            caller.received.append(buffer, got);
            if (caller.received.size() > 4 + qsizetype(MaxNameBytes))
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Closed, or gone wrong: whatever it sent is all there will be.
        break;
    }
    const QByteArray received = caller.received;
    drop(fd);
    if (received.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(received.constData());
    if (length > MaxNameBytes || received.size() < 4 + qsizetype(length))
        return;
    deliver(NameFromNative(received.mid(4, length)));
}

void SingleInstance::drop(int fd)
{
    const auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    Caller *caller = found->second;
    m_callers.erase(found);
    caller->readable.setEnabled(false);
    caller->patience.stop();
    ::close(fd);
    // Later: this may run inside the caller's own notifier or timer.
    caller->deleteLater();
}

void SingleInstance::deliver(const QString &file)
{
    if (!m_open) {
        m_pending << file;
        return;
    }
    // Never inside the socket's own signal: opening may show a box.
    QTimer::singleShot(0, this, [this, file] {
        if (m_open)
            m_open(file);
    });
}

void SingleInstance::serve(std::function<void(const QString &)> open)
{
    m_open = std::move(open);
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &file : pending)
        deliver(file);
    // While the last changes go out, a file opened would only be lost.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &SingleInstance::stopServing, Qt::UniqueConnection);
}

void SingleInstance::stopServing()
{
    m_open = nullptr;
    m_pending.clear();
    while (!m_callers.empty())
        drop(m_callers.begin()->first);
    if (m_listenFd >= 0) {
        delete m_listening;
        m_listening = nullptr;
        ::close(m_listenFd);
        m_listenFd = -1;
        // Gone with the program, so that the next start need not try it.
        ::unlink(m_socketPath.constData());
    }
}
