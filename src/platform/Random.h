#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <random>

namespace chainly {

// The game's uniform random source. `--seed` fixes it for reproducible runs.
class Random : public Seam<Random> {
public:
    virtual ~Random() = default;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // Uniform float in [0, 1).
    virtual float Value() = 0;
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    int Range(int minInclusive, int maxExclusive) override;
    float Value() override;
    void Reseed(std::uint64_t seed) { m_engine.seed(seed); }

private:
    std::mt19937_64 m_engine;
};

}
