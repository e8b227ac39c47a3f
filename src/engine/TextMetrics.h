#pragma once

#include "engine/TextStyle.h"
#include "engine/Vec2.h"

#include <string_view>

namespace chainly {

// Text measurement for layout code. The front end provides the real one (from its fonts);
// ApproxTextMetrics keeps headless runs deterministic without any font.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width and height in layout units of `text` set on one line (or several, at '\n') at `size`.
    virtual Vec2 Measure(std::string_view text, float size, bool bold) const = 0;
};

// A code point is 0.6 em wide (0.65 bold), a wide one (Hangul, CJK) one em, a combining one nothing;
// a line is 1.2 em high.
class ApproxTextMetrics final : public TextMetrics {
public:
    Vec2 Measure(std::string_view text, float size, bool bold) const override;
};

}
