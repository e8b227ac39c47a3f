// What the server reads of a request before the router: the framing check on the headers alone,
// and the form field "params" from the body.
// Input: the method on the first line, header lines "Name: value" up to an empty line, then the body.
#include "FormBody.h"
#include "FuzzCheck.h"
#include "HttpHeaders.h"
#include "RequestFraming.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

constexpr std::size_t kMaxBody = 65536;

std::string_view NextLine(std::string_view& text)
{
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string method(NextLine(text));
    HttpHeaders headers;
    while (!text.empty()) {
        std::string_view line = NextLine(text);
        if (line.empty())
            break;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        headers.Add(std::string(line.substr(0, colon)), std::string(value));
    }
    const std::string_view body = text;

    const auto refusal = RequestFraming::Check(method, headers, kMaxBody);
    if (refusal) {
        const int http = refusal->http;
        Require(http == 400 || http == 411 || http == 413 || http == 415, "an unexpected refusal status");
        Require(refusal->reason && *refusal->reason, "a refusal without a reason");
    } else {
        Require(headers.Count("Transfer-Encoding") == 0, "a chunked body was let through");
        const bool readsBody = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
        Require(!readsBody || headers.Count("Content-Length") > 0, "a body without a Content-Length was let through");
        if (headers.Count("Content-Length") > 0) {
            const std::string length = headers.Get("Content-Length");
            Require(length.find_first_not_of(" \t0123456789") == std::string::npos, "a malformed Content-Length was let through", length);
        }
    }

    const FormBody::Field params = FormBody::Find(headers.Get("Content-Type"), body, "params");
    // Decoding only ever shortens a field: it is never longer than the body it came from.
    if (params.value)
        Require(params.value->size() <= body.size(), "a form field longer than the body");
    return 0;
}
