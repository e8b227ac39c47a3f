#pragma once

#include "puzzle/ProgressEffect.h"

namespace chainly {

// The burst where a linked block leaves its cell: a flash ring and a spray of small squares in the
// block's colour that fly out and fade. One per cell; showing it again restarts it.
class BurstEffect : public ProgressEffect {
public:
    BurstEffect(TweenManager& tweens, std::string name = {});

    // Starts the burst with `startColor`.
    void Show(Color startColor);
    void Hide();

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float DURATION { 0.45f };
};

}
