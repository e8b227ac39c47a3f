#pragma once

namespace chainly {

// Sets the touch router's drag threshold from a physical distance, so a drag starts after about half a
// centimetre of movement on any screen, whatever its density.
struct EventSystemDragModifier {
    float dragThresholdCM { 0.5f };
    float inchToCm { 2.54f };

    // Screens whose density is unknown (virtual displays, headless runs) count as a common desktop one.
    static constexpr float FALLBACK_DPI = 96.0f;

    // The threshold in whole screen pixels for a screen of `dpi` dots per inch.
    int ThresholdPixels(float dpi) const;
    // The same distance in canvas units, where one canvas unit covers `pixelsPerCanvasUnit` screen pixels.
    float ThresholdCanvasUnits(float dpi, float pixelsPerCanvasUnit) const;
};

}
