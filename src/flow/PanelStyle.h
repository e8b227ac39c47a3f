#pragma once

#include "engine/Color.h"
#include "engine/TextStyle.h"
#include "engine/Vec2.h"

#include <string>

namespace chainly {

class Button;
class ImageView;
class TextView;
class View;

// The look the game scene's panels and popups share with the board: night-blue cards, white bold
// labels that shrink to fit, round icon keys drawn from assets/icons.
class PanelStyle {
public:
    static constexpr Color CARD { Color::Hex(0x232A4A) };
    static constexpr Color CARD_LIGHT { Color::Hex(0x313A63) };
    static constexpr Color PLAY { Color::Hex(0x2FA36B) };
    static constexpr Color NOTICE { Color::Hex(0xF0445A) };
    static constexpr Color ICON { Color::Hex(0xE8ECFF) };

    static TextView* Label(View& parent, const std::string& name, float size, Vec2 at, Vec2 box, Color color = Color::White(),
        HAlign align = HAlign::Center);
    // A rounded rectangle that lets touches through.
    static ImageView* Card(View& parent, const std::string& name, Vec2 at, Vec2 size, float radius, Color color);
    // A round key with an icon (a file of assets/icons, without ".svg") in the middle.
    static Button* IconButton(View& parent, const std::string& name, const std::string& icon, Vec2 at, float size,
        Color color = CARD_LIGHT, Color iconColor = ICON);
    // The red dot in a key's corner that says something waits there.
    static ImageView* NoticeBadge(View& key, const std::string& name);
    // The full-canvas night-blue backdrop with its soft glows.
    static void Backdrop(View& parent);
};

}
