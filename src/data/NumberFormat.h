#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chainly {

// Numbers as labels show them, culture-invariant: "," groups thousands, "." is the decimal point.
class NumberFormat {
public:
    // "{0:N0}": rounded to a whole number (halves away from zero) with thousands separators.
    static std::string FormatN0(double value);
    static std::string FormatN0(std::int64_t value);

    // A whole number in a standard numeric format, the letter in either case with an optional
    // precision: "N"/"Nk" grouped with k decimals (2 by default), "F"/"Fk" the same ungrouped,
    // "D"/"Dk" at least k digits, "G" or "" plain digits. Any other format gives plain digits.
    static std::string Format(std::int64_t value, std::string_view format);
};

}
