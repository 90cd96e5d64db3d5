#pragma once

#include "core/line/portbackend.h"

#include <QByteArrayList>
#include <QSet>

#include <utility>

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
    // As a network line: open at once, taking writes only once connected
    // (connectNow()); writes given while not connected are kept and go
    // at the connection, as it sends them again.
    bool connects = false;
    bool connected = false;
    QByteArrayList kept;
    // What a request for another rate on the open port comes to.
    RateChange rateChange = RateChange::Reopen;
    int rateChanges = 0;
    QString connection;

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
        connected = false;
        kept.clear();
        return true;
    }
    void close() override
    {
        openPort = 0;
        kept.clear();
    }
    bool isOpen() const override { return openPort != 0; }
    void write(const QByteArray &bytes) override
    {
        if (connects && !connected) {
            kept.append(bytes);
            return;
        }
        writes.append(bytes);
        writeBauds.append(openBaud);
    }
    bool isPaced() const override { return paced; }
    qint64 bytesPending() const override { return pending; }
    bool takesWrites() const override { return isOpen() && (!connects || connected); }
    bool isAway() const override { return connects && isOpen() && !connected && away; }
    QString connectionText() const override { return connects ? connection : QString(); }
    RateChange changeRate(int, qint32 baud, QString *detail) override
    {
        ++rateChanges;
        if (rateChange == RateChange::Changed)
            openBaud = baud;
        if (rateChange == RateChange::Refused && detail)
            *detail = QStringLiteral("this line cannot change its rate");
        return rateChange;
    }

    // The network line's connection is made, or breaks.
    void connectNow()
    {
        connected = true;
        away = false;
        for (const QByteArray &bytes : std::exchange(kept, {}))
            write(bytes);
        reportConnection(Connection::Ready);
    }
    void breakConnection()
    {
        connected = false;
        away = true;
        reportConnection(Connection::Away);
    }
    bool away = false;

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
