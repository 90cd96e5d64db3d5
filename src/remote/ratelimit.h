#pragma once

#include <QByteArray>
#include <QHash>

#include <functional>

// Requests each client may make: a bucket per client that holds `perSecond`
// requests and fills again at that rate, so that a burst of that size goes
// through and a steady stream above it does not.
class RateLimit
{
public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    explicit RateLimit(int perSecond, Clock clock = {});

    // Takes one request of `client`; false when its bucket is empty.
    bool take(const QByteArray &client);

private:
    struct Bucket
    {
        double level = 0;
        qint64 at = 0;
    };
    int m_perSecond;
    Clock m_clock;
    QHash<QByteArray, Bucket> m_buckets;
};
