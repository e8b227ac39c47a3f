#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The store's in-memory map: text keys to text values, in the order keys were first added.
using StoreEntries = nlohmann::ordered_map<std::string, std::string>;

// The store's JSON text: one object without white space whose values are all strings,
// {"DragCount":"5","IsBgmOn":"1"}.
class StoreJson {
public:
    // Texts without quotes, backslashes or control characters print byte for byte; those are
    // escaped as JSON requires, and bytes that are not UTF-8 become U+FFFD, so the file always
    // reads back.
    static std::string Print(const StoreEntries& entries);
    static void AppendQuoted(std::string& out, std::string_view text);

    // Nothing when the text is not a JSON object. Values that are not strings keep their
    // compact JSON text; one nested deeper than MAX_DEPTH is dropped with a logged error.
    static std::optional<StoreEntries> Parse(std::string_view text);

    // Stored values nest a few levels at most. A far deeper one is damage: printing or copying it
    // (both recurse) would run out of stack, so it is refused while it is read, never built.
    static constexpr int MAX_DEPTH { 64 };
    // Parses without exceptions; a text nested deeper than MAX_DEPTH reads as discarded, like one
    // that is not JSON.
    template <typename Json>
    static Json ParseBounded(std::string_view text);
};

template <typename Json>
Json StoreJson::ParseBounded(std::string_view text)
{
    bool tooDeep = false;
    Json value = Json::parse(text.begin(), text.end(), [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start;
        if (opens && depth >= MAX_DEPTH)
            tooDeep = true;
        return !tooDeep;
    }, false);
    return tooDeep ? Json(Json::value_t::discarded) : value;
}

}
