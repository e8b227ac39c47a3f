#pragma once

#include <functional>
#include <string_view>

namespace chainly {

// Easing curves: f(0) = 0 and f(1) = 1 for all; back and elastic overshoot in between.
// Back uses the usual overshoot 1.70158, elastic a period of 0.3 (0.45 for in-out) and amplitude 1.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

// A custom curve (a keyframed curve from the layout): eased progress from linear progress in [0, 1].
using EaseFunction = std::function<float(float)>;

float ApplyEase(Ease ease, float t);
std::string_view EaseName(Ease ease);

}
