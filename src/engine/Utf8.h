#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chainly {

// The little UTF-8 handling the views need: counting and cutting whole code points.
struct Utf8 {
    static std::size_t CountCodePoints(std::string_view text);
    // Removes the last code point (a no-op on an empty string).
    static void PopBack(std::string& text);
    // Decodes the code point starting at `pos`, advancing `pos`; U+FFFD for a broken sequence.
    static char32_t Next(std::string_view text, std::size_t& pos);
};

}
