#pragma once

#include "core/line/portbackend.h"

#include <QByteArray>
#include <QObject>

#include <deque>

class QSerialPort;
class QSocketNotifier;

// The system's serial device through QSerialPort. Writes wait here, whole,
// and go to the device as it has room, so nothing blocks the
// user-interface thread and no byte is dropped; whatever arrives is read
// and thrown away.
//
// The device gets a write only while it says it has room (writable), which
// takes a write of a frame or a command whole. Should it take part of one
// all the same, the rest goes before any other write is begun, and a close
// waits a little for it: the far end never holds a cut write followed by
// another one, nor a cut write the program could still have finished.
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
    void finishStartedWrite() override;

    // The device path COMn was mapped to at the last open.
    QString devicePath() const { return m_path; }
    qint64 bytesDiscarded() const { return m_discarded; }
    // Bytes written that wait here, which the device has not taken.
    qint64 bytesQueued() const;
    // Those and what the driver says it still holds (TIOCOUTQ); a
    // pseudo-terminal always says nothing.
    qint64 bytesPending() const override;

    // How long a close waits for the rest of a write the device took in
    // part, beyond the rest's line time.
    static constexpr int FinishGraceMs = 500;

private:
    void drain();
    // Hands the device whole writes while it has room.
    void sendWaiting();
    // Writes what the device takes of the started write; false on a failure
    // other than a full device, with the system's error in *error.
    bool writeStarted(int *error);
    // `error` is QSerialPort's at the moment the failure was reported, and
    // `errorString` its words for it.
    void failed(int error, const QString &errorString);
    void dropWaiting();

    QSerialPort *m_port;
    QSocketNotifier *m_writable = nullptr;
    // Whole writes not begun, in order.
    std::deque<QByteArray> m_waiting;
    qint64 m_waitingBytes = 0;
    // What the device has not taken yet of the one write begun.
    QByteArray m_started;
    int m_comNumber = 0;
    qint32 m_baud = 0;
    QString m_path;
    qint64 m_discarded = 0;
};

// Why opening COMn's device failed, in the operator's words: the port and
// its device, what stands in the way (another program, permissions, a
// missing device) and what to do about it.
QString DescribeOpenFailure(int comNumber, const QString &path, int serialPortError,
                            const QString &systemText);
