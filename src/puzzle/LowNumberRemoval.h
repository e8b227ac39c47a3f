#pragma once

#include "puzzle/BoardGeometry.h"
#include "puzzle/RefillPlanner.h"

#include <vector>

namespace chainly {

class Random;

// After the high-block popup closes: blocks that fell below the spawn range (power < s + 1) leave the
// board and come back from the top. When the range rose (s0 < s) they get new powers from the new
// range at once (in index order) and keep them through the refill; otherwise the refill numbers them.
struct RemovalPlan {
    std::vector<int> removed; // cells taken off, index order (also their push order)
    struct Cover {
        int cell { -1 };
        bool on { false };
    };
    std::vector<Cover> covers; // the best-block cover of every cell not already pending
    RefillRequest refill;      // for EndMoveBlock(refill.isRemove, …)
};

class LowNumberRemoval {
public:
    // pendingStack: blocks already on stackBlock, left where they are.
    static RemovalPlan Plan(const BoardPowers& board, const std::vector<int>& pendingStack, int previousStartPower,
        int nextStartPower, int bestPower, Random& random);
};

}
