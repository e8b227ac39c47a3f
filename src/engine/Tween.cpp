/*
 * Turns elapsed time into eased progress and runs the callbacks of a tween's life. Advance and
 * Complete both lead to Goto, which waits out the delay, starts the tween once, splits the
 * remaining time into a cycle and a position within it, and passes that through ApplyCycle and
 * Eased to Apply. End sets its flag before it runs callbacks. A callback may itself end the tween,
 * so Goto tests IsActive again after each stage.
 */
#include "engine/Tween.h"

#include "engine/View.h"

#include <cmath>

namespace chainly {

namespace {

constexpr float END_TOLERANCE = 1e-5f;

}

Tween::Tween(float duration)
    : m_duration(duration < 0.0f ? 0.0f : duration)
{
}

void Tween::SetEase(Ease ease)
{
    m_ease = ease;
    m_curve = nullptr;
}

void Tween::SetEase(EaseFunction curve)
{
    // The enum ease stays stored, so an empty curve makes Eased fall back to it.
    m_curve = std::move(curve);
}

void Tween::SetLoops(int loops, LoopType type)
{
    m_loops = loops == 0 ? 1 : loops;
    m_loopType = type;
}

void Tween::SetTarget(const View& target)
{
    m_target = target.WeakRef();
    m_hasTarget = true;
}

float Tween::FullDuration() const
{
    if (m_loops < 0)
        return std::numeric_limits<float>::infinity();
    return m_delay + m_duration * static_cast<float>(m_loops);
}

float Tween::Eased(float progress) const
{
    return m_curve ? m_curve(progress) : ApplyEase(m_ease, progress);
}

void Tween::Goto(float time)
{
    if (!IsActive())
        return;
    if (time > m_elapsed)
        m_elapsed = time;
    // Tested before the delay, so a tween that is still waiting also ends once its view is gone.
    if (m_hasTarget && !m_target) {
        Abandon();
        return;
    }
    if (m_elapsed < m_delay)
        return;
    if (!m_started) {
        m_started = true;
        if (!Startup()) {
            Abandon();
            return;
        }
        if (onStart)
            onStart();
        if (!IsActive())
            return;
    }

    float active = m_elapsed - m_delay;
    // The tolerance absorbs float sums of frame times (60 x 1/60 s must finish a 1 s tween).
    bool finished = m_duration <= 0.0f || (m_loops > 0 && active >= m_duration * static_cast<float>(m_loops) - END_TOLERANCE);
    int cycle = 0;
    float local = m_duration;
    if (finished) {
        // Two Yoyo loops finish in cycle 1 with a full `local`, so ApplyCycle flips progress 1 to
        // 0 and the tween ends at its start.
        cycle = m_loops > 0 ? m_loops - 1 : 0;
    } else {
        // With a duration of 0.5, an active time of 1.2 gives cycle 2 and `local` 0.2.
        cycle = static_cast<int>(std::floor(active / m_duration));
        local = active - static_cast<float>(cycle) * m_duration;
    }
    ApplyCycle(cycle, local, finished);
    if (!IsActive())
        return;
    if (onUpdate)
        onUpdate();
    if (finished && IsActive())
        End(true);
}

void Tween::ApplyCycle(int cycle, float local, bool)
{
    float p = m_duration > 0.0f ? local / m_duration : 1.0f;
    if (m_loopType == LoopType::Yoyo && (cycle % 2) == 1)
        p = 1.0f - p;
    Apply(Eased(p));
}

void Tween::ResetForLoop()
{
    m_elapsed = 0.0f;
    m_completed = false;
}

void Tween::Complete()
{
    if (!IsActive())
        return;
    if (m_loops < 0) {
        // Endless: finish the loop in progress.
        float active = m_elapsed > m_delay ? m_elapsed - m_delay : 0.0f;
        int done = m_duration > 0.0f ? static_cast<int>(std::floor(active / m_duration)) : 0;
        // 2.5 s into 1 s loops, `done` is 2 and the count becomes 3. It must be finite here, or
        // FullDuration would send infinity to Goto.
        m_loops = done + 1;
    }
    Goto(FullDuration());
}

void Tween::Kill(bool complete)
{
    if (complete) {
        Complete();
        return;
    }
    if (IsActive())
        End(false);
}

void Tween::ClearCallbacks()
{
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
}

void Tween::Abandon()
{
    if (IsActive())
        End(false);
}

void Tween::End(bool completed)
{
    if (completed)
        m_completed = true;
    else
        m_killed = true;
    if (!completed)
        Killed();
    if (completed && onComplete)
        onComplete();
    if (onKill) {
        // Moved out first, so ending again from inside the callback can't run it twice.
        auto kill = std::move(onKill);
        onKill = nullptr;
        kill();
    }
}

}
