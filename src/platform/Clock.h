#pragma once

#include "platform/Seam.h"

#include <cstdint>

namespace chainly {

// Wall time for stored time stamps, steady time for frame pacing.
class Clock : public Seam<Clock> {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC, fraction dropped.
    virtual std::int64_t UnixSeconds() const = 0;
    // Monotonic seconds from an arbitrary origin.
    virtual double SteadySeconds() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t UnixSeconds() const override;
    double SteadySeconds() const override;
};

// Time that only moves when a test or a replay moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t unixSeconds = 1767225600)
        : m_unix(unixSeconds)
    {
    }
    std::int64_t UnixSeconds() const override { return m_unix + static_cast<std::int64_t>(m_steady); }
    double SteadySeconds() const override { return m_steady; }
    void Advance(double seconds) { m_steady += seconds; }
    void SetUnixSeconds(std::int64_t unixSeconds)
    {
        m_unix = unixSeconds - static_cast<std::int64_t>(m_steady);
    }

private:
    std::int64_t m_unix { 0 };
    double m_steady { 0.0 };
};

}
