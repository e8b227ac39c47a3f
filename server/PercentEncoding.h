#pragma once

#include <string>
#include <string_view>

namespace chainly {

// %XX escapes of request paths and URL-encoded forms. A "%" not followed by two hex digits stays
// as it is, as browsers send it.
class PercentEncoding {
public:
    // Forms also write a space as "+"; paths do not.
    static std::string Decode(std::string_view text, bool plusIsSpace);
};

}
