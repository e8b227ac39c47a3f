#pragma once

#include "engine/CallHandle.h"
#include "engine/ViewRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chainly {

// Game time runs at the time scale (0 pauses it); real time ignores it.
enum class TimeKind { Game, Real };

// The frame clock: game and real time, and calls delayed in either.
//
// A call runs in the first Step after it was scheduled whose time reaches its due time, so a call made
// from inside a call never runs in the same step (a zero delay means "next frame"). Calls due in the same
// step run in order of their due time, ties in the order they were made. A repeating call runs at most
// once per step; runs missed in a long step are dropped, not caught up.
class FrameClock {
public:
    // Advances both times by one frame of `realSeconds` and runs what fell due.
    void Step(double realSeconds);

    double Time() const { return m_time; }
    double RealTime() const { return m_realTime; }
    float DeltaTime() const { return m_deltaTime; }
    float RealDeltaTime() const { return m_realDeltaTime; }
    std::uint64_t FrameCount() const { return m_frameCount; }

    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0f : scale; }

    CallHandle CallLater(double delaySeconds, std::function<void()> action, TimeKind kind = TimeKind::Game);
    // The same, dropped quietly if `owner` is destroyed first (a popup's own timers).
    CallHandle CallLater(double delaySeconds, std::function<void()> action, TimeKind kind, ViewRef owner);
    // Runs `action` every `intervalSeconds` (the first time one interval from now) until cancelled.
    CallHandle CallRepeating(double intervalSeconds, std::function<void()> action, TimeKind kind = TimeKind::Game);

    std::size_t PendingCount() const;
    // Real seconds from now until the earliest pending call falls due (0 when one is due already);
    // nothing when no call is pending, or only game-time calls while the game is paused.
    std::optional<double> SecondsToNextDue() const;
    void CancelAll();

private:
    struct Entry {
        double due { 0.0 };
        double interval { 0.0 }; // 0: once
        std::uint64_t order { 0 };
        TimeKind kind { TimeKind::Game };
        std::function<void()> action;
        std::shared_ptr<CallHandle::State> state;
        ViewRef owner;
        bool owned { false };
    };
    CallHandle Schedule(double delay, double interval, std::function<void()> action, TimeKind kind);
    CallHandle Schedule(double delay, double interval, std::function<void()> action, TimeKind kind, ViewRef owner, bool owned);
    double Now(TimeKind kind) const { return kind == TimeKind::Game ? m_time : m_realTime; }

    double m_time { 0.0 };
    double m_realTime { 0.0 };
    float m_deltaTime { 0.0f };
    float m_realDeltaTime { 0.0f };
    float m_timeScale { 1.0f };
    std::uint64_t m_frameCount { 0 };
    std::uint64_t m_nextOrder { 0 };
    std::vector<Entry> m_entries;
};

}
