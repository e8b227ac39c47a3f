#include "rewards/SecondCountdown.h"

#include "engine/Scope.h"
#include "engine/Stage.h"

namespace chainly {

bool SecondCountdown::Advance(float deltaSeconds)
{
    m_accumulator += deltaSeconds;
    if (m_accumulator < 1.0f)
        return false;
    m_accumulator = 0.0f;
    --m_remain;
    return true;
}

void SecondCountdown::Reset(std::int64_t remainSeconds)
{
    m_remain = remainSeconds;
    m_accumulator = 0.0f;
}

void SecondCountdown::Start(Scope& scope, std::int64_t remainSeconds, std::function<void(std::int64_t)> onTick,
    std::function<void()> onEnd)
{
    Stop();
    Reset(remainSeconds);
    Stage& stage = scope.GetStage();
    m_hook = scope.AddFrameHook(FramePhase::AfterClock, [this, &stage, onTick = std::move(onTick), onEnd = std::move(onEnd)] {
        if (m_remain > 0 && Advance(stage.Clock().DeltaTime()) && onTick)
            onTick(m_remain);
        if (m_remain > 0) {
            // Between seconds nothing moves: the next frame that matters is the one that completes this one.
            const float scale = stage.Clock().TimeScale();
            if (scale > 0.0f)
                stage.RequestFrameWithin((1.0 - m_accumulator) / scale);
            return;
        }
        // The end may start a new countdown on this object: stop first, then tell.
        Stop();
        if (onEnd)
            onEnd();
    });
}

}
