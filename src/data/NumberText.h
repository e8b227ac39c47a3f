#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// Numbers as the stores keep them: culture-invariant decimal texts.
class NumberText {
public:
    // Decimal digits with an optional leading sign, white space around them allowed; nothing
    // when the text is anything else or out of range.
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<std::int64_t> ParseLong(std::string_view text);
    // A decimal number with optional sign, point, and exponent ("12.5", "-3", "1.5E+20", ".5"),
    // or "Infinity", "-Infinity", "NaN"; white space around it allowed.
    static std::optional<double> ParseDouble(std::string_view text);

    // The lenient reads of the player record: 0 when the text is not a number.
    static std::int32_t LenientInt(std::string_view text) { return ParseInt(text).value_or(0); }
    static std::int64_t LenientLong(std::string_view text) { return ParseLong(text).value_or(0); }
    // Every ',' is read as '.', so a number written with a decimal comma reads the same.
    static double LenientDouble(std::string_view text);

    // The general decimal form: at most 15 significant digits, trailing zeros dropped; from
    // 1E+15 upwards and below 1E-05 the exponent form with a capital E, a sign and at least two
    // exponent digits ("1.5E+20", "2.5E-07"). Always '.' as decimal separator.
    static std::string FormatDouble(double value);
};

}
