#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// Which web pages on other origins may read the server's answers. The browser game signs in
// with fetch from its own origin; without a matching origin the browser hides every answer.
// Knows nothing of HTTP: HttpService writes the headers.
class CorsPolicy {
public:
    static constexpr const char* kAllowMethods = "POST, GET, OPTIONS";
    // The game posts forms (URL-encoded or multipart), so Content-Type is all it ever sets.
    static constexpr const char* kAllowHeaders = "Content-Type";
    static constexpr const char* kMaxAgeSeconds = "600";

    CorsPolicy() = default;
    // origins: each normalised by Normalize, or "*".
    explicit CorsPolicy(std::vector<std::string> origins);

    bool Enabled() const { return !m_origins.empty(); }
    // The Access-Control-Allow-Origin value for a request's Origin header, or none when that
    // origin may not read the answer.
    std::optional<std::string> AllowOrigin(const std::string& origin) const;

    // An exact origin as a browser sends it: http or https, a host, an optional port, no path.
    // Lower-cased and without the scheme's default port, or none when malformed. "*" stays "*".
    static std::optional<std::string> Normalize(std::string_view origin);

private:
    std::vector<std::string> m_origins;
    bool m_any { false };
};

}
