#pragma once

#include "core/line/portbackend.h"

#include <QByteArrayList>
#include <QSet>

// A line that keeps every write as one element, so a test sees the exact
// frames and that each frame was one write. Ports listed in `failing` do
// not open.
class RecordingBackend : public PortBackend
{
public:
    QByteArrayList writes;
    QSet<int> failing;
    int openPort = 0;
    qint32 openBaud = 0;
    int opens = 0;
    // A paced recording takes writes at the rate the link allows.
    bool paced = false;
    // What the driver says it still holds.
    qint64 pending = 0;
    // The rate the port had at each write.
    QList<qint32> writeBauds;

    bool open(int comNumber, qint32 baud, QString *detail) override
    {
        ++opens;
        if (failing.contains(comNumber)) {
            if (detail)
                *detail = QStringLiteral("/dev/test%1: No such file or directory.").arg(comNumber);
            return false;
        }
        openPort = comNumber;
        openBaud = baud;
        return true;
    }
    void close() override { openPort = 0; }
    bool isOpen() const override { return openPort != 0; }
    void write(const QByteArray &bytes) override
    {
        writes.append(bytes);
        writeBauds.append(openBaud);
    }
    bool isPaced() const override { return paced; }
    qint64 bytesPending() const override { return pending; }

    QByteArray all() const { return writes.join(); }
    // The device fails: the backend closes itself at once and tells of it
    // later, as the real one does after its port's own handler returned.
    void breakDown() { openPort = 0; }
    void lose(const QString &detail)
    {
        breakDown();
        reportLost(detail);
    }
};
