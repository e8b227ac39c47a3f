#pragma once

#include "engine/Vec2.h"

#include <optional>

namespace chainly {

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a { 1.0f };
    float b { 0.0f };
    float c { 0.0f };
    float d { 1.0f };
    float tx { 0.0f };
    float ty { 0.0f };

    constexpr Vec2 Apply(Vec2 p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return { a * v.x + c * v.y, b * v.x + d * v.y }; }

    // (A * B)(p) = A(B(p)): B is applied first.
    constexpr Affine operator*(const Affine& o) const
    {
        return { a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty };
    }

    constexpr float Determinant() const { return a * d - b * c; }
    // Uniform size factor: how much a unit of area grows, as a length.
    float ScaleFactor() const;
    // Nothing for a degenerate map (a view scaled to 0 cannot be hit).
    std::optional<Affine> Inverse() const;

    static constexpr Affine Identity() { return {}; }
    static constexpr Affine Translate(Vec2 t) { return { 1, 0, 0, 1, t.x, t.y }; }
    static constexpr Affine Scale(Vec2 s) { return { s.x, 0, 0, s.y, 0, 0 }; }
    // Counter-clockwise in a y-up space.
    static Affine Rotate(float degrees);
};

}
