#pragma once

#include <atomic>

namespace chainly {

// Asks a long render to stop between its steps; a default one never asks. Our own, as the browser
// toolchain's library has no std::stop_token.
class StopFlag {
public:
    StopFlag() = default;
    explicit StopFlag(const std::atomic<bool>& flag)
        : m_flag(&flag)
    {
    }
    bool Requested() const { return m_flag && m_flag->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* m_flag { nullptr };
};

}
