/*
 * Encrypts text with AES-CBC through Nettle or OpenSSL, chosen at build time. Encrypt checks the
 * key, IV and text length before either branch runs, and the key's length then picks the AES
 * variant. A failure comes back as a message without cipher bytes.
 */
#include "envelope/AesCbc.h"

#if defined(CHAINLY_CRYPTO_NETTLE)
#include <nettle/aes.h>
#include <nettle/cbc.h>
#else
#include <openssl/evp.h>
#endif

#include <cstdint>
#include <memory>

namespace chainly {

namespace {

    constexpr std::size_t BLOCK = 16;

    AesCbc::Result Fail(std::string why) { return { std::nullopt, std::move(why) }; }

#if defined(CHAINLY_CRYPTO_NETTLE)
    template <typename Context>
    std::string Run(Context& ctx, nettle_cipher_func* encrypt, std::string_view iv, const std::string& padded)
    {
        // Nettle overwrites the chaining block as it goes, so it works on a copy of the IV.
        // Encrypt has already checked that the IV fills exactly one block, and the padded text is
        // a whole number of blocks, as cbc_encrypt requires.
        std::uint8_t chain[BLOCK];
        std::copy(iv.begin(), iv.end(), chain);
        std::string out(padded.size(), '\0');
        cbc_encrypt(&ctx, encrypt, BLOCK, chain, padded.size(), reinterpret_cast<std::uint8_t*>(out.data()),
            reinterpret_cast<const std::uint8_t*>(padded.data()));
        return out;
    }
#endif

}

AesCbc::Result AesCbc::Encrypt(std::string_view text, std::string_view key, std::string_view iv)
{
    if (key.empty())
        return Fail("(no cipher key is set)");
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        return Fail("(the cipher key is not 16, 24 or 32 bytes)");
    if (iv.size() != BLOCK)
        return Fail("(the cipher IV is not 16 bytes)");
    // OpenSSL takes lengths as int; the margin of 32 leaves room for padding, and both builds
    // share the limit.
    if (text.size() > static_cast<std::size_t>(INT32_MAX - 32))
        return Fail("(text too long)");
    auto bytes = [](std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };

#if defined(CHAINLY_CRYPTO_NETTLE)
    // PKCS#7: always at least one byte of padding, a whole block when the text fills its last one.
    std::string padded(text);
    // A text of 5 bytes gets 11 bytes of value 11; one of 16 gets 16 of value 16.
    const std::size_t pad = BLOCK - text.size() % BLOCK;
    padded.append(pad, static_cast<char>(pad));
    switch (key.size()) {
    case 16: {
        aes128_ctx ctx;
        aes128_set_encrypt_key(&ctx, bytes(key));
        return { Run(ctx, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), iv, padded), {} };
    }
    case 24: {
        aes192_ctx ctx;
        aes192_set_encrypt_key(&ctx, bytes(key));
        return { Run(ctx, reinterpret_cast<nettle_cipher_func*>(aes192_encrypt), iv, padded), {} };
    }
    // Only 32 bytes can reach this case, as other lengths were refused above.
    default: {
        aes256_ctx ctx;
        aes256_set_encrypt_key(&ctx, bytes(key));
        return { Run(ctx, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), iv, padded), {} };
    }
    }
#else
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : key.size() == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return Fail("(no cipher context)");
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(iv)) != 1)
        return Fail("(cipher set-up failed)");
    // Padding adds at most one block. For 20 bytes, Update writes 16 and Final the other 16, so
    // the 36 byte buffer is cut to 32.
    std::string out(text.size() + BLOCK, '\0');
    int written = 0, tail = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), dst, &written, bytes(text), static_cast<int>(text.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), dst + written, &tail) != 1)
        return Fail("(cipher failed)");
    out.resize(static_cast<std::size_t>(written + tail));
    return { std::move(out), {} };
#endif
}

}
