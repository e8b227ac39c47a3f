#pragma once

#include "engine/Ease.h"
#include "engine/ViewRef.h"

#include <functional>
#include <limits>

namespace chainly {

class View;

enum class LoopType { Restart, Yoyo };

// A value animation. Time is measured from the tween's creation: first `delay`, then `duration` per loop.
// The start value is read when the delay has passed (so tweens queued on the same view chain smoothly).
//
// A tween with a target view dies quietly (no onComplete) when that view is destroyed. Complete() jumps to
// the end at once; Kill() stops where it is. onKill runs once whenever a tween ends, by either route.
// Tweens are made by TweenManager, which also updates them; inside a Sequence the sequence drives them.
class Tween {
public:
    explicit Tween(float duration);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    void SetEase(Ease ease);
    void SetEase(EaseFunction curve);
    void SetDelay(float seconds) { m_delay = seconds < 0.0f ? 0.0f : seconds; }
    // loops < 0: forever. Inside a sequence, endless loops play once.
    void SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs in real time, unaffected by the time scale (popups that animate while the game is paused).
    void SetUnscaled(bool unscaled) { m_unscaled = unscaled; }
    void SetTarget(const View& target);

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    float Duration() const { return m_duration; }
    float Delay() const { return m_delay; }
    int Loops() const { return m_loops; }
    bool IsUnscaled() const { return m_unscaled; }
    // Delay plus every loop; infinity for endless loops.
    float FullDuration() const;
    float Elapsed() const { return m_elapsed; }
    View* Target() const { return m_target.Get(); }
    bool HasTarget() const { return m_hasTarget; }

    bool IsActive() const { return !m_completed && !m_killed; }
    bool IsComplete() const { return m_completed; }
    bool IsKilled() const { return m_killed; }
    bool IsStarted() const { return m_started; }
    bool IsNested() const { return m_nested; }

    // Sets the end values, runs the callbacks on the way (a sequence's too) and onComplete.
    void Complete();
    // Stops where it is; with `complete`, completes instead.
    void Kill(bool complete = false);
    // Forgets every callback (a sequence's, and those of the tweens in it): for an owner going away.
    virtual void ClearCallbacks();

    // Plays forward to `time` seconds since creation (delay included); never backwards.
    void Goto(float time);
    void Advance(float seconds) { Goto(m_elapsed + seconds); }

protected:
    // Reads the start value; false when there is nothing to animate any more.
    virtual bool Startup() { return true; }
    // Sets the animated value for eased progress `eased` (0 start, 1 end, beyond for overshooting curves).
    virtual void Apply(float eased) { (void)eased; }
    // One cycle's progress: `local` seconds into cycle `cycle`; `finished` on the very end.
    virtual void ApplyCycle(int cycle, float local, bool finished);
    // Back to the start of a cycle for a restarting loop inside a sequence; start values are kept.
    virtual void ResetForLoop();
    virtual void Killed() { }

    float Eased(float progress) const;
    // Ends without onComplete: the target went away.
    void Abandon();

    float m_duration { 0.0f };

private:
    friend class Sequence;
    friend class TweenManager;
    void End(bool completed);

    float m_delay { 0.0f };
    int m_loops { 1 };
    LoopType m_loopType { LoopType::Restart };
    Ease m_ease { Ease::OutQuad };
    EaseFunction m_curve;
    bool m_unscaled { false };
    ViewRef m_target;
    bool m_hasTarget { false };

    float m_elapsed { 0.0f };
    bool m_started { false };
    bool m_completed { false };
    bool m_killed { false };
    bool m_nested { false };
};

}
