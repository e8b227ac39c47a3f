#pragma once

#include "engine/CallHandle.h"

#include <cstdint>
#include <functional>

namespace chainly {

class Scope;

// A countdown that moves once per whole second of frame time: each frame adds its time to an
// accumulator, and when that reaches 1 s it starts again from 0 and one second is taken off. What a
// frame brings beyond the full second is dropped, so the countdown never runs ahead of the real clock.
class SecondCountdown {
public:
    SecondCountdown() = default;
    ~SecondCountdown() { Stop(); }
    SecondCountdown(const SecondCountdown&) = delete;
    SecondCountdown& operator=(const SecondCountdown&) = delete;

    // The rule alone: a frame of `deltaSeconds`; true when it took a second off.
    bool Advance(float deltaSeconds);
    void Reset(std::int64_t remainSeconds);
    std::int64_t Remain() const { return m_remain; }

    // Runs on the scope's frames (replacing a countdown that runs): `onTick` after each second taken
    // off, `onEnd` once the remainder is no longer above 0 (at once for a remainder of 0 or less, on the
    // next frame).
    void Start(Scope& scope, std::int64_t remainSeconds, std::function<void(std::int64_t remain)> onTick, std::function<void()> onEnd);
    void Stop() { m_hook.Cancel(); }
    bool IsRunning() const { return m_hook.IsPending(); }

private:
    std::int64_t m_remain { 0 };
    float m_accumulator { 0.0f };
    CallHandle m_hook;
};

}
