#pragma once

#include "HttpHeaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// One request as the service hands it on: plain values, no socket. The head is read first and
// screened before any byte of the body is; the body follows only when the head passed.
struct IncomingRequest {
    std::string method;
    std::string target;  // as sent, the query included
    std::string path;    // the target's path, percent-decoded
    int version { 11 };  // 10 or 11
    HttpHeaders headers;
    std::string body;
    std::string remote;  // the client's address

    // Reads the request line and the header fields of a head that ends in an empty line. None when
    // it is not HTTP/1.x or a field line has no name.
    static std::optional<IncomingRequest> ParseHead(std::string_view head);
    static std::string DecodePath(std::string_view target);
};

}
