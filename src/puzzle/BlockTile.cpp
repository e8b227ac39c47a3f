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
    Rect lip { r.x, r.y - LIP * 0.5f, r.w, r.h };
    painter.FillRoundedRect(lip, radius, Color { c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, c.a });
    Rect face { r.x, r.y + LIP * 0.5f, r.w, r.h - LIP * 0.5f };
    painter.FillRoundedRect(face, radius, c);
    Rect gloss { face.x + 9.0f, face.y + face.h * 0.54f, face.w - 18.0f, face.h * 0.38f };
    painter.FillRoundedRect(gloss, radius * 0.7f, Color { 1.0f, 1.0f, 1.0f, 0.12f * c.a });
}

}
