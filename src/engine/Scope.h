#pragma once

#include "engine/CallHandle.h"
#include "engine/FramePhase.h"
#include "engine/FrameClock.h"
#include "engine/Signal.h"
#include "engine/TweenRef.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace chainly {

class Stage;

// An owner's lifetime for everything that calls back later: delayed calls, tweens and sequences, frame
// hooks, signal connections, and foreign callbacks (network answers) through Wrap. Closing the scope, by
// Close or by destruction, cancels them all, so no callback outlives the screen that made it.
//
// Tweens are killed without any of their callbacks running (nor those of the tweens inside a sequence):
// those belong to the owner that is going away. Closing twice is harmless, and a callback of the scope may close it while running.
class Scope {
public:
    explicit Scope(Stage& stage);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    CallHandle CallLater(double delaySeconds, std::function<void()> action, TimeKind kind = TimeKind::Game);
    CallHandle CallRepeating(double intervalSeconds, std::function<void()> action, TimeKind kind = TimeKind::Game);
    CallHandle AddFrameHook(FramePhase phase, std::function<void()> hook);

    // Takes a tween or sequence made on the stage's TweenManager into the scope.
    TweenRef Own(TweenRef tween);
    SequenceRef Own(SequenceRef sequence);

    template <class... Args>
    Connection Connect(Signal<Args...>& signal, std::type_identity_t<std::function<void(Args...)>> listener)
    {
        return Own(signal.Connect(std::move(listener)));
    }
    Connection Own(Connection connection);

    // A callable that runs `fn` while the scope is open and does nothing once it has closed (a network
    // answer arriving after its screen is gone). Safe to call after the scope itself is destroyed.
    template <class F>
    auto Wrap(F fn) const
    {
        return [open = std::weak_ptr<const bool>(m_open), fn = std::move(fn)](auto&&... args) mutable {
            if (open.lock())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    void Close();
    bool IsClosed() const { return m_open == nullptr; }

    Stage& GetStage() const { return m_stage; }

    // Calls, hooks, tweens and connections still to come (for tests and leak checks).
    std::size_t PendingCount() const;

private:
    CallHandle Keep(CallHandle handle);
    void Prune();

    Stage& m_stage;
    std::shared_ptr<const bool> m_open { std::make_shared<const bool>(true) };
    std::vector<CallHandle> m_calls;
    std::vector<TweenRef> m_tweens;
    std::vector<ScopedConnection> m_connections;
    static constexpr std::size_t MIN_SWEEP { 32 };
    std::size_t m_sweepAt { MIN_SWEEP };
};

}
