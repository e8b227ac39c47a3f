#pragma once

#include <charconv>

namespace chainly {

// Double to and from text with the contract of std::to_chars / std::from_chars. The browser
// toolchain's C++ library has only their integer forms, so there the C library does the work
// (its printf and strtod round correctly); everywhere else the standard functions run.
class FloatChars {
public:
    // Scientific form, the shortest digits that read back as the same double.
    static std::to_chars_result Scientific(char* first, char* last, double value);
    // Scientific form with `precision` digits after the point.
    static std::to_chars_result Scientific(char* first, char* last, double value, int precision);
    // Decimal or scientific text (chars_format::general): no leading spaces or '+', no hex.
    static std::from_chars_result Parse(const char* first, const char* last, double& value);

    // The C library forms, built everywhere so the desktop tests hold them to the standard ones.
    static std::to_chars_result PortableScientific(char* first, char* last, double value);
    static std::to_chars_result PortableScientific(char* first, char* last, double value, int precision);
    static std::from_chars_result PortableParse(const char* first, const char* last, double& value);
};

}
