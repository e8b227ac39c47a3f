#pragma once

#include <nlohmann/json.hpp>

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
    // compact JSON text.
    static std::optional<StoreEntries> Parse(std::string_view text);
};

}
