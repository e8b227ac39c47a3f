#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// Reads the fields of a multipart/form-data body (RFC 7578), which the game sends when a value
// is long: every part's name and content, text or not. Bounded in parts and in the size of each
// part's headers; a body that breaks the framing is refused whole rather than read in part.
class MultipartForm {
public:
    static constexpr std::size_t kMaxParts = 64;
    static constexpr std::size_t kMaxPartHeaders = 2048;
    static constexpr std::size_t kMaxBoundary = 70;

    struct Part {
        std::string name;
        std::string content;
    };

    // The boundary named by a Content-Type of multipart/form-data, or none.
    static std::optional<std::string> Boundary(std::string_view contentType);
    // Every part in order, or none when the body is not framed by that boundary.
    static std::optional<std::vector<Part>> Parse(std::string_view body, std::string_view boundary);
};

}
