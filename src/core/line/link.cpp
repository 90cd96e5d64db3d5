#include "core/line/link.h"

#include "core/line/portbackend.h"
#include "core/common/messageboxes.h"

Link::Link(PortBackend &backend, MessageBoxes &boxes, QObject *parent)
    : QObject(parent), m_backend(backend), m_boxes(boxes)
{
    m_backend.setLostHandler([this](const QString &detail) {
        const int lost = m_openPort;
        m_openPort = 0;
        m_boxes.error(QStringLiteral("Connection lost on %1").arg(deviceName(lost)),
                      detail + QStringLiteral("\nNothing is sent until a port is opened"
                                              " again on the SetUp page."));
        emit portLost(lost);
    });
}

QString Link::deviceName(int n)
{
    // One character after "COM", as the port names allow one digit.
    return QStringLiteral("COM") + QChar(char16_t(48 + n));
}

void Link::OpenSplitterPort(int n)
{
    open(9600, n);
}

void Link::OpenPortAtBaud(const QString &rate, int n)
{
    bool ok = false;
    const qint32 baud = rate.toInt(&ok);
    open(ok ? baud : 0, n);
}

void Link::open(qint32 baud, int n)
{
    if (m_backend.isOpen())
        m_backend.close();
    m_openPort = 0;
    if (n == 0) {
        CurrentPort = 0;
        return;
    }
    QString detail;
    if (n < 1 || n > 9 || baud <= 0) {
        detail = QStringLiteral("There is no such port or rate.");
    } else if (m_backend.open(n, baud, &detail)) {
        CurrentPort = quint8(n);
        m_openPort = n;
        m_baud = baud;
        emit portOpened(n);
        return;
    }
    // CurrentPort keeps the last good port, although nothing is open now.
    m_boxes.error(QStringLiteral("Error Opening ") + deviceName(n), detail);
}

void Link::SendText(const QByteArray &text)
{
    if (m_backend.isOpen() && !text.isEmpty())
        m_backend.write(text);
}

void Link::SendFrame(const QByteArray &frame)
{
    if (SerialEnabled)
        SendText(frame);
}

void Link::Close()
{
    if (m_backend.isOpen())
        m_backend.close();
    m_openPort = 0;
}

bool Link::isOpen() const
{
    return m_backend.isOpen();
}
