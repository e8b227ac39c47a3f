#pragma once

#include "engine/Ease.h"
#include "engine/View.h"

#include <functional>
#include <string>

namespace chainly {

class TweenManager;

// An effect drawn from one progress value that runs from 0 to 1 and rests at 1 (drawing nothing).
// Starting it again restarts it; the tween targets the view, so it dies with it.
class ProgressEffect : public View {
public:
    float Progress() const { return m_progress; }
    bool IsPlaying() const { return m_progress < 1.0f; }

protected:
    ProgressEffect(TweenManager& tweens, std::string name)
        : View(std::move(name))
        , m_tweens(tweens)
    {
    }
    void Run(float seconds, Ease ease, std::function<void()> onEnd);
    // At rest at once, without the end step.
    void Stop();

    TweenManager& m_tweens;
    float m_progress { 1.0f };
};

}
