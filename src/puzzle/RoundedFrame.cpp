/*
 * Draws a rounded ring as a strip of filled quads. Paint hands the view's rectangle to FillRing,
 * which traces an outer and an inset outline with one helper and joins them index by index, so
 * both must hold the same number of points in the same order.
 */
#include "puzzle/RoundedFrame.h"

#include "engine/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace chainly {

namespace {

    constexpr int SEGMENTS_PER_CORNER { 6 };

    // The outline of a rounded rectangle, counter-clockwise from the right edge's top.
    std::vector<Vec2> Outline(const Rect& r, float radius)
    {
        // Half the shorter side is the largest radius at which the corner centres don't cross: 20
        // on a 30 by 100 rectangle becomes 15.
        radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
        const std::array<Vec2, 4> centres { {
            { r.Right() - radius, r.Top() - radius },
            { r.Left() + radius, r.Top() - radius },
            { r.Left() + radius, r.Bottom() + radius },
            { r.Right() - radius, r.Bottom() + radius },
        } };
        std::vector<Vec2> points;
        points.reserve(4 * (SEGMENTS_PER_CORNER + 1));
        for (int corner = 0; corner < 4; ++corner) {
            // Both ends of the quarter turn are included, so the step to the next corner spans the
            // straight edge; a zero radius still gives 7 points.
            for (int s = 0; s <= SEGMENTS_PER_CORNER; ++s) {
                float angle = (static_cast<float>(corner) + static_cast<float>(s) / SEGMENTS_PER_CORNER) * 1.5707963f;
                points.push_back(centres[static_cast<std::size_t>(corner)]
                    + Vec2 { std::cos(angle) * radius, std::sin(angle) * radius });
            }
        }
        return points;
    }

}

RoundedFrame::RoundedFrame(std::string name, float thickness, float cornerRadius)
    : View(std::move(name))
    , m_thickness(thickness)
    , m_cornerRadius(cornerRadius)
{
}

void RoundedFrame::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    FillRing(painter, LocalRect(), m_cornerRadius, m_thickness, c);
}

void RoundedFrame::FillRing(Painter& painter, const Rect& outer, float cornerRadius, float thickness, Color color)
{
    if (thickness <= 0.0f || outer.w <= 0.0f || outer.h <= 0.0f)
        return;
    Rect inner { outer.x + thickness, outer.y + thickness, outer.w - 2 * thickness, outer.h - 2 * thickness };
    // No hole is left once the thickness reaches half the shorter side: width 10 with thickness 6
    // gives -2.
    if (inner.w <= 0.0f || inner.h <= 0.0f) {
        painter.FillRoundedRect(outer, cornerRadius, color);
        return;
    }
    std::vector<Vec2> a = Outline(outer, cornerRadius);
    // Taking the thickness off the radius keeps both arcs on one centre: 20 and 6 give 14.
    std::vector<Vec2> b = Outline(inner, std::max(0.0f, cornerRadius - thickness));
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t j = (i + 1) % a.size();
        const Vec2 quad[4] { a[i], b[i], b[j], a[j] };
        painter.FillPolygon(quad, color);
    }
}

}
