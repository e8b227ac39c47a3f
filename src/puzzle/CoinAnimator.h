#pragma once

#include "puzzle/ProgressEffect.h"

#include <functional>
#include <string>

namespace chainly {

// The coin animations of the game panel: coins pop up at the view and fly to the coin counter.
// Clips: "Coin1" (one coin, a combo reward), "Show2" (two, the coin toast), "Coin5" (five).
class CoinAnimator : public ProgressEffect {
public:
    CoinAnimator(TweenManager& tweens, std::string name = {});

    // Where the coins fly to, in this view's parent space.
    void SetTarget(Vec2 target) { Assign(m_target, target); }
    void Play(const std::string& clip, std::function<void()> onEnd);

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float DURATION { 0.7f };
    // Draws one coin of `radius` at `centre`.
    static void PaintCoin(Painter& painter, Vec2 centre, float radius, float alpha);

private:
    Vec2 m_target;
    int m_coins { 1 };
};

}
