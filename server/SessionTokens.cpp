#include "SessionTokens.h"

#include "DecimalText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

namespace chainly {

namespace {

    // The four signed parts, as digits only: a sign, a space or a leading zero would let one value
    // have two spellings.
    std::optional<std::int64_t> Part(std::string_view text)
    {
        if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0'))
            return std::nullopt;
        std::int64_t n = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }

}

std::string SessionTokens::Mac(std::string_view signedPart) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()), reinterpret_cast<const unsigned char*>(signedPart.data()),
            signedPart.size(), digest, &length))
        return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(HEX[digest[i] >> 4]);
        out.push_back(HEX[digest[i] & 15]);
    }
    return out;
}

std::string SessionTokens::Issue(std::int64_t userId, std::int64_t now) const
{
    const std::string signedPart
        = "1." + DecimalText::Int(userId) + "." + DecimalText::Int(now) + "." + DecimalText::Int(now + kLifetimeSeconds);
    return signedPart + "." + Mac(signedPart);
}

SessionTokens::Check SessionTokens::Verify(std::string_view token, std::int64_t userId, std::int64_t now) const
{
    if (token.size() > kMaxTokenLength)
        return Check::Malformed;
    const auto macAt = token.rfind('.');
    if (macAt == std::string_view::npos)
        return Check::Malformed;
    const std::string_view signedPart = token.substr(0, macAt);
    const std::string_view mac = token.substr(macAt + 1);
    const std::string expected = Mac(signedPart);
    // The MAC first, in constant time: nothing about a forged token is read before it passes.
    if (expected.empty() || mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0)
        return Check::Malformed;

    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const auto dot = signedPart.find('.', from);
        parts.push_back(signedPart.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos)
            break;
        from = dot + 1;
    }
    if (parts.size() != 4 || parts[0] != "1")
        return Check::Malformed;
    auto owner = Part(parts[1]);
    auto issued = Part(parts[2]);
    auto expires = Part(parts[3]);
    if (!owner || !issued || !expires || *expires <= *issued)
        return Check::Malformed;
    if (*owner != userId)
        return Check::OtherPlayer;
    if (now >= *expires || *issued > now + kClockSkewSeconds)
        return Check::Expired;
    return Check::Valid;
}

std::string SessionTokens::RandomSecret()
{
    std::string secret(kMinSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(secret.data()), static_cast<int>(secret.size())) != 1)
        std::abort(); // a guessable secret would let anyone sign in as anyone
    return secret;
}

}
