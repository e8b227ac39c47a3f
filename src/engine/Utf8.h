#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chainly {

// The little UTF-8 handling the views and the server's texts need: counting, cutting, decoding and
// encoding whole code points.
struct Utf8 {
    static std::size_t CountCodePoints(std::string_view text);
    // Removes the last code point (a no-op on an empty string).
    static void PopBack(std::string& text);
    // Decodes the code point starting at `pos`, advancing `pos`; U+FFFD for a broken sequence.
    static char32_t Next(std::string_view text, std::size_t& pos);
    // Appends the encoding of one code point; the caller keeps surrogates and values above
    // U+10FFFF out, which have no UTF-8 form.
    static void Append(std::string& out, char32_t code);
};

}
