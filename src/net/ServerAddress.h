#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The game server's base URL as the player or the page sets it. Plain HTTP carries the session
// token and the whole record readable by anyone on the way, so it is only for a development
// server on this machine; every other host must be reached over HTTPS.
class ServerAddress {
public:
    struct Checked {
        // The URL without trailing slashes; none when refused.
        std::optional<std::string> url;
        // Why it was refused, for the player; empty when accepted.
        std::string error;
    };

    static Checked Check(std::string_view url);

    // 127.0.0.0/8 in dotted-quad form, ::1 and localhost. Other spellings curl would also take
    // as loopback (127.1, a decimal address) are not loopback here: they need HTTPS.
    static bool IsLoopbackHost(std::string_view host);
};

}
