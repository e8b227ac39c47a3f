#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// One field of a request's form body, by its Content-Type: URL-encoded or multipart. The URL's
// query is never read: it is written to the logs of every proxy on the way.
class FormBody {
public:
    struct Field {
        bool malformed { false };           // a multipart body whose framing is broken
        std::optional<std::string> value;   // none when the body has no such field
    };

    static Field Find(std::string_view contentType, std::string_view body, std::string_view name);
    // A field of an application/x-www-form-urlencoded text; "+" reads as a space.
    static std::optional<std::string> UrlEncodedField(std::string_view form, std::string_view name);
    static std::string PercentDecode(std::string_view text);
};

}
