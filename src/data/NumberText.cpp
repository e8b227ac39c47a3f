/*
 * Converts between numbers and their decimal texts without regard to the locale. Both parsers trim
 * white space and take the sign off first, then accept the rest only if it is well formed to its
 * last character. Doubles have their shape checked by hand before the conversion, and a result out
 * of range is settled by estimating the text's size. Formatting goes the other way through a
 * 15-digit scientific form, whose digits and exponent are laid out again.
 */
#include "data/NumberText.h"

#include "platform/FloatChars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace chainly {

namespace {

    // A fixed set of characters, so the result does not vary with the C locale as std::isspace
    // can.
    bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsSpace(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // One body for both widths; all limits come from Int. A sign with no digits after it is
    // refused, and so is white space between the sign and the digits.
    template <class Int>
    std::optional<Int> ParseInteger(std::string_view text)
    {
        text = Trim(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        if (text.empty())
            return std::nullopt;
        // Accumulate towards the negative side, which holds one more value than the positive.
        Int value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
            Int digit = c - '0';
            // Tests the next step before taking it, because signed overflow is undefined. For 32
            // bits with value -214748364, digit 8 gives a bound of -214748364 and passes, while
            // digit 9 gives -214748363 and is refused.
            if (value < (std::numeric_limits<Int>::min() + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        }
        if (!negative) {
            // The minimum has no positive counterpart: "2147483648" arrives here as -2147483648
            // and cannot be negated, though "-2147483648" is valid.
            if (value == std::numeric_limits<Int>::min())
                return std::nullopt;
            value = -value;
        }
        return value;
    }

    // Rough power of ten of a well-formed unsigned decimal text, enough to tell huge from tiny.
    long DecimalMagnitude(std::string_view text)
    {
        std::size_t e = text.find_first_of("eE");
        std::string_view mantissa = text.substr(0, e);
        long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = text.substr(e + 1);
            bool minus = !digits.empty() && digits.front() == '-';
            if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
                digits.remove_prefix(1);
            // The cap keeps a very long exponent from overflowing while leaving it far beyond the
            // range of a double.
            for (char c : digits)
                exponent = std::min(exponent * 10 + (c - '0'), 100000L);
            if (minus)
                exponent = -exponent;
        }
        std::size_t point = mantissa.find('.');
        std::string_view whole = mantissa.substr(0, point);
        while (!whole.empty() && whole.front() == '0')
            whole.remove_prefix(1);
        // The first significant digit is in the whole part: "12.5e3" has two whole digits, so 3 +
        // 2 - 1 = 4.
        if (!whole.empty())
            return exponent + static_cast<long>(whole.size()) - 1;
        std::string_view fraction = point == std::string_view::npos ? std::string_view {} : mantissa.substr(point + 1);
        std::size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == '0')
            ++zeros;
        // The value is below one before the exponent applies, so the zeros after the point count
        // down: "0.002" gives 0 - 2 - 1 = -3.
        return exponent - static_cast<long>(zeros) - 1;
    }

}

std::optional<std::int32_t> NumberText::ParseInt(std::string_view text)
{
    return ParseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> NumberText::ParseLong(std::string_view text)
{
    return ParseInteger<std::int64_t>(text);
}

std::optional<double> NumberText::ParseDouble(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign is already gone, so this one comparison serves both infinities. The match is
    // case-sensitive.
    if (text == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();

    // Check the shape first: from_chars alone would also take "inf", "nan" and hex-like forms.
    std::size_t i = 0, digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "." alone does
    // not.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    double value = 0;
    auto [end, ec] = FloatChars::Parse(text.data(), text.data() + text.size(), value);
    // The conversion must use up the text that passed the shape check; stopping early counts as a
    // failure.
    if (end != text.data() + text.size())
        return std::nullopt;
    // The same error code covers both ends of the range, so the text itself has to tell them
    // apart: "1e400" has magnitude 400 and "1e-400" has -400.
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinity, too small zero, as the platform's number parser does.
        value = DecimalMagnitude(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // The sign is applied last, which also gives "-0" its negative zero.
    return negative ? -value : value;
}

double NumberText::LenientDouble(std::string_view text)
{
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',')
            c = '.';
    }
    // Commas are not treated as thousands separators: "1,234" reads as 1.234, and "1,234,567" ends
    // up with two points and gives 0.
    return ParseDouble(copy).value_or(0.0);
}

std::string NumberText::FormatDouble(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 as well, so it is written without a sign.
    if (value == 0)
        return "0";

    // 15 significant digits, rounded: d.dddddddddddddde±x
    char buffer[64];
    auto [end, ec] = FloatChars::Scientific(buffer, buffer + sizeof buffer, value, 14);
    if (ec != std::errc())
        return "0";
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.')
            digits.push_back(c);
    }
    // The exponent is taken after rounding to 15 digits, so 999999999999999.9 becomes 1 with
    // exponent 15 and gets the exponent form, "1E+15".
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    // One digit is always kept, because the layouts below read digits[0].
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    // With at most 15 digits, exponent 14 is the last that needs no invented zeros after a full
    // set of digits. On the small side, 0.00001 has exponent -5 and is still written out.
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (exponent >= 0) {
        auto intDigits = static_cast<std::size_t>(exponent) + 1;
        // The digits may end before the units place because trailing zeros were dropped: 1200 is
        // "12" with exponent 3, so two zeros are put back. 1234.5 is "12345" with the same
        // exponent and is split after four digits.
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.push_back('.');
            out.append(digits, intDigits);
        }
    } else {
        out.append("0.");
        // Exponent -1 puts the first digit right after the point, and each step below adds a zero:
        // 0.0025 is "25" with exponent -3, so two zeros go in front.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return out;
}

}
