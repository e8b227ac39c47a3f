/*
 * Builds random numbers and strings from OpenSSL's generator. Text() picks each character through
 * Number(), and Hex() is Text() over sixteen digits.
 */
#include "RandomToken.h"

#include <openssl/rand.h>

#include <cstdlib>

namespace chainly {

static std::uint64_t Draw()
{
    std::uint64_t v = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
        std::abort(); // no entropy: handing out guessable ids would be worse than stopping
    return v;
}

std::int64_t RandomToken::Number(std::int64_t min, std::int64_t max)
{
    // Both ends count, so 0 to 9 gives a span of 10. There limit drops the top 6 of the 2^64
    // values, leaving a multiple of 10.
    const std::uint64_t span = static_cast<std::uint64_t>(max - min) + 1;
    // Rejection sampling keeps the draw uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v = Draw();
    while (v >= limit)
        v = Draw();
    return min + static_cast<std::int64_t>(v % span);
}

std::string RandomToken::Text(std::size_t length, const std::string& alphabet)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(alphabet[static_cast<std::size_t>(Number(0, static_cast<std::int64_t>(alphabet.size()) - 1))]);
    return out;
}

std::string RandomToken::Hex(std::size_t bytes)
{
    // Two digits per byte: Hex(16) returns 32 characters.
    return Text(bytes * 2, "0123456789abcdef");
}

}
