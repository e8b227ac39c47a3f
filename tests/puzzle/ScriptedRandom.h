#pragma once

#include "platform/Random.h"

#include <deque>
#include <utility>
#include <vector>

namespace chainly {

// Hands out the scripted values in order (the low end of the range once they run out) and records
// every range it was asked for, so a test can check both the draws and their order.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<int> values = {})
        : m_values(values.begin(), values.end())
    {
    }
    int Range(int minInclusive, int maxExclusive) override
    {
        ranges.emplace_back(minInclusive, maxExclusive);
        if (m_values.empty())
            return minInclusive;
        int v = m_values.front();
        m_values.pop_front();
        return v;
    }
    float Value() override { return 0.0f; }

    std::vector<std::pair<int, int>> ranges;

private:
    std::deque<int> m_values;
};

}
