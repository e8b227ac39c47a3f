#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The envelope's JSON text: members in insertion order, no white space, only the escapes JSON
// requires (double quote, backslash, control characters); every other character as it stands.
class CompactJson {
public:
    using Value = nlohmann::ordered_json;

    // Invalid UTF-8 in a string is replaced by U+FFFD rather than failing the whole request or a
    // write to a store. Members of an unordered object print in its own (sorted) order.
    static std::string Print(const Value& value);
    static std::string Print(const nlohmann::json& value);
    // None for anything that is not one complete JSON text. Never throws.
    static std::optional<Value> Parse(std::string_view text);
    // None unless the text is a JSON object.
    static std::optional<Value> ParseObject(std::string_view text);
};

}
