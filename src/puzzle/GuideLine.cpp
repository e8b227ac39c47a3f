#include "puzzle/GuideLine.h"

#include "engine/Painter.h"

namespace chainly {

GuideLine::GuideLine(std::string name)
    : View(std::move(name))
{
    SetPivot({ 0.5f, 1.0f });
    SetSize({ WIDTH, 0.0f });
    SetVisible(false);
}

void GuideLine::Paint(Painter& painter, float alpha) const
{
    Rect r = LocalRect();
    if (r.h <= 0.0f)
        return;
    Color c = GetColor();
    c.a *= alpha;
    // Rounded ends reach half a width past both points, so consecutive lines join smoothly.
    Rect outer { r.x, r.y - r.w * 0.5f, r.w, r.h + r.w };
    painter.FillRoundedRect(outer, r.w * 0.5f, Color { 1.0f, 1.0f, 1.0f, 0.92f * c.a });
    float inset = r.w * 0.28f;
    Rect core { outer.x + inset, outer.y + inset, outer.w - 2 * inset, outer.h - 2 * inset };
    painter.FillRoundedRect(core, core.w * 0.5f, c);
}

}
