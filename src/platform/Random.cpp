/*
 * Draws integers and floats from one seeded engine, so both kinds of call advance the same
 * sequence.
 */
#include "platform/Random.h"

namespace chainly {

int SeededRandom::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes both ends, so Range(0, 6) draws 0 to 5.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(m_engine);
}

float SeededRandom::Value()
{
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    float v = dist(m_engine);
    // Float rounding can yield exactly 1.0f, which becomes 0 to keep the upper end open.
    return v < 1.0f ? v : 0.0f;
}

}
