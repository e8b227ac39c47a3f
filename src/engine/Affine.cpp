/*
 * Works out the size factor, inverse and rotation of a 2D affine map.
 */
#include "engine/Affine.h"

#include <cmath>

namespace chainly {

float Affine::ScaleFactor() const
{
    return std::sqrt(std::fabs(Determinant()));
}

std::optional<Affine> Affine::Inverse() const
{
    float det = Determinant();
    if (std::fabs(det) < 1e-12f)
        return std::nullopt;
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset goes back through the inverted linear part: for a scale of 2 with tx 10, r.a is
    // 0.5 and r.tx is -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine Affine::Rotate(float degrees)
{
    if (degrees == 0.0f)
        return {};
    float rad = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return { cs, sn, -sn, cs, 0, 0 };
}

}
