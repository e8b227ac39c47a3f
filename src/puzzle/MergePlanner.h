#pragma once

#include "puzzle/BoardGeometry.h"
#include "puzzle/RefillPlanner.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace chainly {

class Random;

// The board side of a merge: every block but the last leaves its cell and draws its new power as it
// slides out (in chain order), the last one takes the chain power, and the refill closes the gaps.
struct MergePlan {
    std::vector<int> chain;
    std::int64_t linkTotalValue { 0 };
    int getEndPower { 1 };
    std::vector<int> newPowers; // for chain[0 .. n − 2], in chain order
    RefillRequest refill;       // what EndMoveBlock(false, …) is handed
};

struct MoveResult {
    MergePlan merge;
    RefillPlan refill;
    BoardPowers board {}; // the settled board
    double scoreGain { 0.0 };
};

class MergePlanner {
public:
    // True when the cells form a chain the gesture could have built on this board.
    static bool IsLegalChain(const BoardPowers& board, std::span<const int> chain);

    // No plan for a chain that is not legal (fewer than two blocks included). Draws n − 1 spawn powers.
    static std::optional<MergePlan> PlanMerge(const BoardPowers& board, std::span<const int> chain, int nextStartPower, Random& random);

    // Merge and refill in one go, for headless play and tests.
    static std::optional<MoveResult> ApplyMove(const BoardPowers& board, std::span<const int> chain, int nextStartPower, Random& random);
};

}
