#pragma once

#include "puzzle/BoardGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chainly {

// Finds a legal chain for a deterministic bot: the longest one a bounded depth-first search meets,
// ties going to the higher chain power, then to the first found (starts in cell order, neighbours in
// listCheckPos order). Finds none exactly when the board has no move.
class ChainFinder {
public:
    struct Options {
        // Extensions tried over the whole board, shared evenly by the cells that can start a chain.
        int nodeBudget { 20000 };
    };
    struct Found {
        std::vector<int> cells;
        std::int64_t linkTotalValue { 0 };
        int chainPower { 1 };
    };

    static std::optional<Found> FindLongest(const BoardPowers& board, Options options);
    static std::optional<Found> FindLongest(const BoardPowers& board) { return FindLongest(board, Options {}); }
};

}
