/*
 * Builds the shared popup parts: cards, pill buttons and message labels. A card is three sibling
 * views tied together by name alone, so SetCardSize can find the shadow and rim again from the
 * card. The parent owns what is created here; callers get plain pointers for further setup.
 */
#include "ui/PopupStyle.h"

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"

namespace chainly {

namespace {

constexpr Vec2 SHADOW_OFFSET { 0.0f, -12.0f };
constexpr float RIM { 4.0f };

}

ImageView* PopupStyle::Card(View& parent, const std::string& name, Vec2 size)
{
    // Shadow and rim sit behind the card as its siblings, so the card's own children stay its content.
    auto* shadow = parent.Add<ImageView>(name + "Shadow");
    shadow->SetColor(SHADOW);
    shadow->SetTouchable(false);
    auto* rim = parent.Add<ImageView>(name + "Rim");
    rim->SetColor(CARD_RIM);
    rim->SetTouchable(false);
    auto* card = parent.Add<ImageView>(name);
    card->SetColor(CARD);
    card->SetCornerRadius(CARD_RADIUS);
    SetCardSize(*card, size);
    return card;
}

// Shadow and rim take their place from the card's current position, so call this after moving a
// card as well. Card names should be unique under one parent, or the lookup becomes ambiguous.
void PopupStyle::SetCardSize(ImageView& card, Vec2 size)
{
    card.SetSize(size);
    View* parent = card.Parent();
    if (!parent)
        return;
    if (auto* shadow = parent->FindAs<ImageView>(card.Name() + "Shadow")) {
        shadow->SetSize(size);
        shadow->SetPosition(card.Position() + SHADOW_OFFSET);
        shadow->SetCornerRadius(CARD_RADIUS);
    }
    if (auto* rim = parent->FindAs<ImageView>(card.Name() + "Rim")) {
        // The rim shows 4 on every side: a 620 by 346 card gets one of 628 by 354. Its radius
        // grows by the same 4 to keep the corners concentric.
        rim->SetSize({ size.x + 2.0f * RIM, size.y + 2.0f * RIM });
        rim->SetPosition(card.Position());
        rim->SetCornerRadius(CARD_RADIUS + RIM);
    }
}

Button* PopupStyle::PillButton(View& parent, const std::string& name, Vec2 size, Color color)
{
    auto* button = parent.Add<Button>(name);
    button->SetSize(size);
    button->SetCornerRadius(size.y * 0.5f);
    button->SetColor(color);
    TextView* label = button->Label();
    label->SetFontSize(BUTTON_FONT);
    label->Style().bold = true;
    label->Style().shrinkToFit = true;
    // Keeps the text off the round ends: a 300 by 96 button leaves 268 by 80, and longer words
    // shrink to fit.
    label->SetSize({ size.x - 32.0f, size.y - 16.0f });
    label->SetColor(Color::White());
    return button;
}

TextView* PopupStyle::Message(View& parent, const std::string& name, float width)
{
    auto* text = parent.Add<TextView>(name);
    text->SetFontSize(MESSAGE_FONT);
    text->Style().wrap = true;
    text->Style().bold = true;
    text->SetAlignment(HAlign::Center, VAlign::Middle);
    text->SetColor(TEXT);
    text->SetSize({ width, MESSAGE_FONT });
    return text;
}

}
