#include "app/singleinstance.h"

#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr char Greeting[] = "panomura 1\n";
constexpr qsizetype GreetingSize = sizeof(Greeting) - 1;
// Longer than any name the system accepts: anything more is no start of ours.
constexpr quint32 MaxNameBytes = 1 << 16;

// Where the lock and the socket live: the user's runtime directory, which no
// cleaner ages out under a show that runs for weeks; else the temporary one.
QString RuntimeDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(runtime);
    if (!runtime.isEmpty() && info.isDir() && info.isWritable())
        return runtime;
    return QDir::tempPath();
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

} // namespace

SingleInstance::SingleInstance(const QString &settingsDirectory, QObject *parent)
    : QObject(parent), m_directory(settingsDirectory),
      m_socketPath(JoinPath(RuntimeDirectory(), InstanceName(settingsDirectory))),
      m_lock(m_socketPath + QStringLiteral(".lock"))
{
    // Held for as long as the program runs, however long that is: only a
    // holder that no longer exists makes the lock stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    stopServing();
}

std::optional<int> SingleInstance::claimOrHandOver(const QString &file,
                                                   std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        // A holder that crashed is found stale here and its lock taken over.
        if (m_lock.tryLock(0)) {
            // A socket whose lock was taken away meanwhile may still have its
            // program behind it; one that nobody answers is left over.
            if (QFileInfo::exists(m_socketPath)
                && handOver(file, std::chrono::milliseconds(deadline.remainingTime()))) {
                m_lock.unlock();
                return 0;
            }
            listen();
            return std::nullopt;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Nothing tells whether another program runs: start, as a
            // program would that had no such check.
            std::fprintf(stderr,
                         "panomura: cannot tell whether another Panomura is running: %s"
                         " cannot be created\n",
                         NativeName(m_lock.fileName()).constData());
            return std::nullopt;
        }
        if (deadline.hasExpired())
            break;
        if (handOver(file, std::chrono::milliseconds(deadline.remainingTime())))
            return 0;
        // Its socket not there yet, or no longer: it is starting or ending.
        if (!deadline.hasExpired())
            QThread::msleep(50);
    }
    std::fprintf(stderr, "panomura: another Panomura is running for %s but does not answer.\n",
                 NativeName(m_directory).constData());
    return 1;
}

bool SingleInstance::handOver(const QString &file, std::chrono::milliseconds patience) const
{
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < GreetingSize) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    if (socket.read(GreetingSize) != QByteArray(Greeting, GreetingSize))
        return false;
    // Greeted, the program is alive and reads what follows: from here on the
    // file is handed over.
    const QByteArray name = NativeName(file);
    char length[4];
    qToBigEndian(quint32(name.size()), length);
    socket.write(length, sizeof length);
    socket.write(name);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    // Left behind by a holder that did not end cleanly; the lock says that
    // nobody listens on it any more.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!m_server->listen(m_socketPath)) {
        std::fprintf(stderr, "panomura: a later start cannot reach this one: %s\n",
                     qPrintable(m_server->errorString()));
    }
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        // A start that never says what it wants is not waited for.
        QTimer::singleShot(std::chrono::seconds(10), socket, &QLocalSocket::abort);
        socket->write(Greeting, GreetingSize);
    }
}

void SingleInstance::receive(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(socket->peek(4).constData());
    if (length > MaxNameBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4 + qint64(length))
        return;
    socket->skip(4);
    const QByteArray name = socket->read(length);
    socket->disconnectFromServer();
    deliver(NameFromNative(name));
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
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}
