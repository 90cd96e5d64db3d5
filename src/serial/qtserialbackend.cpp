#include "serial/qtserialbackend.h"

#include "core/line/portnames.h"
#include "serial/portfacts.h"
#include "serial/portmessages.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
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
                failed(error);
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
    drain();
    return true;
}

void QtSerialBackend::close()
{
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool QtSerialBackend::isOpen() const
{
    return m_port->isOpen();
}

qint64 QtSerialBackend::bytesQueued() const
{
    return m_port->isOpen() ? m_port->bytesToWrite() : 0;
}

qint64 QtSerialBackend::bytesPending() const
{
    if (!m_port->isOpen())
        return 0;
    qint64 pending = m_port->bytesToWrite();
#if defined(Q_OS_UNIX) && defined(TIOCOUTQ)
    int driver = 0;
    if (::ioctl(int(m_port->handle()), TIOCOUTQ, &driver) == 0 && driver > 0)
        pending += driver;
#endif
    return pending;
}

void QtSerialBackend::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return;
    QByteArrayView rest(bytes);
#ifdef Q_OS_UNIX
    // With nothing in QSerialPort's buffer, what the system takes now goes
    // straight to the device (opened non-blocking): the bytes leave at once
    // instead of after the next turn of the event loop, which may first
    // paint a whole window. The rest, if any, waits in QSerialPort in order.
    if (m_port->bytesToWrite() == 0) {
        ssize_t taken;
        do
            taken = ::write(int(m_port->handle()), rest.data(), size_t(rest.size()));
        while (taken < 0 && errno == EINTR);
        // A failure other than a full line is QSerialPort's to find and report.
        if (taken > 0)
            rest = rest.sliced(taken);
        if (rest.isEmpty())
            return;
    }
#endif
    // QSerialPort takes the whole buffer or nothing; never flush() or wait
    // here, a congested line must not stall the user interface.
    if (m_port->write(rest.data(), rest.size()) != rest.size())
        failed(m_port->error() == QSerialPort::NoError ? QSerialPort::WriteError
                                                       : m_port->error());
}

void QtSerialBackend::drain()
{
    if (m_port->isOpen())
        m_discarded += m_port->readAll().size();
}

void QtSerialBackend::failed(int error)
{
    LostPort lost;
    lost.comNumber = m_comNumber;
    lost.path = m_path;
    lost.serialPortError = error;
    // Taken now: errorString() was set with this error, and the descriptor
    // still shows whether the device hung up.
    lost.systemText = DeviceFailureText(m_port->errorString());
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
