/*
 * Encrypts a text with AES-CBC and returns the cipher bytes as hex; the settings overload only
 * supplies the key and IV, and a failed encryption becomes a logged reason and an empty result.
 */
#include "data/LmCipher.h"

#include "data/LumioSettings.h"
#include "envelope/AesCbc.h"
#include "platform/Log.h"

namespace chainly {

namespace {

    std::optional<std::string> Fail(std::string_view reason)
    {
        // The key and IV are never logged; only why the cipher could not run.
        Log::Error(std::string(LmCipher::EncryptFailedMessage) + " " + std::string(reason));
        return std::nullopt;
    }

}

std::optional<std::string> LmCipher::EncryptAES(std::string_view text, const LumioSettings& settings)
{
    return EncryptAES(text, settings.rijndaelKey, settings.rijndaelIV);
}

std::optional<std::string> LmCipher::EncryptAES(std::string_view text, std::string_view key, std::string_view iv)
{
    AesCbc::Result result = AesCbc::Encrypt(text, key, iv);
    if (!result.cipher)
        return Fail(result.error);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(result.cipher->size() * 2);
    for (char c : *result.cipher) {
        // Plain char may be signed, so the cast keeps both table indexes within 0 to 15: byte 0xAB
        // gives hex[10] and hex[11], "AB".
        const auto b = static_cast<unsigned char>(c);
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0xF]);
    }
    return out;
}

}
