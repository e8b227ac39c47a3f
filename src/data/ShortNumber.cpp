/*
 * Shortens a number to the whole units of a power of 1000, its tier, followed by that tier's
 * suffix. Block labels use the number's own tier; scores use a lower one, so that more digits
 * show. Numbers below each label's threshold print in full, and those past the last suffix in
 * scientific form. The logarithm and the integer casts need finite input, so NaN and positive
 * infinity are answered before them.
 */
#include "data/ShortNumber.h"

#include "data/NumberFormat.h"
#include "platform/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace chainly {

namespace {

    constexpr double LN_1000 { 6.907755278982137 };

    // The tier is taken from the single-precision quotient, as the labels have always been.
    int TierOf(double x)
    {
        float quotient = static_cast<float>(std::log(x) / LN_1000);
        return static_cast<int>(std::floor(quotient));
    }

    // Whole units of 1000^tier in x, cut off rather than rounded: 65536 in tier 1 is 65.536 and
    // gives 65.
    double MantissaOf(double x, int tier)
    {
        float quotient = static_cast<float>(x / std::pow(1000.0, tier));
        return std::floor(static_cast<double>(quotient));
    }

    std::string Infinity(double x) { return x < 0 ? "-Infinity" : "Infinity"; }

    // Exponent part in the "E+05" / "E-300" form: sign always, at least two digits.
    std::string ExponentText(int exponent)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return buffer;
    }

    // Splits a "d.ddde±x" text into digits without the point, and the decimal exponent.
    void SplitScientific(const char* text, std::string& digits, int& exponent, bool& negative)
    {
        // "-1.50e+03" gives the digits "15", the exponent 3 and negative set. Dropping trailing
        // zeros loses nothing, because the exponent alone places the point; one digit is kept, so
        // digits[0] stays valid for the callers.
        digits.clear();
        negative = false;
        const char* p = text;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        for (; *p && *p != 'e'; ++p) {
            if (*p != '.')
                digits.push_back(*p);
        }
        exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
    }

    // The general form: shortest fixed text for exponents -5..14, scientific otherwise.
    std::string GeneralShortest(double x)
    {
        if (std::isinf(x))
            return Infinity(x);
        // Catches negative zero too, which would otherwise print with a minus sign.
        if (x == 0)
            return "0";
        // The length passed on is one short of the buffer, which leaves room for the terminator
        // that SplitScientific stops at.
        char buffer[64];
        auto res = FloatChars::Scientific(buffer, buffer + sizeof buffer - 1, x);
        *res.ptr = '\0';
        std::string digits;
        int exponent = 0;
        bool negative = false;
        SplitScientific(buffer, digits, exponent, negative);
        std::string out = negative ? "-" : "";
        if (exponent >= 15 || exponent < -5) {
            out += digits[0];
            if (digits.size() > 1)
                out += "." + digits.substr(1);
            return out + ExponentText(exponent);
        }
        // Zeros fill the gap after the point: 0.05 has the digit "5" and the exponent -2, so one
        // zero goes between, giving "0.05".
        if (exponent < 0) {
            // A whole number has no digits beyond the exponent and gets its dropped zeros back:
            // "15" with exponent 3 becomes "1500".
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            out += digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
        } else {
            // The point falls inside the digits: "15" with exponent 0 becomes "1.5".
            out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + digits.substr(static_cast<std::size_t>(exponent + 1));
        }
        return out;
    }

    // Three significant digits in scientific form, trailing zeros dropped: 1.23E+300, 1E+301.
    std::string GeneralThreeDigits(double x)
    {
        if (std::isinf(x))
            return Infinity(x);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2e", x);
        std::string digits;
        int exponent = 0;
        bool negative = false;
        SplitScientific(buffer, digits, exponent, negative);
        std::string out = negative ? "-" : "";
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        return out + ExponentText(exponent);
    }

}

std::string ShortNumber::TierSuffix(int tier)
{
    switch (tier) {
    case 1:
        return "K";
    case 2:
        return "M";
    case 3:
        return "B";
    case 4:
        return "T";
    default:
        break;
    }
    if (tier >= 5 && tier <= 30)
        return std::string(1, static_cast<char>('a' + tier - 5));
    if (tier >= 31 && tier <= 56)
        return std::string("a") + static_cast<char>('a' + tier - 31);
    // This row has 25 letters and ends at "by", so tier 82 is already "ca". Tier 72 is "b" plus
    // the letter 15 after "a", "bp".
    if (tier >= 57 && tier <= 81)
        return std::string("b") + static_cast<char>('a' + tier - 57);
    if (tier >= 82 && tier <= 99)
        return std::string("c") + static_cast<char>('a' + tier - 82);
    return "";
}

std::string ShortNumber::ShowDoubleInShortString(double iValue)
{
    if (std::isnan(iValue))
        return "???";
    // Negative numbers, negative infinity among them, also leave here, so the logarithm below sees
    // only positive ones.
    if (iValue < 2048)
        return GeneralShortest(iValue);
    if (std::isinf(iValue))
        return Infinity(iValue);
    int ch = TierOf(iValue);
    if (ch >= 100)
        return GeneralThreeDigits(iValue);
    // 2048 is in tier 1 with 2.048 units and becomes "2K".
    return std::to_string(static_cast<std::int64_t>(MantissaOf(iValue, ch))) + TierSuffix(ch);
}

std::string ShortNumber::ShowDoubleInShortScore(double iValue)
{
    if (std::isnan(iValue))
        return "???";
    if (iValue < 10000000.0)
        return NumberFormat::FormatN0(iValue);
    if (std::isinf(iValue))
        return Infinity(iValue);
    float a = static_cast<float>(std::log(iValue) / LN_1000);
    int b = static_cast<int>(std::floor(a));
    // Two tiers below the number's own show up to seven digits: 1,234,567,890 is in tier 3 and
    // becomes "1,234,567K". Tier 2 steps down by one only, since tier 0 has no suffix: 10,000,000
    // becomes "10,000K".
    int ch = b == 2 ? 1 : b - 2;
    std::string text = NumberFormat::FormatN0(static_cast<std::int64_t>(MantissaOf(iValue, ch)));
    // Nine characters are seven digits and two separators. 12,345,678,901 would be "12,345,678K",
    // ten characters before the suffix, so it moves up one tier to "12,345M".
    if (text.size() > 9) {
        ch = b - 1;
        text = NumberFormat::FormatN0(static_cast<std::int64_t>(MantissaOf(iValue, ch)));
    }
    if (ch >= 100)
        return GeneralThreeDigits(iValue);
    return text + TierSuffix(ch);
}

}
