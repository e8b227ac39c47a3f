#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// A game-server answer as the result handlers read it. The answer's strings are kept as they
// stand between their quotes: an escape such as a backslash, "u" and four hexadecimal digits
// stays those six characters (names are decoded where shown, with UnicodeToString).
class ServerAnswer {
public:
    using Json = nlohmann::json;

    // The game's answers are a few kilobytes, nested a few levels. A longer or deeper text is
    // refused before anything is built from it: copying, printing or comparing a value recurses
    // once per level, so a deep one would run the game out of stack.
    static constexpr std::size_t MAX_BYTES { 1u << 20 };
    static constexpr int MAX_DEPTH { 32 };

    // None when there was no answer: no body, a body that is not a JSON object, one longer than
    // MAX_BYTES or nested deeper than MAX_DEPTH, or one without a numeric "status" inside a
    // "result" object.
    static std::optional<ServerAnswer> Read(bool success, const std::optional<std::string>& response);
    // The JSON value of a text with every string left unescaped as written; none when not JSON
    // or nested deeper than MAX_DEPTH.
    static std::optional<Json> ParseRaw(std::string_view text);

    // "result"."status", truncated toward zero.
    int status() const { return m_status; }
    bool IsOk() const;
    const Json& json() const { return m_json; }
    const Json& result() const { return m_json.at("result"); }

    // The field kinds. An absent or null field reads as empty text, 0 or null.
    static std::string Text(const Json& object, std::string_view key);
    // A string of decimal digits; 0 when absent, not a string or not a number in range.
    static std::int32_t Int(const Json& object, std::string_view key);
    static std::int64_t Long(const Json& object, std::string_view key);
    // A string holding a decimal number with "." as separator; 0 when it does not parse.
    // `commaIsPoint` reads every "," as "." first.
    static double Double(const Json& object, std::string_view key, bool commaIsPoint = false);
    // A JSON number, or none.
    static std::optional<double> Number(const Json& object, std::string_view key);
    // The JSON number truncated toward zero into an int; none when absent, not a number or out of range.
    static std::optional<int> TruncatedNumber(const Json& object, std::string_view key);
    // Objects and arrays pass on as they are; null when absent or of another kind.
    static Json Object(const Json& object, std::string_view key);
    static Json Array(const Json& object, std::string_view key);

private:
    ServerAnswer(Json json, int status)
        : m_json(std::move(json))
        , m_status(status)
    {
    }

    Json m_json;
    int m_status { 0 };
};

}
