/*
 * Runs the headers through a fixed series of checks and returns the first refusal, or nothing when
 * the request may go on. Each Content-Length must be plain digits and agree with the others before
 * the length is held against the method, the server's limit and the tighter limit for URL-encoded
 * forms.
 */
#include "RequestFraming.h"

#include <cstdint>
#include <strings.h>

namespace chainly {

namespace {

// The methods that carry a body; any other must not send one.
bool ReadsBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

std::string Trimmed(const std::string& s) { return std::string(HttpHeaders::TrimSpace(s)); }

// Digits only: a lenient reader would take "abc" for 0 and "-1" for a length near 2^64.
// Lengths too long to hold come back as the largest value, over any limit.
std::optional<std::uint64_t> Length(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Any 18 digits fit in 64 bits, so stoull below cannot throw for range. Leading zeros count as
    // digits too.
    if (text.size() > 18)
        return UINT64_MAX;
    return std::stoull(text);
}

}

std::optional<RequestFraming::Refusal> RequestFraming::Check(const std::string& method, const HttpHeaders& headers, std::size_t maxBody)
{
    if (headers.Count("Transfer-Encoding") > 0)
        return Refusal { 411, "a body needs a Content-Length" };

    std::optional<std::string> declared;
    for (const std::string& raw : headers.All("Content-Length")) {
        const std::string value = Trimmed(raw);
        if (!Length(value))
            return Refusal { 400, "malformed Content-Length" };
        // The trimmed texts are compared, not the numbers: "10" twice agrees, "10" and "010"
        // conflict.
        if (declared && *declared != value)
            return Refusal { 400, "conflicting Content-Length" };
        declared = value;
    }

    for (const std::string& encoding : headers.All("Content-Encoding")) {
        if (strcasecmp(Trimmed(encoding).c_str(), "identity") != 0)
            return Refusal { 415, "compressed bodies are not accepted" };
    }

    // The inner dereference holds because declared is only ever set to text that Length accepted.
    const std::uint64_t length = declared ? *Length(*declared) : 0;
    // These methods must declare a length even when it is 0; the others may send "Content-Length:
    // 0" but nothing larger.
    if (ReadsBody(method) && !declared)
        return Refusal { 411, "a body needs a Content-Length" };
    if (!ReadsBody(method) && length > 0)
        return Refusal { 400, "this method takes no body" };
    if (length > maxBody)
        return Refusal { 413, "body too large" };
    // 33 is the length of the type's name, so a header with parameters after it, such as ";
    // charset=UTF-8", still matches.
    if (length > kMaxUrlEncodedBody && strncasecmp(Trimmed(headers.Get("Content-Type")).c_str(), "application/x-www-form-urlencoded", 33) == 0)
        return Refusal { 413, "URL-encoded forms over 8 KiB are not accepted: send multipart/form-data" };
    return std::nullopt;
}

}
