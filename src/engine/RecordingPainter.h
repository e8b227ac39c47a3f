#pragma once

#include "engine/Painter.h"

#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// A painter that writes down what it is asked to draw, in device space, for tests.
class RecordingPainter final : public Painter {
public:
    enum class Kind { RoundedRect, Polygon, Text, Picture };
    struct Op {
        Kind kind;
        DeviceRect bounds; // device-space bounds of the rectangle (or polygon)
        Color color;
        float cornerRadius { 0.0f };
        std::string text;
        TextStyle style;
        std::string picture;
        std::optional<DeviceRect> clip;
    };

    void FillRoundedRect(const Rect& rect, float cornerRadius, Color color) override;
    void FillPolygon(std::span<const Vec2> points, Color color) override;
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style, Color color) override;
    void DrawPicture(const Picture& picture, const Rect& rect, Color tint) override;

    const std::vector<Op>& Ops() const { return m_ops; }
    void Clear() { m_ops.clear(); }
    // The first text op showing exactly `text`.
    const Op* FindText(std::string_view text) const;
    std::size_t Count(Kind kind) const;

private:
    DeviceRect Bounds(std::span<const Vec2> localPoints) const;
    DeviceRect Bounds(const Rect& rect) const;

    std::vector<Op> m_ops;
};

}
