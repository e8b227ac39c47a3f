/*
 * Turns linear progress into eased progress with one closed formula per curve. ApplyEase picks the
 * formula and leans on small helpers for powers, bounces and elastic swings. InOut builds the
 * in-out forms from an in-curve, except for sine, which has its own expression. Progress is
 * expected in [0, 1] and is not clamped in general.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;

float OutBounce(float t)
{
    // Four parabolas joined where they reach 1. As n equals d squared, the first arrives at t =
    // 1/d, about 0.364; the later ones dip to 0.75, 0.9375 and 0.984375 and are back at 1 by 2/d,
    // 2.5/d and 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InElastic(float t, float period)
{
    // The formula leaves a small remainder at t = 0, so both ends are returned exactly.
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    // A quarter-period shift puts the sine at -1 when t reaches 1, so the negated swing ends on 1.
    float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * PI / period));
}

float OutElastic(float t, float period)
{
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * PI / period) + 1.0f;
}

// In-out from an in-curve: first half speeds up, second half mirrors it.
template <class F>
float InOut(float t, F in)
{
    // Both halves run the in-curve over its full range at half height. With a quadratic, t = 0.25
    // gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float Power(float t, int n)
{
    float r = 1.0f;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

}

float ApplyEase(Ease ease, float t)
{
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine: return std::sin(t * PI * 0.5f);
    case Ease::InOutSine: return -0.5f * (std::cos(PI * t) - 1.0f);
    case Ease::InQuad: return Power(t, 2);
    case Ease::OutQuad: return 1.0f - Power(1.0f - t, 2);
    case Ease::InOutQuad: return InOut(t, [](float x) { return Power(x, 2); });
    case Ease::InCubic: return Power(t, 3);
    case Ease::OutCubic: return 1.0f - Power(1.0f - t, 3);
    case Ease::InOutCubic: return InOut(t, [](float x) { return Power(x, 3); });
    case Ease::InQuart: return Power(t, 4);
    case Ease::OutQuart: return 1.0f - Power(1.0f - t, 4);
    case Ease::InOutQuart: return InOut(t, [](float x) { return Power(x, 4); });
    case Ease::InQuint: return Power(t, 5);
    case Ease::OutQuint: return 1.0f - Power(1.0f - t, 5);
    case Ease::InOutQuint: return InOut(t, [](float x) { return Power(x, 5); });
    // Without the test, t = 0 would give 2^-10, about 0.001, and the curve would start with a tiny
    // jump.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return InOut(t, [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); });
    // The max keeps the square root's argument from going negative, and the result from becoming
    // NaN, if t strays past 1.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: return InOut(t, [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); });
    // Negative until t reaches BACK / (BACK + 1), about 0.63; the dip is deepest near t = 0.42, at
    // about -0.1.
    case Ease::InBack: return t * t * ((BACK + 1.0f) * t - BACK);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
    }
    case Ease::InOutBack: {
        // Halving the curve in InOut also halves its overshoot, so a larger constant is used here.
        constexpr float s = BACK * 1.525f;
        return InOut(t, [](float x) { return x * x * ((s + 1.0f) * x - s); });
    }
    case Ease::InElastic: return InElastic(t, 0.3f);
    case Ease::OutElastic: return OutElastic(t, 0.3f);
    case Ease::InOutElastic: return InOut(t, [](float x) { return InElastic(x, 0.45f); });
    // The bounce-out curve turned half a circle: time and value are both reversed.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
    }
    // Reached only for a value outside the enum, which then behaves as linear.
    return t;
}

std::string_view EaseName(Ease ease)
{
    // Indexed by the enum's value, so the order must match the declaration of Ease.
    static constexpr std::string_view names[] = { "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad",
        "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint",
        "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack",
        "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce" };
    int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? names[i] : "?";
}

}
