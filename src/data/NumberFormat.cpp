/*
 * Turns numbers into label text without using the locale for digits or separators. Whole numbers
 * become a string of magnitude digits, and the sign is put in front separately, so grouping and
 * zero padding never have to step around a minus. Doubles are rounded first and take the integer
 * path while they fit.
 */
#include "data/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace chainly {

namespace {

    // Decimal digits with a comma before every group of three from the right.
    std::string Grouped(std::string_view digits, bool negative)
    {
        std::string out;
        out.reserve(digits.size() + digits.size() / 3 + 1);
        if (negative)
            out.push_back('-');
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in where a multiple of three digits remains: "1234567" has 6 left at
            // index 1 and 3 left at index 4, giving "1,234,567".
            if (i > 0 && (digits.size() - i) % 3 == 0)
                out.push_back(',');
            out.push_back(digits[i]);
        }
        return out;
    }

    // The magnitude as unsigned, so INT64_MIN has no overflow.
    std::string Digits(std::int64_t value)
    {
        std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        return std::to_string(magnitude);
    }

}

std::string NumberFormat::FormatN0(std::int64_t value)
{
    return Grouped(Digits(value), value < 0);
}

std::string NumberFormat::FormatN0(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    double rounded = std::round(value);
    // Also catches negative zero, so -0.4 shows as "0" and not "-0".
    if (rounded == 0)
        return "0";
    // The limit lies below the largest 64-bit integer, about 9.22e18, so the cast cannot overflow.
    if (std::fabs(rounded) < 9.0e18)
        return FormatN0(static_cast<std::int64_t>(rounded));
    // Beyond 64 bits: the exact digits of the double, grouped.
    char buffer[400];
    // The largest double has 309 digits, which fits the buffer. The sign is left to Grouped.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
    return Grouped(buffer, rounded < 0);
}

std::string NumberFormat::Format(std::int64_t value, std::string_view format)
{
    std::string plain = (value < 0 ? "-" : "") + Digits(value);
    if (format.empty())
        return plain;
    // Setting this bit folds an ASCII capital to lower case.
    char letter = static_cast<char>(format[0] | 0x20);
    std::string_view precisionText = format.substr(1);
    int precision = -1;
    if (!precisionText.empty()) {
        auto [end, error] = std::from_chars(precisionText.data(), precisionText.data() + precisionText.size(), precision);
        // The whole rest must be a number from 0 to 99, so "N2x" and "N-1" fall back to plain
        // digits.
        if (error != std::errc() || end != precisionText.data() + precisionText.size() || precision < 0 || precision > 99)
            return plain;
    }
    switch (letter) {
    case 'n':
    case 'f': {
        std::string whole = letter == 'n' ? FormatN0(value) : plain;
        int decimals = precision < 0 ? 2 : precision;
        // The value is whole, so its decimals are zeros: 1234 with "N" gives "1,234.00".
        return decimals == 0 ? whole : whole + "." + std::string(static_cast<std::size_t>(decimals), '0');
    }
    case 'd': {
        std::string digits = Digits(value);
        // The sign does not count towards the width: -5 with "D3" gives "-005". The signed
        // comparison keeps an absent precision of -1 from padding.
        if (precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return (value < 0 ? "-" : "") + digits;
    }
    default:
        return plain;
    }
}

}
