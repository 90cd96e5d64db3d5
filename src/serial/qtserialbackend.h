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
    // Bytes in QSerialPort's own buffer, which the device has not taken.
    qint64 bytesQueued() const;
    // Those and what the driver says it still holds (TIOCOUTQ); a
    // pseudo-terminal always says nothing.
    qint64 bytesPending() const override;

private:
    void drain();
    // `error` is QSerialPort's at the moment the failure was reported.
    void failed(int error);

    QSerialPort *m_port;
    int m_comNumber = 0;
    QString m_path;
    qint64 m_discarded = 0;
};

// Why opening COMn's device failed, in the operator's words: the port and
// its device, what stands in the way (another program, permissions, a
// missing device) and what to do about it.
QString DescribeOpenFailure(int comNumber, const QString &path, int serialPortError,
                            const QString &systemText);
