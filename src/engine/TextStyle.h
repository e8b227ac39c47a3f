#pragma once

namespace chainly {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How a piece of text is laid out in its rectangle. Sizes are layout units (the em size of the font).
struct TextStyle {
    float size { 36.0f };
    HAlign hAlign { HAlign::Center };
    VAlign vAlign { VAlign::Middle };
    bool bold { false };
    // Break lines at spaces to fit the rectangle's width ('\n' always breaks).
    bool wrap { false };
    // Scale the text down (never up) until it fits the rectangle: long numbers on small tiles.
    bool shrinkToFit { false };
};

}
