/*
 * Converts a store's map to JSON text and back. Print sends keys and values through AppendQuoted,
 * which checks the UTF-8 itself, so damaged bytes in a value cannot make the text unreadable.
 * Parse takes more than Print writes: values of other JSON types are accepted and kept as text,
 * and the next Print writes them as strings.
 */
#include "data/StoreJson.h"

#include "platform/Log.h"

#include <set>

#include <cstdint>

namespace chainly {

namespace {

    // Length of the well-formed UTF-8 sequence at `i`, or 0 (overlong forms, surrogates and
    // code points above U+10FFFF are not well-formed).
    std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
    {
        auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
        std::uint8_t b = at(i);
        std::size_t length;
        // The range allowed for the second byte. Four lead bytes narrow it: E0 and F0 to shut out
        // overlong forms, ED to shut out surrogates, F4 to stay within U+10FFFF. Later bytes use
        // the full range.
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (b < 0x80)
            return 1;
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else
            return 0;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > s.size())
            return 0;
        if (at(i + 1) < lo || at(i + 1) > hi)
            return 0;
        for (std::size_t k = 2; k < length; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return 0;
        }
        return length;
    }

}

void StoreJson::AppendQuoted(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x80) {
            std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // Only one byte is skipped, so reading resumes at the next one and no good
                // character is swallowed: E2 82 followed by "A" gives two U+FFFD and then "A".
                out.append("\xEF\xBF\xBD");
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

// Entries print in the map's order with nothing between them but a comma, so equal maps in equal
// order give equal bytes. An empty map gives "{}".
std::string StoreJson::Print(const StoreEntries& entries)
{
    std::string out;
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first)
            out.push_back(',');
        first = false;
        AppendQuoted(out, key);
        out.push_back(':');
        AppendQuoted(out, value);
    }
    out.push_back('}');
    return out;
}

std::optional<StoreEntries> StoreJson::Parse(std::string_view text)
{
    // Values past MAX_DEPTH are not built; the keys that held them are dropped afterwards.
    std::string key;
    std::set<std::string> tooDeep;
    // The parser reports the outer object's start at depth 0 and its keys at depth 1, so `key`
    // holds the store key whose value is being read, even deep inside it. A value's own outermost
    // bracket is at depth 1, which is why the test is > here and >= in ParseBounded: both allow 64
    // levels.
    auto bound = [&](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
        using Event = nlohmann::ordered_json::parse_event_t;
        if (event == Event::key && depth == 1)
            key = parsed.get<std::string>();
        if ((event == Event::array_start || event == Event::object_start) && depth > MAX_DEPTH) {
            tooDeep.insert(key);
            return false;
        }
        return true;
    };
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which fails the object test below.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text.begin(), text.end(), bound, false);
    if (!doc.is_object())
        return std::nullopt;
    StoreEntries entries;
    for (auto& [name, value] : doc.items()) {
        // Refusing an inner array or object leaves the rest of its value standing, so the whole
        // key is dropped rather than stored with a hole in it.
        if (tooDeep.contains(name))
            Log::Error("Stored " + name + " nests too deep to read; dropped");
        else if (value.is_string())
            entries[name] = value.get<std::string>();
        else
            entries[name] = value.dump();
    }
    return entries;
}

}
