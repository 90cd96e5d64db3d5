#pragma once

#include "core/line/portbackend.h"

#include <QObject>

class QSerialPort;

// The system's serial device through QSerialPort. Writes go into its
// unbounded buffer and out as the line takes them, so nothing blocks the
// user-interface thread and no byte is dropped; whatever arrives is read
// and thrown away.
class QtSerialBackend : public QObject, public PortBackend
{
    Q_OBJECT
public:
    explicit QtSerialBackend(QObject *parent = nullptr);
    ~QtSerialBackend() override;

    bool open(int comNumber, qint32 baud, QString *detail) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;

    // The device path COMn was mapped to at the last open.
    QString devicePath() const { return m_path; }
    qint64 bytesDiscarded() const { return m_discarded; }
    qint64 bytesQueued() const;

private:
    void drain();
    void failed(const QString &reason);

    QSerialPort *m_port;
    QString m_path;
    qint64 m_discarded = 0;
};

// Why opening a device failed, in the operator's words: the device, the
// system's reason and, where it helps, what to do about it.
QString DescribeOpenFailure(const QString &path, int serialPortError, const QString &systemText);
