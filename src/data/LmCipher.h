#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

class LumioSettings;

// Enciphers the free-text review the player sends, with the key of LumioSettings.
class LmCipher {
public:
    static constexpr std::string_view EncryptFailedMessage { "text is not a valid string!(Encrypt)" };

    // AES-CBC with PKCS#7 padding over the text's UTF-8 bytes; the key is rijndaelKey's bytes
    // (16, 24 or 32), the IV rijndaelIV's (16). The cipher bytes as upper-case hex. Nothing when
    // the key or IV is missing or the cipher fails; the failure is logged with EncryptFailedMessage.
    static std::optional<std::string> EncryptAES(std::string_view text, const LumioSettings& settings);
    static std::optional<std::string> EncryptAES(std::string_view text, std::string_view key, std::string_view iv);
};

}
