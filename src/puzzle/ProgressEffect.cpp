/*
 * Drives one progress value by a tween, killing the earlier one first so that two runs never write
 * the value at once.
 */
#include "puzzle/ProgressEffect.h"

#include "engine/TweenManager.h"

namespace chainly {

void ProgressEffect::Run(float seconds, Ease ease, std::function<void()> onEnd)
{
    m_tweens.KillTarget(*this);
    m_progress = 0.0f;
    MarkChanged();
    m_tweens.Value(0.0f, 1.0f, seconds, [this](float v) { m_progress = v; })
        .SetTarget(*this)
        .SetEase(ease)
        .OnComplete([onEnd = std::move(onEnd)] {
            if (onEnd)
                onEnd();
        });
}

void ProgressEffect::Stop()
{
    m_tweens.KillTarget(*this);
    // Resting at 1 makes IsPlaying false.
    m_progress = 1.0f;
    MarkChanged();
}

}
