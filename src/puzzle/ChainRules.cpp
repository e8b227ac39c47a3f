/*
 * Holds the link rules as functions without state. Classify decides what entering a block does,
 * testing membership before it asks CanFollow. LinkValue sums a chain, ChainPower turns that sum
 * into a power, and BadgeFor prepares the power for display.
 */
#include "puzzle/ChainRules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace chainly {

ChainStep ChainRules::Classify(std::span<const int> cells, std::span<const int> powers, int cell, int power)
{
    if (cells.empty() || cells.size() != powers.size())
        return ChainStep::Ignore;
    auto found = std::find(cells.begin(), cells.end(), cell);
    if (found != cells.end()) {
        // Only the second-last block takes back; the last one or any earlier one changes nothing.
        bool isSecondLast = cells.size() >= 2 && found == cells.end() - 2;
        return isSecondLast ? ChainStep::TakeBack : ChainStep::Ignore;
    }
    return CanFollow(cells, powers, cell, power) ? ChainStep::Extend : ChainStep::Ignore;
}

bool ChainRules::CanFollow(std::span<const int> cells, std::span<const int> powers, int cell, int power)
{
    if (cells.empty() || cells.size() != powers.size())
        return false;
    if (!BoardGeometry::AreNeighbours(cells.back(), cell))
        return false;
    int last = powers.back();
    // A single block has no equal partner yet, so a rise is refused: 3, 4 is no chain, but 3, 3, 4
    // is.
    if (cells.size() == 1)
        return power == last;
    return power == last || power == last + 1;
}

std::int64_t ChainRules::LinkValue(std::span<const int> powers)
{
    constexpr std::int64_t MAX_STEP { std::int64_t { 1 } << 61 };
    constexpr std::int64_t MAX_TOTAL { std::numeric_limits<std::int64_t>::max() };
    std::int64_t c = 2;
    std::int64_t total = 0;
    if (powers.empty())
        return 0;
    int prev = powers.front();
    for (std::size_t k = 1; k < powers.size(); ++k) {
        // A rise doubles the step for this block and the later ones: 3, 3, 4, 4 adds 2, 4 and 4,
        // giving 10.
        if (powers[k] > prev)
            c = std::min(c * 2, MAX_STEP);
        // Compared before adding, since signed overflow is undefined; the cap on c likewise keeps
        // c * 2 at 2^62 or less.
        total = total > MAX_TOTAL - c ? MAX_TOTAL : total + c;
        prev = powers[k];
    }
    return total;
}

int ChainRules::ChainPower(int firstPower, std::int64_t linkTotalValue)
{
    int power = std::min(firstPower, BoardGeometry::maxPower);
    // bit_width minus 1 is log2 rounded down: a total of 10 has 4 bits, so 3 is added and a first
    // power of 3 gives 6.
    if (linkTotalValue > 0)
        power += std::bit_width(static_cast<std::uint64_t>(linkTotalValue)) - 1;
    return std::min(power, BoardGeometry::maxPower);
}

double ChainRules::Badge::Number() const
{
    return std::ldexp(1.0, power);
}

ChainRules::Badge ChainRules::BadgeFor(int chainPower, int chainLength)
{
    Badge badge;
    badge.unlimited = chainPower >= BoardGeometry::maxPower;
    badge.power = badge.unlimited ? BoardGeometry::maxPower : chainPower;
    badge.linkCount = chainLength;
    return badge;
}

}
