/*
 * Reads typed values out of a parsed JSON object, refusing rather than converting what does not
 * fit. The accessors for numbers sent as strings go through Text(), which checks kind, length and
 * NUL, and then leave parsing and range to DecimalText. Number() alone reads a real JSON number.
 */
#include "Params.h"

#include "DecimalText.h"

namespace chainly {

std::optional<std::string> Params::Text(const char* name, std::size_t maxLength) const
{
    auto it = m_object.find(name);
    if (it == m_object.end() || !it->is_string())
        return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    // NUL has no place in any of the game's texts, and PostgreSQL cannot store it.
    if (text.size() > maxLength || text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

std::optional<std::int64_t> Params::IntText(const char* name, std::int64_t min, std::int64_t max) const
{
    // Ample for any 64-bit value, whose longest plain form, -9223372036854775808, has 20
    // characters.
    auto text = Text(name, 32);
    if (!text)
        return std::nullopt;
    return DecimalText::ParseInt(*text, min, max);
}

std::optional<std::int64_t> Params::Id(const char* name, std::int64_t min, std::int64_t max) const
{
    auto text = Text(name, 32);
    if (!text)
        return std::nullopt;
    return DecimalText::ParseCanonical(*text, min, max);
}

std::optional<double> Params::DoubleText(const char* name) const
{
    auto text = Text(name, 64);
    if (!text)
        return std::nullopt;
    return DecimalText::ParseDouble(*text);
}

std::optional<std::int64_t> Params::Number(const char* name, std::int64_t min, std::int64_t max) const
{
    auto it = m_object.find(name);
    if (it == m_object.end() || !it->is_number_integer())
        return std::nullopt;
    std::int64_t value = 0;
    // Values above INT64_MAX must go before the cast: 9223372036854775808 would turn into the
    // lowest negative number and could pass a caller's minimum. The range check below then sees
    // the true value.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        value = static_cast<std::int64_t>(u);
    } else {
        value = it->get<std::int64_t>();
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

}
