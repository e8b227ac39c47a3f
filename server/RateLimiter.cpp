/*
 * Refills an address's bucket only when a request comes in, by the time passed since the last one,
 * then pays for the request out of it, with one mutex over the whole table.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace chainly {

bool RateLimiter::Allow(const std::string& address, double now, double cost)
{
    if (!Enabled())
        return true;
    std::lock_guard lock(m_mutex);
    // Forget the addresses that are full again, so the table cannot grow without end.
    if (m_buckets.size() > 100000) {
        // Erasing a full bucket changes no answer, because try_emplace below gives an unseen
        // address the same full one.
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            if (it->second.tokens + (now - it->second.updated) * m_rate >= m_burst)
                it = m_buckets.erase(it);
            else
                ++it;
        }
    }
    auto [it, fresh] = m_buckets.try_emplace(address, Bucket { m_burst, now });
    Bucket& b = it->second;
    // At 2 tokens a second the burst is 20: a bucket left at 1 holds 7 after 3 seconds, and 20
    // after any long pause.
    b.tokens = std::min(m_burst, b.tokens + (now - b.updated) * m_rate);
    b.updated = now;
    if (b.tokens < cost)
        return false;
    b.tokens -= cost;
    return true;
}

}
