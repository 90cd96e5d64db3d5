#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What the link needs of a serial device: open COMn at a rate, 8-N-1, take
// whole writes without blocking and without losing bytes, and say once when
// the device went away. The real one is QtSerialBackend; tests record.
class PortBackend
{
public:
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

    // Called once, after the backend closed itself, when the open device
    // failed for good (unplugged, hung up).
    void setLostHandler(std::function<void(const QString &detail)> handler)
    {
        m_lost = std::move(handler);
    }

protected:
    void reportLost(const QString &detail)
    {
        if (m_lost)
            m_lost(detail);
    }

private:
    std::function<void(const QString &)> m_lost;
};
