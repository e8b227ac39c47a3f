/*
 * Converts between numbers and the game's decimal texts. The parsers return none unless the whole
 * text is one acceptable number, and Double drops zeros that carry no value.
 */
#include "DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace chainly {

static void StripFraction(std::string& s)
{
    // Without a point the trailing zeros are part of the number: "100" would shrink to "1".
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

std::string DecimalText::Double(double value)
{
    // NaN and the infinities also print as "0", and negative zero loses its sign.
    if (!std::isfinite(value) || value == 0)
        return "0";
    const double magnitude = std::fabs(value);
    char buf[512];
    if (magnitude >= 1e15 || magnitude < 1e-5) {
        std::snprintf(buf, sizeof buf, "%.14E", value);
        std::string text(buf);
        const auto e = text.find('E');
        std::string mantissa = text.substr(0, e);
        // Stripped apart from the exponent, whose zeros count: 1.5e20 gives
        // "1.50000000000000E+20", then "1.5E+20".
        StripFraction(mantissa);
        return mantissa + text.substr(e);
    }
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    // Keeps 15 significant digits: 123.45 has exponent 2 and gets 12 decimals, 0.00012 has
    // exponent -4 and gets 18.
    const int decimals = exponent >= 14 ? 0 : 14 - exponent;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text(buf);
    StripFraction(text);
    return text;
}

std::optional<std::int64_t> DecimalText::ParseInt(std::string_view text, std::int64_t min, std::int64_t max)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early means trailing text, so "12a" is refused.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> DecimalText::ParseCanonical(std::string_view text, std::int64_t min, std::int64_t max)
{
    auto value = ParseInt(text, min, max);
    // Printing the value back exposes other spellings: "007" parses to 7 but prints as "7".
    if (!value || text != Int(*value))
        return std::nullopt;
    return value;
}

std::optional<double> DecimalText::ParseDouble(std::string_view text)
{
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    std::string s(text);
    for (char& c : s) {
        if (c == ',')
            c = '.';
        // strtod would also take hexadecimal, "inf" and leading spaces.
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // Refuses leftovers such as "1.2.3" and overflow such as "1e999", which strtod turns into
    // infinity.
    if (end != s.c_str() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}
