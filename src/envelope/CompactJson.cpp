/*
 * Prints and parses JSON through nlohmann's library, giving an empty optional for bad text.
 */
#include "envelope/CompactJson.h"

namespace chainly {

std::string CompactJson::Print(const Value& value)
{
    // Indent -1 prints without line breaks or spaces, and false leaves non-ASCII characters
    // unescaped.
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string CompactJson::Print(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::optional<CompactJson::Value> CompactJson::Parse(std::string_view text)
{
    // With exceptions off, a parse error yields a discarded value.
    Value parsed = Value::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<CompactJson::Value> CompactJson::ParseObject(std::string_view text)
{
    auto parsed = Parse(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

}
