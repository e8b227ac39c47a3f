/*
 * Answers each lookup by walking the field list from the front, with SameName as the one test of a
 * match.
 */
#include "HttpHeaders.h"

#include <strings.h>

namespace chainly {

bool HttpHeaders::SameName(std::string_view a, std::string_view b)
{
    // Equal sizes come first: strncasecmp then stays inside both views, and "Content" cannot match
    // "Content-Length".
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::size_t HttpHeaders::Count(std::string_view name) const
{
    std::size_t n = 0;
    for (const auto& [field, value] : m_fields)
        n += SameName(field, name) ? 1 : 0;
    return n;
}

std::string HttpHeaders::Get(std::string_view name) const
{
    for (const auto& [field, value] : m_fields) {
        if (SameName(field, name))
            return value;
    }
    // A field sent empty looks the same as a missing one; Count tells them apart.
    return {};
}

std::vector<std::string> HttpHeaders::All(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& [field, value] : m_fields) {
        if (SameName(field, name))
            values.push_back(value);
    }
    return values;
}

std::string_view HttpHeaders::TrimSpace(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // After "  " nothing is left here, so empty() must come before back().
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

}
