#pragma once

#include "engine/Color.h"
#include "engine/Vec2.h"

#include <string>

namespace chainly {

class Button;
class ImageView;
class TextView;
class View;

// The look every popup of the game shares, in the game panel's colours: a rounded card with a soft
// shadow and a faint rim, pill buttons, bold white text.
class PopupStyle {
public:
    static constexpr Color CARD { Color::Hex(0x232A4A) };
    static constexpr Color CARD_RIM { 1.0f, 1.0f, 1.0f, 0.10f };
    static constexpr Color SHADOW { 0.0f, 0.0f, 0.0f, 0.35f };
    static constexpr Color TEXT { Color::Hex(0xE8ECFF) };
    static constexpr Color TEXT_DIM { Color::Hex(0x9AA3C7) };
    static constexpr Color GOLD { Color::Hex(0xF5C542) };
    static constexpr Color YES { Color::Hex(0x2FA36B) };
    static constexpr Color NO { Color::Hex(0x4A5480) };
    static constexpr Color BACKDROP { Color::Hex(0x121629) };
    static constexpr float CARD_RADIUS { 40.0f };
    static constexpr float BUTTON_HEIGHT { 96.0f };
    static constexpr float MESSAGE_FONT { 36.0f };
    static constexpr float BUTTON_FONT { 40.0f };

    // A card named `name` under `parent`, with its shadow and rim drawn as its first children; SetCardSize
    // resizes all three.
    static ImageView* Card(View& parent, const std::string& name, Vec2 size);
    static void SetCardSize(ImageView& card, Vec2 size);
    static Button* PillButton(View& parent, const std::string& name, Vec2 size, Color color);
    // A wrapped, centred label; its height is set by the caller from MeasureWrapped.
    static TextView* Message(View& parent, const std::string& name, float width);
};

}
