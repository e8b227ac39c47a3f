/*
 * Draws a one-second burst from a single progress value. Play hands the run and its end callback
 * to the base class, and Paint keeps no state of its own: it derives the rings, the rays and the
 * fading from m_progress in each call.
 */
#include "puzzle/ExplosionEffect.h"

#include "engine/Painter.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/RoundedFrame.h"

#include <cmath>

namespace chainly {

ExplosionEffect::ExplosionEffect(TweenManager& tweens, std::string name)
    : ProgressEffect(tweens, std::move(name))
{
    SetSize({ 600.0f, 600.0f });
    SetColor(BlockPalette::GOLD);
    SetVisible(false);
}

void ExplosionEffect::Play(const std::string&, std::function<void()> onEnd)
{
    Run(DURATION, Ease::OutQuad, std::move(onEnd));
}

void ExplosionEffect::Paint(Painter& painter, float alpha) const
{
    if (m_progress >= 1.0f)
        return;
    Color c = GetColor();
    float fade = 1.0f - m_progress;
    c.a *= alpha * fade;

    // Grows from 60 to 300, half the 600-unit view, so the ring ends at the view's edge; at
    // progress 0.5 the radius is 180 and the stroke 9.
    float radius = 60.0f + 240.0f * m_progress;
    RoundedFrame::FillRing(painter, Rect::Centered({ 0, 0 }, { radius * 2, radius * 2 }), radius, 14.0f * fade + 2.0f, c);
    float inner = radius * 0.55f;
    RoundedFrame::FillRing(painter, Rect::Centered({ 0, 0 }, { inner * 2, inner * 2 }), inner, 8.0f * fade + 1.0f,
        Color { 1.0f, 1.0f, 1.0f, c.a * 0.8f });

    constexpr int RAYS { 16 };
    for (int i = 0; i < RAYS; ++i) {
        float angle = static_cast<float>(i) * 6.2831853f / RAYS;
        Vec2 dir { std::cos(angle), std::sin(angle) };
        Vec2 side { -dir.y, dir.x };
        float from = radius * 0.35f;
        float to = radius * (i % 2 == 0 ? 0.95f : 0.75f);
        float half = 9.0f * fade + 2.0f;
        const Vec2 ray[3] { dir * from + side * half, dir * from - side * half, dir * to };
        painter.FillPolygon(ray, c);
    }
}

}
