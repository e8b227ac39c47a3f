#pragma once

#include "engine/Vec2.h"

namespace chainly {

// An axis-aligned rectangle in a view's local space (y up): (x, y) is the lower-left corner.
struct Rect {
    float x { 0.0f };
    float y { 0.0f };
    float w { 0.0f };
    float h { 0.0f };

    constexpr float Left() const { return x; }
    constexpr float Right() const { return x + w; }
    constexpr float Bottom() const { return y; }
    constexpr float Top() const { return y + h; }
    constexpr Vec2 Center() const { return { x + w * 0.5f, y + h * 0.5f }; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;

    static constexpr Rect Centered(Vec2 c, Vec2 size) { return { c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y }; }
};

}
