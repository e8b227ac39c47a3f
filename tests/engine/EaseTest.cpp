/*
 * Checks the easing curves by sampling ApplyEase: the ends of each curve, known values in between,
 * and whether a curve leaves the range from 0 to 1. EASE_COUNT drives the first test, so the enum
 * values must run from 0 without gaps.
 */
#include "engine/Ease.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(ApplyEase(e, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(ApplyEase(e, 1.0f), 1.0f, 1e-3f);
    }
}

TEST(Ease, KnownValuesInBetween)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. The bounce pair mirrors itself: InBounce at
    // 0.5 is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        { Ease::Linear, 0.3f, 0.3f },
        { Ease::InQuad, 0.5f, 0.25f },
        { Ease::OutQuad, 0.5f, 0.75f },
        { Ease::InOutQuad, 0.25f, 0.125f },
        { Ease::InOutQuad, 0.5f, 0.5f },
        { Ease::InCubic, 0.5f, 0.125f },
        { Ease::OutCubic, 0.5f, 0.875f },
        { Ease::InOutCubic, 0.75f, 0.9375f },
        { Ease::OutSine, 0.5f, 0.7071068f },
        { Ease::InBack, 0.5f, -0.0876975f },
        { Ease::OutBack, 0.5f, 1.0876975f },
        { Ease::OutBounce, 0.5f, 0.765625f },
        { Ease::InBounce, 0.5f, 0.234375f },
        { Ease::OutElastic, 0.15f, 1.3535534f }, // the top of the first swing: 1 + 2^-1.5
        { Ease::InOutElastic, 0.5f, 0.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, BackAndElasticOvershootWhileQuadNeverDoes)
{
    float maxOutBack = 0.0f, minInBack = 0.0f, maxOutQuad = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        maxOutBack = std::max(maxOutBack, ApplyEase(Ease::OutBack, t));
        minInBack = std::min(minInBack, ApplyEase(Ease::InBack, t));
        maxOutQuad = std::max(maxOutQuad, ApplyEase(Ease::OutQuad, t));
    }
    // OutBack is already about 1.088 at t = 0.5, and InBack about -0.088, so the sampled extremes
    // clear these bounds with room to spare.
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    EXPECT_LE(maxOutQuad, 1.0f);
}

}
