#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The decimal texts the game exchanges: integers in plain decimal, doubles in the game's
// general form (15 significant digits, exponent form with "E" from 10^15 up and below 10^-5).
class DecimalText {
public:
    static std::string Int(std::int64_t value) { return std::to_string(value); }
    static std::string Double(double value);
    // Strict: an optional "-", then digits only, inside the range.
    static std::optional<std::int64_t> ParseInt(std::string_view text, std::int64_t min, std::int64_t max);
    // The one text Int prints for the value, as an id must be: no leading zero, no sign, no space.
    static std::optional<std::int64_t> ParseCanonical(std::string_view text, std::int64_t min, std::int64_t max);
    // A finite decimal number; "," is read as "." as the game does.
    static std::optional<double> ParseDouble(std::string_view text);
};

}
