/*
 * Scans the board once in index order and builds both the list of removed cells and the refill
 * request that brings them back, without touching the board itself.
 */
#include "puzzle/LowNumberRemoval.h"

#include "puzzle/MergeScoring.h"
#include "puzzle/SpawnRules.h"

#include <algorithm>

namespace chainly {

RemovalPlan LowNumberRemoval::Plan(const BoardPowers& board, const std::vector<int>& pendingStack,
    int previousStartPower, int nextStartPower, int bestPower, Random& random)
{
    RemovalPlan plan;
    RefillRequest& refill = plan.refill;
    refill.powers = board;
    refill.stackBlock = pendingStack;
    refill.nextStartPower = nextStartPower;
    refill.isRemove = previousStartPower < nextStartPower;
    int lowest = SpawnRules::Lowest(nextStartPower);

    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        // Pending cells are already on the stack; handling them again would push them twice.
        if (std::find(pendingStack.begin(), pendingStack.end(), cell) != pendingStack.end())
            continue;
        auto at = static_cast<std::size_t>(cell);
        if (board[at] < lowest) {
            refill.emptied[at] = true;
            refill.listTopBlock[static_cast<std::size_t>(BoardGeometry::ColumnOf(cell))].push_back(cell);
            // Drawn before the cover check below, so the cover matches the new power. Without a
            // raised range no random number is used and the old power stays in the request.
            if (refill.isRemove)
                refill.powers[at] = SpawnRules::Draw(random, nextStartPower);
            refill.stackBlock.push_back(cell);
            plan.removed.push_back(cell);
        }
        plan.covers.push_back({ cell, MergeScoring::HasBestCover(refill.powers[at], bestPower) });
    }
    return plan;
}

}
