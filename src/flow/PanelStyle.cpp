/*
 * Builds the small shared pieces of the panels' look out of plain views: text labels, rounded
 * cards, round icon keys, notice dots and the backdrop. Each helper adds its views under the
 * parent it is given and hands back a raw pointer, except the backdrop, which returns nothing. The
 * icon key, the badge and the backdrop are all composed from Card, so a change there reaches them
 * too.
 */
#include "flow/PanelStyle.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "puzzle/BlockPalette.h"
#include "ui/ViewKit.h"

namespace chainly {

TextView* PanelStyle::Label(View& parent, const std::string& name, float size, Vec2 at, Vec2 box, Color color, HAlign align)
{
    TextView* label = ViewKit::Label(parent, name, "", size, at, box, color, true, align);
    label->SetTouchable(false);
    return label;
}

ImageView* PanelStyle::Card(View& parent, const std::string& name, Vec2 at, Vec2 size, float radius, Color color)
{
    return ViewKit::Card(parent, name, at, size, radius, color);
}

Button* PanelStyle::IconButton(View& parent, const std::string& name, const std::string& icon, Vec2 at, float size, Color color,
    Color iconColor)
{
    auto* button = parent.Add<Button>(name);
    button->SetPosition(at);
    button->SetSize({ size, size });
    // Half the side turns the square into a circle. The inner sizes are fractions of the same
    // side, so a key of any size keeps its proportions.
    button->SetCornerRadius(size * 0.5f);
    button->SetColor(color);
    // A lighter top half gives the key the same lift as the tiles.
    Card(*button, "Shine", { 0.0f, size * 0.2f }, { size * 0.76f, size * 0.36f }, size * 0.18f, Color { 1.0f, 1.0f, 1.0f, 0.05f });
    ImageView* mark = Card(*button, "Icon", { 0.0f, 0.0f }, { size * 0.56f, size * 0.56f }, 0.0f, iconColor);
    mark->SetPicture(Picture::FromFile("icons/" + icon + ".svg"));
    return button;
}

ImageView* PanelStyle::NoticeBadge(View& key, const std::string& name)
{
    const float size = 26.0f;
    // Reads the key's size now, so the key must be sized before it gets a badge. At 0.36 on both
    // axes the centre lands about 0.51 of the side from the middle, which is on the rim of a round
    // key.
    Vec2 corner { key.Size().x * 0.36f, key.Size().y * 0.36f };
    // The ring is 32 across in the background colour and the dot 26, leaving a 3 unit gap between
    // dot and key. The dot is a child of the ring, so showing or hiding the returned ring covers
    // both.
    ImageView* ring = Card(key, name, corner, { size + 6.0f, size + 6.0f }, (size + 6.0f) * 0.5f, BlockPalette::BACKGROUND);
    Card(*ring, "Dot", { 0.0f, 0.0f }, { size, size }, size * 0.5f, NOTICE);
    ring->SetVisible(false);
    return ring;
}

void PanelStyle::Backdrop(View& parent)
{
    Card(parent, "Backdrop", { 0, 0 }, { Canvas::WIDTH, Canvas::HEIGHT }, 0.0f, BlockPalette::BACKGROUND);
    Card(parent, "GlowTop", { -180.0f, 520.0f }, { 620.0f, 620.0f }, 310.0f, Color { 0.35f, 0.42f, 0.95f, 0.06f });
    Card(parent, "GlowBottom", { 240.0f, -470.0f }, { 560.0f, 560.0f }, 280.0f, Color { 0.85f, 0.35f, 0.75f, 0.05f });
}

}
