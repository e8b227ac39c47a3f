/*
 * Plays one burst: Show sets the colour and starts a run, Paint draws the frame for the current
 * m_progress, and the view is hidden when the run ends or Hide stops it.
 */
#include "puzzle/BurstEffect.h"

#include "engine/Painter.h"
#include "puzzle/RoundedFrame.h"

#include <cmath>

namespace chainly {

BurstEffect::BurstEffect(TweenManager& tweens, std::string name)
    : ProgressEffect(tweens, std::move(name))
{
    SetSize({ 128.0f, 128.0f });
    SetVisible(false);
}

void BurstEffect::Show(Color startColor)
{
    SetColor(startColor);
    SetVisible(true);
    Run(DURATION, Ease::OutCubic, [this] { SetVisible(false); });
}

void BurstEffect::Hide()
{
    Stop();
    SetVisible(false);
}

void BurstEffect::Paint(Painter& painter, float alpha) const
{
    if (m_progress >= 1.0f)
        return;
    Color c = GetColor();
    float fade = 1.0f - m_progress;
    c.a *= alpha * fade;

    // The radius grows from 40 to 90 while the width falls from 7 to 1; c.a already holds the
    // fade.
    float ring = 40.0f + 50.0f * m_progress;
    RoundedFrame::FillRing(painter, Rect::Centered({ 0, 0 }, { ring * 2, ring * 2 }), ring, 6.0f * fade + 1.0f,
        Color { 1.0f, 1.0f, 1.0f, 0.7f * c.a });

    constexpr int PIECES { 10 };
    for (int i = 0; i < PIECES; ++i) {
        // The i % 3 and i % 4 terms break up the even spacing without random numbers: piece 1 sits
        // at 45 degrees instead of 36 and starts 40 from the centre.
        float angle = (static_cast<float>(i) + 0.25f * static_cast<float>(i % 3)) * 6.2831853f / PIECES;
        float distance = (30.0f + 10.0f * static_cast<float>(i % 4)) + 70.0f * m_progress;
        float size = 18.0f * fade + 4.0f;
        Vec2 at { std::cos(angle) * distance, std::sin(angle) * distance };
        painter.FillRoundedRect(Rect::Centered(at, { size, size }), size * 0.3f, c);
    }
}

}
