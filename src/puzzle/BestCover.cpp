/*
 * Paints a ring and a crown in the view's own colour, placing both from its local rectangle.
 */
#include "puzzle/BestCover.h"

#include "engine/Painter.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/RoundedFrame.h"

namespace chainly {

BestCover::BestCover(std::string name)
    : View(std::move(name))
{
    SetColor(BlockPalette::GOLD);
}

void BestCover::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    // The inherited alpha scales the view's own, and the darker crown shade takes the result too,
    // so all parts fade together.
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    Rect r = LocalRect();
    RoundedFrame::FillRing(painter, r, 24.0f, 5.0f, c);

    // Crown: a band and three points, each piece convex.
    float cx = r.Center().x;
    float top = r.Top();
    // Inside the tile's top band: a crown poking out would hide under the block above.
    float base = top - 22.0f;
    Color dark { c.r * 0.8f, c.g * 0.7f, c.b * 0.4f, c.a };
    painter.FillRoundedRect({ cx - 19.0f, base - 4.0f, 38.0f, 10.0f }, 3.0f, dark);
    const Vec2 left[3] { { cx - 19.0f, base + 4.0f }, { cx - 7.0f, base + 4.0f }, { cx - 17.0f, base + 15.0f } };
    // The middle tip is the highest, at base + 18, which is top - 4 and so still inside the
    // rectangle.
    const Vec2 middle[3] { { cx - 9.0f, base + 4.0f }, { cx + 9.0f, base + 4.0f }, { cx, base + 18.0f } };
    const Vec2 right[3] { { cx + 7.0f, base + 4.0f }, { cx + 19.0f, base + 4.0f }, { cx + 17.0f, base + 15.0f } };
    painter.FillPolygon(left, c);
    painter.FillPolygon(middle, c);
    painter.FillPolygon(right, c);
    // Drawn last to cover the feet of the points: it reaches base + 5 and they start at base + 4.
    // Below it 2 units of the dark band stay visible as an edge.
    painter.FillRoundedRect({ cx - 19.0f, base - 2.0f, 38.0f, 7.0f }, 2.5f, c);
}

}
