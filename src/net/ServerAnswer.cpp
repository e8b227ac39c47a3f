/*
 * Turns the body of a game-server reply into a checked JSON value and reads typed fields out of
 * it. Read tests the success flag and the size, has ParseRaw parse the text with its escapes kept,
 * and builds an instance only when result.status fits an int. The static readers all look their
 * key up through Member, so an absent key, a null and a parent that is not an object fall back to
 * the same default instead of throwing.
 */
#include "net/ServerAnswer.h"

#include "data/NumberText.h"
#include "envelope/ResultCode.h"

#include <cmath>
#include <limits>

namespace chainly {

namespace {

    // The pointer leads into the object passed in, so it holds only while that object lives and is
    // not changed.
    const ServerAnswer::Json* Member(const ServerAnswer::Json& object, std::string_view key)
    {
        if (!object.is_object())
            return nullptr;
        auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    const std::string* StringMember(const ServerAnswer::Json& object, std::string_view key)
    {
        const auto* value = Member(object, key);
        return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
    }

}

std::optional<ServerAnswer::Json> ServerAnswer::ParseRaw(std::string_view text)
{
    // Re-escape every backslash inside a string, so the parser hands the escape back as written.
    // The same pass counts the brackets outside strings, so a deep text is refused before the
    // parser builds any of it.
    std::string escaped;
    escaped.reserve(text.size() + 16);
    bool inString = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inString) {
            if (c == '[' || c == '{') {
                // The bracket that would open level 33 ends the pass; 32 levels still go through.
                if (++depth > MAX_DEPTH)
                    return std::nullopt;
            } else if (c == ']' || c == '}') {
                // A stray closing bracket can take the depth below zero; the parser then rejects
                // the text at that bracket.
                --depth;
            }
            inString = c == '"';
            escaped += c;
            continue;
        }
        if (c == '"') {
            inString = false;
            escaped += c;
        } else if (c == '\\' && i + 1 < text.size()) {
            // The character after the backslash is consumed here, so an escaped quote does not end
            // the string.
            char next = text[++i];
            escaped += "\\\\";
            // A quote or backslash needs an escape of its own after the doubled one: \" becomes
            // \\\" and parses back to \", while \n becomes \\n and parses back to \n.
            if (next == '"' || next == '\\')
                escaped += '\\';
            escaped += next;
        } else {
            escaped += c;
        }
    }
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    Json parsed = Json::parse(escaped, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<ServerAnswer> ServerAnswer::Read(bool success, const std::optional<std::string>& response)
{
    if (!success || !response || response->size() > MAX_BYTES)
        return std::nullopt;
    auto json = ParseRaw(*response);
    if (!json || !json->is_object())
        return std::nullopt;
    const Json* result = Member(*json, "result");
    auto status = result && result->is_object() ? TruncatedNumber(*result, "status") : std::nullopt;
    if (!status)
        return std::nullopt;
    // The "result" object is proved present by now, which result() relies on when it calls at().
    return ServerAnswer(std::move(*json), *status);
}

bool ServerAnswer::IsOk() const { return m_status == ResultCode::RESULT_OK; }

std::string ServerAnswer::Text(const Json& object, std::string_view key)
{
    const auto* text = StringMember(object, key);
    return text ? *text : std::string();
}

// The server's counts are expected as text: "5" is read, while a bare JSON 5 gives 0.
std::int32_t ServerAnswer::Int(const Json& object, std::string_view key)
{
    const auto* text = StringMember(object, key);
    return text ? NumberText::LenientInt(*text) : 0;
}

std::int64_t ServerAnswer::Long(const Json& object, std::string_view key)
{
    const auto* text = StringMember(object, key);
    return text ? NumberText::LenientLong(*text) : 0;
}

double ServerAnswer::Double(const Json& object, std::string_view key, bool commaIsPoint)
{
    const auto* text = StringMember(object, key);
    if (!text)
        return 0.0;
    if (commaIsPoint)
        return NumberText::LenientDouble(*text);
    return NumberText::ParseDouble(*text).value_or(0.0);
}

std::optional<double> ServerAnswer::Number(const Json& object, std::string_view key)
{
    const auto* value = Member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<int> ServerAnswer::TruncatedNumber(const Json& object, std::string_view key)
{
    const auto* value = Member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_integer()) {
        // Unsigned values are compared as unsigned, since one above the int64 range would turn
        // negative if read as signed. 4294967297 gives none, not 1.
        if (value->is_number_unsigned()) {
            auto n = value->get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return std::nullopt;
            return static_cast<int>(n);
        }
        auto n = value->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    double truncated = std::trunc(value->get<double>());
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined. The negated form also turns NaN away.
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(truncated);
}

// The result is a copy, so it outlives the answer it was taken from.
ServerAnswer::Json ServerAnswer::Object(const Json& object, std::string_view key)
{
    const auto* value = Member(object, key);
    return value && value->is_object() ? *value : Json();
}

ServerAnswer::Json ServerAnswer::Array(const Json& object, std::string_view key)
{
    const auto* value = Member(object, key);
    return value && value->is_array() ? *value : Json();
}

}
