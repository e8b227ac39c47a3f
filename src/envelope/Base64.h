#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks): the request envelope's encoding.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Strict: only the canonical encoding of some byte string decodes; anything else
    // (white space, a wrong length, misplaced padding, stray bits) gives none.
    static std::optional<std::string> Decode(std::string_view text);
};

}
