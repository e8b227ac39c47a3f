/*
 * Checks a drag threshold of half a centimetre, in whole pixels and in canvas units: at 480 dpi,
 * 480 / 2.54 / 2 = 94.49 gives 94.
 */
#include "engine/EventSystemDragModifier.h"

#include <gtest/gtest.h>

#include <limits>

namespace chainly {

TEST(EventSystemDragModifier, HalfACentimetreInWholePixels)
{
    const struct {
        float dpi;
        int pixels;
    } cases[] = {
        { 96.0f, 18 }, // 18.89 truncated
        { 160.0f, 31 },
        { 480.0f, 94 },
        { 0.0f, 18 }, // unknown density falls back to 96
        { -5.0f, 18 },
        { std::numeric_limits<float>::quiet_NaN(), 18 },
    };
    EventSystemDragModifier modifier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(modifier.ThresholdPixels(c.dpi), c.pixels);
    }
}

TEST(EventSystemDragModifier, CanvasUnitsFollowTheLetterboxScale)
{
    EventSystemDragModifier modifier;
    // A 450-pixel-wide window shows the 720-unit canvas at 0.625 pixels per unit.
    EXPECT_FLOAT_EQ(modifier.ThresholdCanvasUnits(96.0f, 0.625f), 18.0f / 0.625f);
    // A scale of zero cannot be divided by, so the pixel count is returned as it is; 0.625 turned
    // the same 18 pixels into 28.8 units.
    EXPECT_FLOAT_EQ(modifier.ThresholdCanvasUnits(96.0f, 0.0f), 18.0f);
}

}
