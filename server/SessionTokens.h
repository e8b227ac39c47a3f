#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The proof a sign-in hands out: "1.USERID.ISSUED.EXPIRES.MAC", where MAC is the hex HMAC-SHA-256 of
// the first four parts under the server's secret. Nothing is stored: every process that holds the
// same secret accepts the tokens of the others, and a token is good until it expires.
class SessionTokens {
public:
    static constexpr std::int64_t kLifetimeSeconds { 30 * 24 * 3600 };
    // Clocks of processes behind one balancer may differ a little.
    static constexpr std::int64_t kClockSkewSeconds { 300 };
    static constexpr std::size_t kMinSecretBytes { 32 };
    static constexpr std::size_t kMaxTokenLength { 128 };

    enum class Check {
        Valid,
        Malformed, // not a token of this server at all, or forged
        OtherPlayer,
        Expired,
    };

    explicit SessionTokens(std::string secret)
        : m_secret(std::move(secret))
    {
    }

    std::string Issue(std::int64_t userId, std::int64_t now) const;
    Check Verify(std::string_view token, std::int64_t userId, std::int64_t now) const;

    // A secret of kMinSecretBytes random bytes, for a server started without one.
    static std::string RandomSecret();

private:
    std::string Mac(std::string_view signedPart) const;

    std::string m_secret;
};

}
