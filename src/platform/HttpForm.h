#pragma once

#include "platform/Http.h"

#include <string>
#include <vector>

namespace chainly {

// The bytes of a request's text fields, for clients that send raw bodies (the browser's fetch).
class HttpForm {
public:
    struct Body {
        std::string contentType;
        std::string bytes;
    };

    // name=value&… with every byte but the unreserved ones percent-encoded, as curl escapes them.
    static std::string UrlEncoded(const std::vector<HttpField>& fields);
    // The URL with the fields appended to its query.
    static std::string WithQuery(const std::string& url, const std::vector<HttpField>& fields);
    // multipart/form-data (RFC 7578), each field a text/plain UTF-8 part. The boundary is made from
    // `seed` and lengthened until no value contains it.
    static Body Multipart(const std::vector<HttpField>& fields, std::uint64_t seed);
    // The body of a POST in the request's chosen form.
    static Body For(const HttpRequest& request, std::uint64_t seed);
};

}
