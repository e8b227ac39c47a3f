/*
 * Paints a block's face as four stacked rounded rectangles, back to front, with each layer's
 * opacity scaled by the view's own.
 */
#include "puzzle/BlockTile.h"

#include "engine/Painter.h"

namespace chainly {

BlockTile::BlockTile(std::string name)
    : ImageView(std::move(name))
{
    SetCornerRadius(22.0f);
}

void BlockTile::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    Rect r = LocalRect();
    float radius = CornerRadius();
    // y grows upwards. With LIP 6 this rectangle sits 3 units lower than the view and the face
    // starts 3 above the view's bottom edge, leaving a 6-unit dark band visible.
    Rect lip { r.x, r.y - LIP * 0.5f, r.w, r.h };
    painter.FillRoundedRect(lip, radius, Color { c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, c.a });
    Rect face { r.x, r.y + LIP * 0.5f, r.w, r.h - LIP * 0.5f };
    painter.FillRoundedRect(face, radius, c);
    // A soft light on the upper half: two stacked layers fade it towards the middle.
    Rect upper { face.x + 4.0f, face.y + face.h * 0.50f, face.w - 8.0f, face.h * 0.50f - 4.0f };
    painter.FillRoundedRect(upper, radius - 4.0f, Color { 1.0f, 1.0f, 1.0f, 0.06f * c.a });
    Rect top { face.x + 10.0f, face.y + face.h - 22.0f, face.w - 20.0f, 12.0f };
    painter.FillRoundedRect(top, 6.0f, Color { 1.0f, 1.0f, 1.0f, 0.10f * c.a });
}

}
