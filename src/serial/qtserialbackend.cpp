#include "serial/qtserialbackend.h"

#include "core/line/portnames.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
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
                failed(m_port->errorString());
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
    m_path = DevicePathForCom(comNumber);
    m_port->setPortName(m_path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (detail)
            *detail = DescribeOpenFailure(m_path, m_port->error(), m_port->errorString());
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

void QtSerialBackend::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return;
    // QSerialPort takes the whole buffer or nothing; never flush() or wait
    // here, a congested line must not stall the user interface.
    if (m_port->write(bytes) != bytes.size())
        failed(m_port->errorString());
}

void QtSerialBackend::drain()
{
    if (m_port->isOpen())
        m_discarded += m_port->readAll().size();
}

void QtSerialBackend::failed(const QString &reason)
{
    const QString detail = QStringLiteral("%1: %2").arg(m_path, reason);
    close();
    // Tell the link after QSerialPort has returned from its own handler.
    QTimer::singleShot(0, this, [this, detail] { reportLost(detail); });
}

QString DescribeOpenFailure(const QString &path, int serialPortError, const QString &systemText)
{
    QString text = QStringLiteral("%1: %2.").arg(path, systemText);
    switch (serialPortError) {
    case QSerialPort::DeviceNotFoundError:
        text += QStringLiteral(" The device does not exist. Set the environment variable"
                               " PANOMURA_COMn to the device the splitters hang on,"
                               " for example PANOMURA_COM1=/dev/ttyUSB0.");
        break;
    case QSerialPort::PermissionError: {
        QString groupName;
#ifdef Q_OS_UNIX
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            if (const struct group *entry = ::getgrgid(info.st_gid))
                groupName = QString::fromLocal8Bit(entry->gr_name);
        }
#endif
        if (!groupName.isEmpty()) {
            text += QStringLiteral(" The device belongs to the group \"%1\". Add your user to"
                                   " it with: sudo usermod -aG %1 $USER"
                                   " and log in again.").arg(groupName);
        } else {
            text += QStringLiteral(" The device is in use by another program, or your user"
                                   " may not open it.");
        }
        break;
    }
    default:
        break;
    }
    return text;
}
