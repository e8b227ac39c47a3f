#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace chainly {

// A token bucket per client address: `rate` requests a second on average, bursts up to ten
// seconds' worth. A phone asks a few times a minute; a script that floods is slowed to the rate.
class RateLimiter {
public:
    explicit RateLimiter(double rate)
        : m_rate(rate)
        , m_burst(rate * 10)
    {
    }
    bool Enabled() const { return m_rate > 0; }
    // now: steady seconds; cost: tokens this request takes. False when the address has too few left.
    bool Allow(const std::string& address, double now, double cost = 1);

private:
    struct Bucket {
        double tokens { 0 };
        double updated { 0 };
    };
    double m_rate { 0 };
    double m_burst { 0 };
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

}
