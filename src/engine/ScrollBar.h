#pragma once

#include "engine/ImageView.h"

namespace chainly {

// The thin bar at a list's right edge: it shows where the view is while the list scrolls, then fades.
// It takes no touches.
class ScrollBar : public ImageView {
public:
    explicit ScrollBar(std::string name = "ScrollBar");

    // One frame: the list's offset and end, the height of its viewport, whether it is scrolling now.
    void Update(double offset, double maxOffset, float viewport, bool scrolling, float dt);
    // Shown or fading: its look still changes with the frames.
    bool IsShowing() const { return IsVisible(); }

    static constexpr float WIDTH = 8.0f;
    static constexpr float MIN_LENGTH = 40.0f;
    // Shown this long after the scrolling stops, then faded out over FADE_SECONDS.
    static constexpr float HOLD_SECONDS = 0.5f;
    static constexpr float FADE_SECONDS = 0.3f;

private:
    float m_idle { HOLD_SECONDS + FADE_SECONDS };
};

}
