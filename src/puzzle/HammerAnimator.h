#pragma once

#include "engine/View.h"

#include <functional>
#include <string>

namespace chainly {

class TweenManager;

// The hammer over a struck block: it fades in raised, swings down onto the block, bounces off with a
// flash ring and sparks, and fades out. Stands at the block's centre; draws nothing while hidden.
class HammerAnimator : public View {
public:
    HammerAnimator(TweenManager& tweens, std::string name = {});

    // Plays the named clip ("Attack"); `onEnd` runs when it has finished. The hammer stays shown
    // (drawing nothing) until hidden.
    void Play(const std::string& clip, std::function<void()> onEnd);
    bool IsPlaying() const { return m_playing; }

    // The moment the head meets the block (the board shakes it).
    std::function<void()> onStrike;

    void Paint(Painter& painter, float alpha) const override;

    // Degrees of the raised hammer, clockwise from the strike pose.
    static constexpr float RAISED_DEGREES { 65.0f };

private:
    void PaintHammer(Painter& painter, float alpha) const;
    void PaintImpact(Painter& painter, float alpha) const;

    TweenManager& m_tweens;
    float m_angle { -RAISED_DEGREES };
    float m_opacity { 0.0f };
    float m_impact { 1.0f }; // 0..1 while the flash spreads, 1 at rest
    bool m_playing { false };
};

}
