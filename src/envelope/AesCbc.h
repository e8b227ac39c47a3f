#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// AES in CBC mode with PKCS#7 padding, as OpenSSL's EVP ciphers write it. The desktop and the
// server use OpenSSL, the browser build Nettle; both give the same bytes.
class AesCbc {
public:
    struct Result {
        std::optional<std::string> cipher; // the raw cipher bytes
        std::string error;                 // why not, when there are none; never holds the key
    };
    // key: 16, 24 or 32 bytes; iv: 16 bytes.
    static Result Encrypt(std::string_view text, std::string_view key, std::string_view iv);
};

}
