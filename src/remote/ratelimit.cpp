/*
 * Keeps a token bucket for each client and tops it up only when a request comes in, from the
 * milliseconds passed since, so no timer has to run.
 */
#include "remote/ratelimit.h"

#include <QElapsedTimer>

#include <algorithm>

RateLimit::RateLimit(int perSecond, Clock clock)
    : m_perSecond(std::max(1, perSecond)), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

bool RateLimit::take(const QByteArray &client)
{
    const qint64 now = m_clock();
    // Full buckets say nothing: dropped, so that many clients over a long
    // run do not make the table grow.
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double level = it->level + double(now - it->at) * m_perSecond / 1000.0;
        if (level >= m_perSecond && it.key() != client)
            it = m_buckets.erase(it);
        else
            ++it;
    }
    auto it = m_buckets.find(client);
    if (it == m_buckets.end())
        it = m_buckets.insert(client, Bucket{double(m_perSecond), now});
    // With 5 per second, a bucket at 0.2 holds 1.7 after 300 ms: the request passes and leaves
    // 0.7.
    it->level
        = std::min<double>(m_perSecond, it->level + double(now - it->at) * m_perSecond / 1000.0);
    // Moved on a refusal too, since the level already counts that time.
    it->at = now;
    if (it->level < 1.0)
        return false;
    it->level -= 1.0;
    return true;
}
