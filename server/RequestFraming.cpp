#include "RequestFraming.h"

#include <cstdint>
#include <strings.h>

namespace chainly {

namespace {

// The methods whose body the library reads before routing; any other leaves a body unread.
bool ReadsBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Digits only: the library would read "abc" as 0 and "-1" as a length near 2^64.
// Lengths too long to hold come back as the largest value, over any limit.
std::optional<std::uint64_t> Length(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    if (text.size() > 18)
        return UINT64_MAX;
    return std::stoull(text);
}

}

std::optional<RequestFraming::Refusal> RequestFraming::Check(const std::string& method, const httplib::Headers& headers, std::size_t maxBody)
{
    if (headers.count("Transfer-Encoding") > 0)
        return Refusal { 411, "a body needs a Content-Length" };

    std::optional<std::string> declared;
    const auto [first, last] = headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
        const std::string value = Trimmed(it->second);
        if (!Length(value))
            return Refusal { 400, "malformed Content-Length" };
        if (declared && *declared != value)
            return Refusal { 400, "conflicting Content-Length" };
        declared = value;
    }

    const auto [encFirst, encLast] = headers.equal_range("Content-Encoding");
    for (auto it = encFirst; it != encLast; ++it) {
        if (strcasecmp(Trimmed(it->second).c_str(), "identity") != 0)
            return Refusal { 415, "compressed bodies are not accepted" };
    }

    const std::uint64_t length = declared ? *Length(*declared) : 0;
    if (ReadsBody(method) && !declared)
        return Refusal { 411, "a body needs a Content-Length" };
    if (!ReadsBody(method) && length > 0)
        return Refusal { 400, "this method takes no body" };
    if (length > maxBody)
        return Refusal { 413, "body too large" };
    return std::nullopt;
}

}
