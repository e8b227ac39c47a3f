#pragma once

#include "engine/Color.h"
#include "engine/TweenRef.h"
#include "engine/Vec2.h"

#include <memory>
#include <vector>

namespace chainly {

class View;

// Makes and runs tweens. A new tween plays from the next Update; tweens added to a sequence are driven by
// the sequence instead. Update advances game-time tweens by the scaled frame time and unscaled ones by the
// real frame time. The default ease is OutQuad (Linear for punches and sequences).
class TweenManager {
public:
    // The view's anchored position.
    TweenRef Move(View& view, Vec2 to, float duration);
    TweenRef MoveX(View& view, float to, float duration);
    TweenRef MoveY(View& view, float to, float duration);
    TweenRef Scale(View& view, Vec2 to, float duration);
    TweenRef Scale(View& view, float to, float duration) { return Scale(view, Vec2 { to, to }, duration); }
    TweenRef Rotate(View& view, float toDegrees, float duration);
    // The view's own colour alpha (a label or a tile).
    TweenRef Fade(View& view, float toAlpha, float duration);
    // The alpha of the view's whole subtree.
    TweenRef FadeGroup(View& view, float toAlpha, float duration);
    // The view's colour, alpha included.
    TweenRef ColorTo(View& view, Color to, float duration);
    // Kicks scale / position / rotation by `punch` and springs back to the start: `vibrato` oscillations,
    // `elasticity` 0..1 how far each swing goes past the start (1 = as far as forward).
    TweenRef PunchScale(View& view, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    TweenRef PunchPosition(View& view, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    TweenRef PunchRotation(View& view, float punchDegrees, float duration, int vibrato = 10, float elasticity = 1.0f);
    TweenRef Value(float from, float to, float duration, std::function<void(float)> setter);
    SequenceRef NewSequence();
    // Registers a tween of your own kind.
    TweenRef Play(std::shared_ptr<Tween> tween);

    void Update(float deltaTime, float realDeltaTime);

    // Completes (or kills) every running tween whose target is `view`; returns how many.
    int CompleteTarget(const View& view);
    int KillTarget(const View& view, bool complete = false);
    bool IsTweening(const View& view) const;
    void KillAll();
    std::size_t ActiveCount() const;

    // The punch shape: offset at linear progress t, 0 at both ends.
    static float PunchOffset(float t, int vibrato, float elasticity);

private:
    std::vector<std::shared_ptr<Tween>> m_tweens;
};

}
