#include "serial/qtserialbackend.h"

#include "core/line/portnames.h"
#include "serial/portfacts.h"
#include "serial/portmessages.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

QtSerialBackend::QtSerialBackend(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &QtSerialBackend::drain);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
            return;
        case QSerialPort::ResourceError:
        case QSerialPort::WriteError:
        case QSerialPort::ReadError:
        case QSerialPort::UnknownError:
            // A vanished device reports ResourceError again and again until it
            // is closed: close at the first report.
            if (m_port->isOpen())
                failed(error, m_port->errorString());
            return;
        default:
            // Open and configuration errors are answered by open() itself.
            return;
        }
    });
}

QtSerialBackend::~QtSerialBackend() = default;

bool QtSerialBackend::open(int comNumber, qint32 baud, QString *detail)
{
    close();
    m_comNumber = comNumber;
    m_path = DevicePathForCom(comNumber);
    m_port->setPortName(m_path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (detail)
            *detail = DescribeOpenFailure(comNumber, m_path, m_port->error(),
                                          m_port->errorString());
        m_port->clearError();
        return false;
    }
    // A failure to apply the line settings is not reported: the open device
    // is kept, as the splitters may still listen at what the line has.
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->clearError();
    m_baud = baud;
#ifdef Q_OS_UNIX
    m_writable = new QSocketNotifier(m_port->handle(), QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &QtSerialBackend::sendWaiting);
#endif
    drain();
    return true;
}

void QtSerialBackend::close()
{
    finishStartedWrite();
    dropWaiting();
    if (m_writable) {
        // Possibly closed from its own signal: deleted later, unregistered now.
        m_writable->setEnabled(false);
        m_writable->deleteLater();
        m_writable = nullptr;
    }
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

void QtSerialBackend::dropWaiting()
{
    m_waiting.clear();
    m_waitingBytes = 0;
    m_started.clear();
}

bool QtSerialBackend::isOpen() const
{
    return m_port->isOpen();
}

qint64 QtSerialBackend::bytesQueued() const
{
    if (!m_port->isOpen())
        return 0;
    return m_waitingBytes + m_started.size() + m_port->bytesToWrite();
}

qint64 QtSerialBackend::bytesPending() const
{
    if (!m_port->isOpen())
        return 0;
    qint64 pending = bytesQueued();
#if defined(Q_OS_UNIX) && defined(TIOCOUTQ)
    int driver = 0;
    if (::ioctl(int(m_port->handle()), TIOCOUTQ, &driver) == 0 && driver > 0)
        pending += driver;
#endif
    return pending;
}

void QtSerialBackend::write(const QByteArray &bytes)
{
    if (!m_port->isOpen() || bytes.isEmpty())
        return;
#ifdef Q_OS_UNIX
    // Handed on at once when nothing waits: the bytes leave now instead of
    // after the next turn of the event loop, which may first paint a whole
    // window.
    m_waiting.push_back(bytes);
    m_waitingBytes += bytes.size();
    sendWaiting();
#else
    // QSerialPort takes the whole buffer or nothing; never flush() or wait
    // here, a congested line must not stall the user interface.
    if (m_port->write(bytes.constData(), bytes.size()) != bytes.size())
        failed(m_port->error() == QSerialPort::NoError ? QSerialPort::WriteError
                                                       : m_port->error(),
               m_port->errorString());
#endif
}

void QtSerialBackend::sendWaiting()
{
#ifdef Q_OS_UNIX
    int error = 0;
    while (m_port->isOpen()) {
        if (!m_started.isEmpty()) {
            if (!writeStarted(&error))
                break;
            if (!m_started.isEmpty())
                break;
            continue;
        }
        if (m_waiting.empty())
            break;
        // Writable means the driver has room for a write of a frame or a
        // command whole; a full one may still take a part, which would be
        // cut should the line never take the rest.
        pollfd p{int(m_port->handle()), POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLOUT) == 0)
            break;
        m_started = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingBytes -= m_started.size();
    }
    if (error != 0) {
        failed(QSerialPort::WriteError, qt_error_string(error));
        return;
    }
    if (m_writable)
        m_writable->setEnabled(!m_started.isEmpty() || !m_waiting.empty());
#endif
}

bool QtSerialBackend::writeStarted(int *error)
{
#ifdef Q_OS_UNIX
    ssize_t taken;
    do
        taken = ::write(int(m_port->handle()), m_started.constData(), size_t(m_started.size()));
    while (taken < 0 && errno == EINTR);
    if (taken > 0) {
        m_started.remove(0, taken);
        return true;
    }
    if (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        *error = errno;
        return false;
    }
#else
    Q_UNUSED(error);
#endif
    return true;
}

void QtSerialBackend::finishStartedWrite()
{
#ifdef Q_OS_UNIX
    if (!m_port->isOpen() || m_started.isEmpty())
        return;
    const qint64 lineMs = m_baud > 0 ? m_started.size() * 10'000 / m_baud + 1 : 0;
    QDeadlineTimer deadline(lineMs + FinishGraceMs);
    int error = 0;
    while (!m_started.isEmpty() && !deadline.hasExpired()) {
        pollfd p{int(m_port->handle()), POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            break;
        if (!writeStarted(&error))
            break;
    }
#endif
}

void QtSerialBackend::drain()
{
    if (m_port->isOpen())
        m_discarded += m_port->readAll().size();
}

void QtSerialBackend::failed(int error, const QString &errorString)
{
    LostPort lost;
    lost.comNumber = m_comNumber;
    lost.path = m_path;
    lost.serialPortError = error;
    // Taken now: the descriptor still shows whether the device hung up.
    lost.systemText = DeviceFailureText(errorString);
    lost.hungUp = DescriptorHungUp(m_port->handle());
    close();
    // Tell the link after QSerialPort has returned from its own handler.
    QTimer::singleShot(0, this, [this, lost]() mutable {
        lost.exists = QFileInfo::exists(lost.path);
        reportLost(LostPortText(lost));
    });
}

QString DescribeOpenFailure(int comNumber, const QString &path, int serialPortError,
                            const QString &systemText)
{
    return OpenFailureText(GatherOpenFailure(comNumber, path, serialPortError, systemText));
}
