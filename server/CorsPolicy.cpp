/*
 * Brings configured origins into one spelling and matches a request's Origin header against them.
 * AllowOrigin compares whole strings exactly, so an entry that did not go through Normalize may
 * never match. A "*" anywhere in the list answers for every origin that is not empty.
 */
#include "CorsPolicy.h"

#include "DecimalText.h"

#include <algorithm>
#include <cctype>

namespace chainly {

namespace {

bool HostName(std::string_view host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

// Checks only the brackets and the characters between them, not that the address is well formed.
bool Ipv6Literal(std::string_view host)
{
    return host.size() > 2 && host.front() == '[' && host.back() == ']'
        && std::all_of(host.begin() + 1, host.end() - 1, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
}

}

CorsPolicy::CorsPolicy(std::vector<std::string> origins)
    : m_origins(std::move(origins))
    , m_any(std::find(m_origins.begin(), m_origins.end(), "*") != m_origins.end())
{
}

std::optional<std::string> CorsPolicy::AllowOrigin(const std::string& origin) const
{
    // No Origin header: not a cross-origin fetch, nothing to allow.
    if (origin.empty())
        return std::nullopt;
    if (m_any)
        return std::string("*");
    if (std::find(m_origins.begin(), m_origins.end(), origin) != m_origins.end())
        return origin;
    return std::nullopt;
}

std::optional<std::string> CorsPolicy::Normalize(std::string_view origin)
{
    if (origin == "*")
        return std::string("*");
    std::string text(origin);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest(text);
    std::string_view scheme;
    for (std::string_view s : { "http", "https" }) {
        if (rest.starts_with(s) && rest.substr(s.size()).starts_with("://"))
            scheme = s;
    }
    if (scheme.empty())
        return std::nullopt;
    rest.remove_prefix(scheme.size() + 3);
    // The port's colon is the last one after any IPv6 literal's closing bracket.
    const auto bracket = rest.rfind(']');
    // In "[::1]:8080" the bracket is at 4, so the search skips the address's own colons and finds
    // the one at 5.
    const auto colon = rest.find(':', bracket == std::string_view::npos ? 0 : bracket);
    const std::string_view host = rest.substr(0, colon);
    // A slash is in neither character set, so an origin with a path after its host is refused
    // here.
    if (!HostName(host) && !Ipv6Literal(host))
        return std::nullopt;
    std::string result = std::string(scheme) + "://" + std::string(host);
    if (colon != std::string_view::npos) {
        const auto port = DecimalText::ParseInt(rest.substr(colon + 1), 1, 65535);
        if (!port)
            return std::nullopt;
        // Browsers leave the default port out of Origin, so a configured one would never match.
        if (*port != (scheme == "http" ? 80 : 443))
            result += ":" + std::to_string(*port);
    }
    return result;
}

}
