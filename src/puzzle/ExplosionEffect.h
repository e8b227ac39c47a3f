#pragma once

#include "puzzle/ProgressEffect.h"

#include <functional>

namespace chainly {

// The celebration over the board when a new best block is made: golden rays and a ring that sweep
// out from the centre. Plays its "Explosion" clip and reports the end; stays shown (drawing nothing)
// until hidden, as the milestone flow hides it when its popup closes.
class ExplosionEffect : public ProgressEffect {
public:
    ExplosionEffect(TweenManager& tweens, std::string name = {});

    // Plays the named clip ("Explosion"); `onEnd` runs when it has finished.
    void Play(const std::string& clip, std::function<void()> onEnd);

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float DURATION { 1.0f };
};

}
