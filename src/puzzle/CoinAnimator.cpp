/*
 * Animates up to five coins from one shared run. Play picks the count from the clip name and
 * starts the run; Paint works out where each coin is from m_progress, so no state is kept per
 * coin, and PaintCoin draws it.
 */
#include "puzzle/CoinAnimator.h"

#include "engine/Painter.h"
#include "puzzle/BlockPalette.h"

#include <algorithm>
#include <cmath>

namespace chainly {

CoinAnimator::CoinAnimator(TweenManager& tweens, std::string name)
    : ProgressEffect(tweens, std::move(name))
{
    SetSize({ 80.0f, 80.0f });
}

void CoinAnimator::Play(const std::string& clip, std::function<void()> onEnd)
{
    m_coins = clip == "Coin5" ? 5 : clip == "Show2" ? 2 : 1;
    Run(DURATION, Ease::Linear, std::move(onEnd));
}

void CoinAnimator::PaintCoin(Painter& painter, Vec2 centre, float radius, float alpha)
{
    Color rim { 0.80f, 0.55f, 0.10f, alpha };
    Color face { BlockPalette::GOLD.r, BlockPalette::GOLD.g, BlockPalette::GOLD.b, alpha };
    painter.FillRoundedRect(Rect::Centered(centre, { radius * 2, radius * 2 }), radius, rim);
    float inner = radius * 0.78f;
    painter.FillRoundedRect(Rect::Centered(centre, { inner * 2, inner * 2 }), inner, face);
    float mark = radius * 0.34f;
    painter.FillRoundedRect(Rect::Centered(centre, { mark, radius * 0.9f }), mark * 0.5f, rim);
}

void CoinAnimator::Paint(Painter& painter, float alpha) const
{
    if (m_progress >= 1.0f)
        return;
    // The target is in parent space but coins are drawn relative to this view, so its position is
    // taken off.
    Vec2 to = m_target - Position();
    // Coins start 0.08 apart and take 0.68 of the run: the fifth starts at 0.32 and lands at 1.0,
    // so a sixth would be cut off.
    for (int i = 0; i < m_coins; ++i) {
        // Each coin starts a little later and pops up before it flies.
        float t = std::clamp((m_progress - 0.08f * static_cast<float>(i)) / 0.68f, 0.0f, 1.0f);
        if (t <= 0.0f)
            continue;
        float pop = std::min(t / 0.3f, 1.0f);
        float fly = t <= 0.3f ? 0.0f : (t - 0.3f) / 0.7f;
        fly = fly * fly;
        Vec2 start { (static_cast<float>(i) - (m_coins - 1) * 0.5f) * 34.0f, 30.0f * pop };
        Vec2 at = Vec2::Lerp(start, to, fly);
        // The radius grows from 12 to 20 in the pop, then shrinks to 14 at the target.
        float radius = 20.0f * (0.6f + 0.4f * pop) * (1.0f - 0.3f * fly);
        PaintCoin(painter, at, radius, alpha * GetColor().a);
    }
}

}
