/*
 * Paints the link line as two rounded bars, a dark rim under a white core, whose length follows
 * the view's height; the constructor leaves it hidden with zero height.
 */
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
    // The bar leaves the numbers free: it starts and stops a number's half-width from either end.
    float length = r.h - 2.0f * END_INSET;
    // A height of 72 or less leaves no bar between the insets; 100 leaves 28.
    if (length <= 0.0f)
        return;
    Color c = GetColor();
    c.a *= alpha;
    float top = r.Top() - END_INSET;
    Rect outer { r.x - 4.0f, top - length - 4.0f, r.w + 8.0f, length + 8.0f };
    painter.FillRoundedRect(outer, outer.w * 0.5f, Color { c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 0.9f * c.a });
    Rect bar { r.x, top - length, r.w, length };
    painter.FillRoundedRect(bar, r.w * 0.5f, Color { 1.0f, 1.0f, 1.0f, 0.95f * c.a });
}

}
