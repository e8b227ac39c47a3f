#pragma once

#include "HttpHeaders.h"

#include <cstddef>
#include <optional>
#include <string>

namespace chainly {

// Decides from the headers alone, before any byte of the body is read, whether the server will
// read it: only a body with one plain Content-Length within the limit, never chunked or
// compressed (the game sends neither), so nothing is buffered or inflated past --max-body.
class RequestFraming {
public:
    // A URL-encoded form is parsed whole into memory; the game sends multipart past 256 characters.
    static constexpr std::size_t kMaxUrlEncodedBody = 8 * 1024;

    struct Refusal {
        int http { 400 };
        const char* reason { "" };
    };

    static std::optional<Refusal> Check(const std::string& method, const HttpHeaders& headers, std::size_t maxBody);
};

}
