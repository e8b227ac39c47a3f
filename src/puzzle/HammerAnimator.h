#pragma once

#include "engine/TweenRef.h"
#include "engine/View.h"

#include <functional>
#include <string>

namespace chainly {

class Animator;
class TweenManager;

// The hammer over a struck block, with its Animator's "Attack" clip: it fades in raised, swings down onto
// the block, bounces off with a flash ring and sparks, and fades out. Stands at the block's centre.
class HammerAnimator : public View {
public:
    HammerAnimator(TweenManager& tweens, std::string name = {});

    // Plays the named clip ("Attack"); `onEnd` runs when it has finished. The hammer stays shown
    // (drawing nothing) until hidden.
    void Play(const std::string& clip, std::function<void()> onEnd);
    bool IsPlaying() const;

    // The moment the head meets the block (the board shakes it).
    std::function<void()> onStrike;

    void Paint(Painter& painter, float alpha) const override;

    // Degrees of the raised hammer, clockwise from the strike pose.
    static constexpr float RAISED_DEGREES { 65.0f };
    static constexpr float ATTACK_SECONDS { 0.83f };

private:
    void PaintHammer(Painter& painter, float alpha) const;
    void PaintImpact(Painter& painter, float alpha) const;
    void BuildAttack(TweenManager& tweens, SequenceRef& timeline);

    Animator* m_animator { nullptr };
    std::function<void()> m_onEnd;
    float m_angle { -RAISED_DEGREES };
    float m_opacity { 0.0f };
    float m_impact { 1.0f }; // 0..1 while the flash spreads, 1 at rest
};

}
