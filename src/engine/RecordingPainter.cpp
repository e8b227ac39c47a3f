/*
 * Turns each draw call into an Op appended to m_ops in call order. Bounds applies the transform in
 * force at that moment and the current clip is stored beside the result, so later changes to
 * either leave recorded ops as they were.
 */
#include "engine/RecordingPainter.h"

#include <algorithm>

namespace chainly {

DeviceRect RecordingPainter::Bounds(std::span<const Vec2> localPoints) const
{
    // Starts inside out so that the first point replaces all four sides; an empty span returns
    // these values unchanged.
    DeviceRect r { 1e30f, 1e30f, -1e30f, -1e30f };
    for (Vec2 p : localPoints) {
        Vec2 d = Transform().Apply(p);
        r.x0 = std::min(r.x0, d.x);
        r.y0 = std::min(r.y0, d.y);
        r.x1 = std::max(r.x1, d.x);
        r.y1 = std::max(r.y1, d.y);
    }
    return r;
}

DeviceRect RecordingPainter::Bounds(const Rect& rect) const
{
    // All four corners are needed because a rotation can make any of them the outermost.
    Vec2 corners[4] = { { rect.Left(), rect.Bottom() }, { rect.Right(), rect.Bottom() }, { rect.Right(), rect.Top() },
        { rect.Left(), rect.Top() } };
    return Bounds(corners);
}

void RecordingPainter::FillRoundedRect(const Rect& rect, float cornerRadius, Color color)
{
    m_ops.push_back({ Kind::RoundedRect, Bounds(rect), color, cornerRadius, {}, {}, {}, Clip() });
}

void RecordingPainter::FillPolygon(std::span<const Vec2> points, Color color)
{
    m_ops.push_back({ Kind::Polygon, Bounds(points), color, 0.0f, {}, {}, {}, Clip() });
}

void RecordingPainter::DrawText(std::string_view text, const Rect& rect, const TextStyle& style, Color color)
{
    m_ops.push_back({ Kind::Text, Bounds(rect), color, 0.0f, std::string(text), style, {}, Clip() });
}

void RecordingPainter::DrawPicture(const Picture& picture, const Rect& rect, Color tint)
{
    m_ops.push_back({ Kind::Picture, Bounds(rect), tint, 0.0f, {}, {}, picture.key, Clip() });
}

const RecordingPainter::Op* RecordingPainter::FindText(std::string_view text) const
{
    // The result points into m_ops, so it is valid only until the next draw call or Clear.
    for (const auto& op : m_ops) {
        if (op.kind == Kind::Text && op.text == text)
            return &op;
    }
    return nullptr;
}

std::size_t RecordingPainter::Count(Kind kind) const
{
    return static_cast<std::size_t>(std::count_if(m_ops.begin(), m_ops.end(), [kind](const Op& op) { return op.kind == kind; }));
}

}
