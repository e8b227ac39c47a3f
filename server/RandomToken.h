#pragma once

#include <cstdint>
#include <string>

namespace chainly {

// Unguessable ids from the system's cryptographic source: account ids, support ids, progress ids.
class RandomToken {
public:
    // Uniform in [min, max].
    static std::int64_t Number(std::int64_t min, std::int64_t max);
    // Characters drawn uniformly from the alphabet.
    static std::string Text(std::size_t length, const std::string& alphabet);
    static std::string Hex(std::size_t bytes);
};

}
