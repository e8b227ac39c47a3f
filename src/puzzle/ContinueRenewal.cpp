/*
 * Builds a renewed board as a plan, leaving the input board alone. Plan keeps the cells of best
 * power, draws powers for the others and returns at once if that leaves a move. Otherwise it picks
 * one renewed cell and copies its power to its renewed neighbours.
 */
#include "puzzle/ContinueRenewal.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/SpawnRules.h"

#include <algorithm>

namespace chainly {

namespace {

    int Pick(Random& random, const std::vector<int>& cells)
    {
        // cells must not be empty, or the clamp would have its upper bound below its lower one;
        // Plan checks this before the call.
        int k = random.Range(0, static_cast<int>(cells.size()));
        return cells[At(std::clamp(k, 0, static_cast<int>(cells.size()) - 1))];
    }

}

ContinuePlan ContinueRenewal::Plan(const BoardPowers& board, int bestPower, int nextStartPower, Random& random)
{
    ContinuePlan plan;
    plan.powers = board;
    std::array<bool, BoardGeometry::CELL_COUNT> isKept {};
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        if (board[At(cell)] == bestPower) {
            plan.kept.push_back(cell);
            isKept[At(cell)] = true;
        } else {
            plan.renewed.push_back(cell);
            plan.powers[At(cell)] = SpawnRules::Draw(random, nextStartPower);
        }
    }

    std::array<bool, BoardGeometry::CELL_COUNT> touchesKept {};
    for (int cell : plan.kept) {
        for (int neighbour : BoardGeometry::Neighbours(cell))
            touchesKept[At(neighbour)] = true;
    }
    for (int cell : plan.renewed) {
        if (!touchesKept[At(cell)])
            plan.untouched.push_back(cell);
    }

    if (!GameOverCheck::CheckGameOver(plan.powers))
        return plan;

    // Untouched cells are preferred because their neighbours are all renewed, so the copy below
    // can change them all.
    std::vector<int> candidates = plan.untouched;
    if (candidates.empty()) {
        for (int cell : plan.renewed) {
            auto neighbours = BoardGeometry::Neighbours(cell);
            if (std::any_of(neighbours.begin(), neighbours.end(), [&](int n) { return !isKept[At(n)]; }))
                candidates.push_back(cell);
        }
    }
    // The plan goes back with forcedCell at -1 and still without a move.
    if (candidates.empty()) {
        Log::Error("Continue found no cell to share a power with");
        return plan;
    }
    plan.forcedCell = Pick(random, candidates);
    for (int neighbour : BoardGeometry::Neighbours(plan.forcedCell)) {
        if (isKept[At(neighbour)])
            continue;
        // Two adjacent equal powers can start a chain, so a single copy is enough to give a move.
        plan.powers[At(neighbour)] = plan.powers[At(plan.forcedCell)];
        plan.forcedNeighbours.push_back(neighbour);
    }
    return plan;
}

}
