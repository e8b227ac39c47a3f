#pragma once

#include <memory>

namespace chainly {

// The caller's grip on a delayed call or a frame hook: cancel it, or ask whether it is still to come.
// Copies share the call; dropping every handle does not cancel it.
class CallHandle {
public:
    struct State {
        bool cancelled { false };
        bool done { false };
    };

    CallHandle() = default;
    explicit CallHandle(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    void Cancel()
    {
        if (m_state)
            m_state->cancelled = true;
    }
    // Scheduled, not yet run (or a repeating call or hook not yet cancelled).
    bool IsPending() const { return m_state && !m_state->cancelled && !m_state->done; }

private:
    std::shared_ptr<State> m_state;
};

}
