#pragma once

#include <QIODevice>

// An output device that takes `limit` bytes and then fails: the write that
// crosses the limit gets a short count, every later one -1, as a disk that
// fills up does.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }
    QByteArray taken;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_limit - taken.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(len, room);
        taken.append(data, n);
        return n;
    }

private:
    qint64 m_limit;
};
