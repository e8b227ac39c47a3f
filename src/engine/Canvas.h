#pragma once

#include "engine/Affine.h"
#include "engine/Vec2.h"

namespace chainly {

// The logical canvas: 720 x 1280 portrait. Two coordinate systems meet here and only here:
// - canvas coordinates: origin at the top-left corner, y pointing down (touches, scripts, screenshots);
// - layout coordinates: origin at the canvas centre, y pointing up (the game's numbers, the root view's local space).
struct Canvas {
    static constexpr float WIDTH = 720.0f;
    static constexpr float HEIGHT = 1280.0f;

    static constexpr Vec2 ToLayout(Vec2 canvas) { return { canvas.x - WIDTH * 0.5f, HEIGHT * 0.5f - canvas.y }; }
    static constexpr Vec2 FromLayout(Vec2 layout) { return { layout.x + WIDTH * 0.5f, HEIGHT * 0.5f - layout.y }; }
    // The same map as FromLayout, for composing with view transforms.
    static constexpr Affine FromLayoutTransform() { return { 1, 0, 0, -1, WIDTH * 0.5f, HEIGHT * 0.5f }; }
};

}
