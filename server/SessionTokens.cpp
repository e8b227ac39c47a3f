#include "SessionTokens.h"

#include "DecimalText.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <memory>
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

    // HMAC() looks its digest up anew on every call, under locks that every worker shares: with
    // eight threads at once a call took 9.7 µs instead of 1.5. A thread keeps its own context and
    // starts it again with the same key for 0.5 µs, waiting for no one.
    class MacContext {
    public:
        // The context of this thread, keyed with secret.
        static EVP_MAC_CTX* For(const std::string& secret)
        {
            thread_local MacContext mine;
            if (!mine.m_ctx || mine.m_key != secret)
                mine.Key(secret);
            else if (EVP_MAC_init(mine.m_ctx.get(), nullptr, 0, nullptr) != 1)
                mine.m_ctx.reset();
            return mine.m_ctx.get();
        }

    private:
        using Ctx = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

        void Key(const std::string& secret)
        {
            m_ctx.reset();
            m_key.clear();
            std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
            if (!mac)
                return;
            Ctx ctx(EVP_MAC_CTX_new(mac.get()), EVP_MAC_CTX_free);
            char digest[] = "SHA256";
            const OSSL_PARAM params[] = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end() };
            if (!ctx || EVP_MAC_init(ctx.get(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), params) != 1)
                return;
            m_ctx = std::move(ctx);
            m_key = secret;
        }

        Ctx m_ctx { nullptr, EVP_MAC_CTX_free };
        std::string m_key;
    };

}

std::string SessionTokens::Mac(std::string_view signedPart) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    EVP_MAC_CTX* ctx = MacContext::For(m_secret);
    if (!ctx || EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) != 1
        || EVP_MAC_final(ctx, digest, &length, sizeof digest) != 1)
        return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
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
