/*
 * Scales the canvas uniformly to the largest size that fits the output and centres it, leaving any
 * spare room as equal margins, give or take a pixel.
 */
#include "frontend/sdl/Letterbox.h"

#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

namespace chainly {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight)
{
    Letterbox box;
    // A zero or negative size counts as one pixel, so the scale stays above zero.
    float w = static_cast<float>(std::max(1, outputWidth));
    float h = static_cast<float>(std::max(1, outputHeight));
    box.scale = std::min(w / Canvas::WIDTH, h / Canvas::HEIGHT);
    // Whole-pixel offsets keep edges crisp and screenshots stable.
    box.offsetX = std::floor((w - Canvas::WIDTH * box.scale) * 0.5f);
    box.offsetY = std::floor((h - Canvas::HEIGHT * box.scale) * 0.5f);
    return box;
}

void Letterbox::PixelRect(int& x, int& y, int& w, int& h) const
{
    x = static_cast<int>(offsetX);
    y = static_cast<int>(offsetY);
    w = static_cast<int>(std::lround(Canvas::WIDTH * scale));
    h = static_cast<int>(std::lround(Canvas::HEIGHT * scale));
}

}
