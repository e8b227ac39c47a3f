#include "puzzle/HammerAnimator.h"

#include "engine/Animator.h"
#include "engine/Painter.h"
#include "engine/TweenManager.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/RoundedFrame.h"

#include <cmath>
#include <utility>

namespace chainly {

namespace {

    constexpr float DEG { 3.14159265f / 180.0f };
    // The grip, up and to the right of the block; the handle reaches left to the head, whose lower
    // face lands on the block's top edge in the strike pose.
    constexpr Vec2 GRIP { 156.0f, 112.0f };
    constexpr float HANDLE_LENGTH { 156.0f };
    constexpr Vec2 HEAD_SIZE { 70.0f, 108.0f };
    constexpr Vec2 IMPACT_AT { 0.0f, 58.0f };

    const Color WOOD { Color::Hex(0xC07F45) };
    const Color WOOD_DARK { Color::Hex(0x7A4A26) };
    const Color STEEL { Color::Hex(0xA9B4D0) };
    const Color STEEL_LIGHT { Color::Hex(0xE4E9F7) };
    const Color STEEL_DARK { Color::Hex(0x5D6784) };

    Vec2 Rotate(Vec2 p, float degrees)
    {
        float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
        return { p.x * c - p.y * s, p.x * s + p.y * c };
    }

    Color Faded(Color c, float alpha)
    {
        c.a *= alpha;
        return c;
    }

}

HammerAnimator::HammerAnimator(TweenManager& tweens, std::string name)
    : View(std::move(name))
{
    SetSize({ 420.0f, 420.0f });
    SetTouchable(false);
    SetVisible(false);
    m_animator = Add<Animator>(tweens);
    m_animator->AddClip("Attack", ATTACK_SECONDS,
        [this](View&, TweenManager& clipTweens, SequenceRef& timeline) { BuildAttack(clipTweens, timeline); });
}

bool HammerAnimator::IsPlaying() const
{
    return m_animator->IsPlaying();
}

void HammerAnimator::Play(const std::string& clip, std::function<void()> onEnd)
{
    m_onEnd = std::move(onEnd);
    if (!m_animator->Play(clip)) {
        // An unknown clip still hands over, so the board is never left waiting.
        if (auto end = std::exchange(m_onEnd, nullptr))
            end();
    }
}

void HammerAnimator::BuildAttack(TweenManager& tweens, SequenceRef& timeline)
{
    m_angle = -RAISED_DEGREES * 0.6f;
    m_opacity = 0.0f;
    m_impact = 1.0f;
    // Wind up while fading in, a short hold, then an accelerating swing.
    timeline.Append(tweens.Value(0.0f, 1.0f, 0.12f, [this](float v) { m_opacity = v; }))
        .Join(tweens.Value(-RAISED_DEGREES * 0.6f, -RAISED_DEGREES, 0.12f, [this](float v) { m_angle = v; }).SetEase(Ease::OutQuad))
        .AppendInterval(0.06f)
        .Append(tweens.Value(-RAISED_DEGREES, 6.0f, 0.16f, [this](float v) { m_angle = v; }).SetEase(Ease::InCubic))
        .AppendCallback([this] {
            if (onStrike)
                onStrike();
        })
        .Append(tweens.Value(6.0f, 0.0f, 0.08f, [this](float v) { m_angle = v; }).SetEase(Ease::OutQuad))
        .Join(tweens.Value(0.0f, 1.0f, 0.35f, [this](float v) { m_impact = v; }).SetEase(Ease::OutQuad))
        .Append(tweens.Value(1.0f, 0.0f, 0.14f, [this](float v) { m_opacity = v; }))
        // The clip's last event hands over to whoever played it.
        .AppendCallback([this] {
            if (auto end = std::exchange(m_onEnd, nullptr))
                end();
        });
}

void HammerAnimator::Paint(Painter& painter, float alpha) const
{
    PaintImpact(painter, alpha);
    PaintHammer(painter, alpha * m_opacity);
}

void HammerAnimator::PaintHammer(Painter& painter, float alpha) const
{
    if (alpha <= 0.0f)
        return;
    // Every point is given in the strike pose relative to the grip, then turned about the grip.
    auto at = [this](Vec2 p) { return GRIP + Rotate(p, m_angle); };
    auto quad = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
        const Vec2 points[4] { at(a), at(b), at(c), at(d) };
        painter.FillPolygon(points, Faded(color, alpha));
    };
    const float head = -HANDLE_LENGTH;
    // A soft shadow under the whole hammer.
    quad({ 10.0f, -20.0f }, { head - 26.0f, -20.0f }, { head - 26.0f, -6.0f }, { 10.0f, -6.0f }, Color { 0.0f, 0.0f, 0.0f, 0.18f });
    // Handle, darker at the grip.
    quad({ 12.0f, -11.0f }, { head + 24.0f, -9.0f }, { head + 24.0f, 9.0f }, { 12.0f, 11.0f }, WOOD);
    quad({ 16.0f, -13.0f }, { -34.0f, -13.0f }, { -34.0f, 13.0f }, { 16.0f, 13.0f }, WOOD_DARK);
    quad({ head + 24.0f, 3.0f }, { -34.0f, 4.0f }, { -34.0f, 8.0f }, { head + 24.0f, 7.0f }, Faded(Color::White(), 0.25f));
    // Head: a steel block with banded faces and a highlight.
    float hx = HEAD_SIZE.x * 0.5f, hy = HEAD_SIZE.y * 0.5f;
    quad({ head - hx, -hy }, { head + hx, -hy }, { head + hx, hy }, { head - hx, hy }, STEEL);
    quad({ head - hx, -hy }, { head + hx, -hy }, { head + hx, -hy + 15.0f }, { head - hx, -hy + 15.0f }, STEEL_DARK);
    quad({ head - hx, hy - 15.0f }, { head + hx, hy - 15.0f }, { head + hx, hy }, { head - hx, hy }, STEEL_DARK);
    quad({ head - hx + 10.0f, -hy + 20.0f }, { head - hx + 23.0f, -hy + 20.0f }, { head - hx + 23.0f, hy - 20.0f },
        { head - hx + 10.0f, hy - 20.0f }, STEEL_LIGHT);
}

void HammerAnimator::PaintImpact(Painter& painter, float alpha) const
{
    if (m_impact >= 1.0f)
        return;
    float fade = 1.0f - m_impact;
    float radius = 30.0f + 80.0f * m_impact;
    Color gold = Faded(BlockPalette::GOLD, alpha * fade);
    RoundedFrame::FillRing(painter, Rect::Centered(IMPACT_AT, { radius * 2.0f, radius * 2.0f }), radius, 10.0f * fade + 2.0f, gold);
    constexpr int SPARKS { 8 };
    for (int i = 0; i < SPARKS; ++i) {
        // Sparks fly up and sideways from the struck face, none into the block.
        float angle = (12.0f + 156.0f * static_cast<float>(i) / (SPARKS - 1)) * DEG;
        Vec2 dir { std::cos(angle), std::sin(angle) };
        Vec2 side { -dir.y, dir.x };
        float from = radius * 0.8f, to = radius * (i % 2 == 0 ? 1.35f : 1.1f);
        float half = 5.0f * fade + 1.0f;
        const Vec2 spark[3] { IMPACT_AT + dir * from + side * half, IMPACT_AT + dir * from - side * half, IMPACT_AT + dir * to };
        painter.FillPolygon(spark, Faded(Color::White(), alpha * fade));
    }
}

}
