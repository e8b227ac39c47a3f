#include "data/LmCipher.h"

#include "data/LumioSettings.h"
#include "platform/Log.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <vector>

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
    const EVP_CIPHER* cipher = nullptr;
    switch (key.size()) {
    case 16:
        cipher = EVP_aes_128_cbc();
        break;
    case 24:
        cipher = EVP_aes_192_cbc();
        break;
    case 32:
        cipher = EVP_aes_256_cbc();
        break;
    default:
        return Fail(key.empty() ? "(no cipher key is set)" : "(the cipher key is not 16, 24 or 32 bytes)");
    }
    if (iv.size() != 16)
        return Fail("(the cipher IV is not 16 bytes)");

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return Fail("(no cipher context)");
    auto bytes = [](std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(iv)) != 1)
        return Fail("(cipher set-up failed)");
    if (text.size() > static_cast<std::size_t>(INT32_MAX - 32))
        return Fail("(text too long)");

    std::vector<unsigned char> out(text.size() + 16);
    int written = 0, tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, bytes(text), static_cast<int>(text.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return Fail("(cipher failed)");
    out.resize(static_cast<std::size_t>(written + tail));

    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(out.size() * 2);
    for (unsigned char b : out) {
        result.push_back(hex[b >> 4]);
        result.push_back(hex[b & 0xF]);
    }
    return result;
}

}
