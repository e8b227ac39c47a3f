/*
 * Keeps a colour as four floats and builds, tints, blends and converts it with constexpr
 * functions. Nothing is clamped on the way, so a product or blend can leave the range until ToByte
 * limits the channel. Operations return new values and leave their operands alone.
 */
#pragma once

#include <cstdint>

namespace chainly {

// Linear RGBA with components in [0, 1]; converted to 8 bits only when drawn.
struct Color {
    float r { 1.0f };
    float g { 1.0f };
    float b { 1.0f };
    float a { 1.0f };

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    {
    }

    // 0xRRGGBB, opaque.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f)
    {
        // Hex(0xFF8000) splits into 255, 128 and 0, giving about 1, 0.502 and 0; bits above the
        // low 24 are masked off.
        return { ((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha };
    }
    static constexpr Color Rgba8(int r, int g, int b, int a = 255) { return { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f }; }

    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    // White with zero alpha, so a Lerp from here to White changes alpha alone.
    static constexpr Color Clear() { return { 1, 1, 1, 0 }; }

    constexpr Color WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    constexpr Color operator*(const Color& o) const { return { r * o.r, g * o.g, b * o.b, a * o.a }; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(const Color& from, const Color& to, float t)
    {
        return { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t };
    }

    // 8-bit channel, clamped and rounded, for renderers and tests.
    static constexpr std::uint8_t ToByte(float v)
    {
        float c = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
        // Adding 0.5 turns the truncating cast into rounding: 0.5 becomes 127.5 + 0.5 and yields
        // 128.
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
};

}
