#include "platform/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace chainly {

namespace {

    std::to_chars_result Copy(char* first, char* last, const char* text, int length)
    {
        if (length < 0 || length > last - first)
            return { last, std::errc::value_too_large };
        std::memcpy(first, text, static_cast<std::size_t>(length));
        return { first + length, std::errc() };
    }

    // "1.5e+00" and "inf" as to_chars spells them; printf may say "-inf" too, which matches.
    int Print(char (&buffer)[64], double value, int precision)
    {
        if (std::isnan(value))
            return std::snprintf(buffer, sizeof buffer, std::signbit(value) ? "-nan" : "nan");
        return std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    }

}

std::to_chars_result FloatChars::Scientific(char* first, char* last, double value)
{
#if defined(__EMSCRIPTEN__)
    return PortableScientific(first, last, value);
#else
    return std::to_chars(first, last, value, std::chars_format::scientific);
#endif
}

std::to_chars_result FloatChars::Scientific(char* first, char* last, double value, int precision)
{
#if defined(__EMSCRIPTEN__)
    return PortableScientific(first, last, value, precision);
#else
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#endif
}

std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value)
{
#if defined(__EMSCRIPTEN__)
    return PortableParse(first, last, value);
#else
    return std::from_chars(first, last, value, std::chars_format::general);
#endif
}

std::to_chars_result FloatChars::PortableScientific(char* first, char* last, double value)
{
    char buffer[64];
    if (!std::isfinite(value))
        return Copy(first, last, buffer, Print(buffer, value, 0));
    // The fewest digits that read back as the same double; printf rounds each try correctly.
    int length = 0;
    for (int precision = 0; precision <= 17; ++precision) {
        length = Print(buffer, value, precision);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return Copy(first, last, buffer, length);
}

std::to_chars_result FloatChars::PortableScientific(char* first, char* last, double value, int precision)
{
    char buffer[64];
    if (precision < 0 || precision > 40)
        return { last, std::errc::invalid_argument };
    return Copy(first, last, buffer, Print(buffer, value, precision));
}

std::from_chars_result FloatChars::PortableParse(const char* first, const char* last, double& value)
{
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    // strtod also takes spaces, '+' and hex, which from_chars refuses.
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return { first, std::errc::invalid_argument };
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        last = p + 1; // "0x1" reads as the 0 before the x, as from_chars reads it
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return { first, std::errc::invalid_argument };
    const char* stop = first + (end - text.c_str());
    // Overflow, or underflow all the way to zero: out of range, and the value is left alone.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0))
        return { stop, std::errc::result_out_of_range };
    value = parsed;
    return { stop, std::errc() };
}

}
