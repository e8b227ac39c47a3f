/*
 * Converts a physical drag distance to whole pixels, then to canvas units. At 96 dpi, 0.5 cm is
 * 18.9 pixels, cut to 18; at 1.5 pixels per unit that makes 12.
 */
#include "engine/EventSystemDragModifier.h"

#include <cmath>

namespace chainly {

int EventSystemDragModifier::ThresholdPixels(float dpi) const
{
    // Written as a negated comparison so that NaN is caught along with zero and negatives.
    if (!(dpi > 0.0f) || !std::isfinite(dpi))
        dpi = FALLBACK_DPI;
    return static_cast<int>(dragThresholdCM * dpi / inchToCm);
}

float EventSystemDragModifier::ThresholdCanvasUnits(float dpi, float pixelsPerCanvasUnit) const
{
    if (!(pixelsPerCanvasUnit > 0.0f) || !std::isfinite(pixelsPerCanvasUnit))
        pixelsPerCanvasUnit = 1.0f;
    return static_cast<float>(ThresholdPixels(dpi)) / pixelsPerCanvasUnit;
}

}
