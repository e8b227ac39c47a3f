#pragma once

#include "engine/Color.h"
#include "engine/TextStyle.h"
#include "engine/Vec2.h"

#include <string>

namespace chainly {

class ImageView;
class TextView;
class View;

// The two building blocks every layout of the game is made of, so the board, its overlays, the panels
// and the popups all set labels and cards up the same way.
class ViewKit {
public:
    // A label whose text shrinks to fit its box.
    static TextView* Label(View& parent, const std::string& name, const std::string& text, float size, Vec2 at, Vec2 box,
        Color color = Color::White(), bool bold = true, HAlign align = HAlign::Center);
    // A rounded rectangle; it lets touches through unless it `catches` them.
    static ImageView* Card(View& parent, const std::string& name, Vec2 at, Vec2 size, float radius, Color color, bool catches = false);
};

}
