/*
 * Converts bytes to and from Base64 through Nettle or OpenSSL, chosen at build time. Decode does
 * its own checks on length, alphabet and padding before the library sees the text, then encodes
 * padded results again to compare them with the input.
 */
#include "envelope/Base64.h"

#if defined(CHAINLY_CRYPTO_NETTLE)
#include <nettle/base64.h>
#else
#include <openssl/evp.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace chainly {

std::string Base64::Encode(std::string_view bytes)
{
    if (bytes.empty())
        return {};
#if defined(CHAINLY_CRYPTO_NETTLE)
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return out;
#else
    // Four characters for each started group of three bytes: 4 bytes need 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which after the last chunk lands on the string's
    // own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; chunk by a multiple of 3 so every piece pads only at the end.
    constexpr std::size_t chunk = 3 * (1 << 20);
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n)));
    }
    out.resize(written);
    return out;
#endif
}

static bool IsAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// "QQ==" decodes to the letter A. "QR==" differs only in bits that the byte doesn't use, so it is
// refused.
std::optional<std::string> Base64::Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::string();
    std::size_t padding = 0;
    // The length is a multiple of 4 and not zero here, so the last two characters exist.
    if (text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    // An "=" before the trailing padding fails here, as does white space, which OpenSSL's decoder
    // would skip at the start.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i]))
            return std::nullopt;
    }
#if defined(CHAINLY_CRYPTO_NETTLE)
    // This length is an upper bound; the decoder reports the true count.
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t written = out.size();
    if (!base64_decode_update(&ctx, &written, reinterpret_cast<std::uint8_t*>(out.data()), text.size(), text.data())
        || !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(written);
#else
    std::string out(3 * (text.size() / 4), '\0');
    // A multiple of 4 keeps every group whole across chunks, and only the last chunk can hold
    // padding.
    constexpr std::size_t chunk = 4 * (1 << 20);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t n = std::min(chunk, text.size() - at);
        const int got = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
            reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(n));
        if (got < 0)
            return std::nullopt;
        written += static_cast<std::size_t>(got);
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(written - padding);
#endif
    // Reject encodings whose unused trailing bits are set: they are not what any encoder writes.
    if (padding != 0 && Encode(out) != text)
        return std::nullopt;
    return out;
}

}
