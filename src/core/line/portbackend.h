#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What the link needs of a serial device: open COMn at a rate, 8-N-1, take
// whole writes without blocking and without losing bytes, and say once when
// the device went away. The real one is QtSerialBackend; tests record.
//
// A network line (NetworkLine) is open from the moment its address is read:
// it connects, and connects again after a failure, by itself, and takes
// writes only while connected. What it was given and could not deliver
// whole goes again, whole, when it is back.
class PortBackend
{
public:
    // What a line that connects by itself tells of its connection.
    enum class Connection {
        Ready, // writes are taken again (connected, or a rate change made)
        Away,  // the connection failed or broke; it is tried again
        Told,  // only the words for the connection changed
    };
    // What becomes of a request for another rate on the open port.
    enum class RateChange {
        Reopen,  // the port is closed and opened again at the rate
        Changed, // the open port runs at the rate now (or soon: see takesWrites)
        Refused, // it cannot: the reason is in *detail
    };

    virtual ~PortBackend() = default;

    // On failure returns false and puts the device and the reason, in words
    // the operator can act on, into *detail.
    virtual bool open(int comNumber, qint32 baud, QString *detail) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One write; the bytes go out complete and in order. A write the device
    // began is finished before the next one begins.
    virtual void write(const QByteArray &bytes) = 0;
    // Before a close: the rest of a write the device took only in part goes
    // out, waiting for a bounded time, so that the line does not end in a
    // cut frame; the writes not begun stay and are dropped by the close.
    virtual void finishStartedWrite() {}
    // Whether written bytes leave at the line's rate, so that the link must
    // pace them. One that records takes everything at once.
    virtual bool isPaced() const { return true; }
    // Bytes written that the program's buffer and the driver still hold,
    // where the device says; 0 when it says nothing.
    virtual qint64 bytesPending() const { return 0; }

    // Whether a write handed over now goes on at once: false while a
    // network line connects or waits to connect again.
    virtual bool takesWrites() const { return isOpen(); }
    // The open port is COMn still, and is asked for another rate.
    virtual RateChange changeRate(int comNumber, qint32 baud, QString *detail)
    {
        Q_UNUSED(comNumber);
        Q_UNUSED(baud);
        Q_UNUSED(detail);
        return RateChange::Reopen;
    }
    // The open line's connection in the operator's words ("Connected to
    // wallserver:4001", "Simulated wall"); empty for a local device.
    virtual QString connectionText() const { return {}; }
    // Open, and its connection is away.
    virtual bool isAway() const { return false; }

    // Called once, after the backend closed itself, when the open device
    // failed for good (unplugged, hung up).
    void setLostHandler(std::function<void(const QString &detail)> handler)
    {
        m_lost = std::move(handler);
    }

    void setConnectionHandler(std::function<void(Connection)> handler)
    {
        m_connection = std::move(handler);
    }

protected:
    void reportLost(const QString &detail)
    {
        if (m_lost)
            m_lost(detail);
    }
    void reportConnection(Connection what)
    {
        if (m_connection)
            m_connection(what);
    }

private:
    std::function<void(const QString &)> m_lost;
    std::function<void(Connection)> m_connection;
};
