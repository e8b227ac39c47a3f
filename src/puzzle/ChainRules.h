#pragma once

#include "puzzle/BoardGeometry.h"

#include <cstdint>
#include <span>

namespace chainly {

// What entering a block does to the chain being linked.
enum class ChainStep {
    Ignore,   // refused: not a neighbour, wrong power, already linked (and not the take-back block)
    Extend,   // appended to the chain
    TakeBack, // the second-last block was re-entered: the last one leaves the chain
};

// The link rules on cells and powers. A chain is given as its cells and their powers in link order.
class ChainRules {
public:
    // Extend or take back, or neither, for a block of `power` on `cell` entered while the chain is held.
    static ChainStep Classify(std::span<const int> cells, std::span<const int> powers, int cell, int power);

    // The second block must equal the first; later blocks equal the last one or are one more;
    // always a neighbour of the last block. Membership is not looked at here.
    static bool CanFollow(std::span<const int> cells, std::span<const int> powers, int cell, int power);

    // linkTotalValue: c = 2, doubled at every rise, summed over the blocks after the first.
    // Kept in 64 bits and saturating: a legal chain (at most 40 cells, steps of +0/+1) stays below 2^41,
    // where the game's 32-bit value would overflow after about 30 rises.
    static std::int64_t LinkValue(std::span<const int> powers);

    // firstPower + floor(log2(linkTotalValue)) when positive, else firstPower; capped at maxPower.
    static int ChainPower(int firstPower, std::int64_t linkTotalValue);

    // What the next-number badge and the chain counter show for a chain.
    struct Badge {
        int power { 1 };        // the chain power, at most maxPower
        bool unlimited { false }; // shown instead of the number at maxPower
        int linkCount { 0 };    // the counter's {0}
        double Number() const; // 2^power, for the short label
    };
    static Badge BadgeFor(int chainPower, int chainLength);
};

}
