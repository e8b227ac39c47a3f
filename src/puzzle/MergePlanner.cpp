/*
 * Turns a held chain into board data without touching a view. The chain is replayed against the
 * linking rules; then the cells before the last are emptied and draw new powers, while the last
 * takes the chain's power. The resulting request is what the refill planner works from, and
 * ApplyMove runs both stages in a row on one Random, so the order of the draws decides the board.
 */
#include "puzzle/MergePlanner.h"

#include "puzzle/ChainRules.h"
#include "puzzle/MergeScoring.h"
#include "puzzle/SpawnRules.h"

namespace chainly {

bool MergePlanner::IsLegalChain(const BoardPowers& board, std::span<const int> chain)
{
    if (chain.size() < 2 || !BoardGeometry::IsCell(chain.front()))
        return false;
    std::vector<int> cells { chain.front() };
    std::vector<int> powers { board[At(chain.front())] };
    for (std::size_t k = 1; k < chain.size(); ++k) {
        int cell = chain[k];
        if (!BoardGeometry::IsCell(cell))
            return false;
        // Each cell is judged against the chain built so far, so one step that would be ignored or
        // taken back makes the whole chain illegal.
        if (ChainRules::Classify(cells, powers, cell, board[At(cell)]) != ChainStep::Extend)
            return false;
        cells.push_back(cell);
        powers.push_back(board[At(cell)]);
    }
    return true;
}

std::optional<MergePlan> MergePlanner::PlanMerge(const BoardPowers& board, std::span<const int> chain, int nextStartPower, Random& random)
{
    if (!IsLegalChain(board, chain))
        return std::nullopt;

    MergePlan plan;
    plan.chain.assign(chain.begin(), chain.end());
    std::vector<int> powers;
    for (int cell : chain)
        powers.push_back(board[At(cell)]);
    plan.linkTotalValue = ChainRules::LinkValue(powers);
    plan.getEndPower = ChainRules::ChainPower(powers.front(), plan.linkTotalValue);

    RefillRequest& refill = plan.refill;
    refill.powers = board;
    refill.nextStartPower = nextStartPower;
    // For a chain a, b, c this empties a and b, drawing in that order, and leaves c in place for
    // the chain power.
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
        int cell = chain[j];
        int power = SpawnRules::Draw(random, nextStartPower);
        plan.newPowers.push_back(power);
        refill.powers[At(cell)] = power;
        refill.emptied[At(cell)] = true;
        refill.listTopBlock[At(BoardGeometry::ColumnOf(cell))].push_back(cell);
    }
    refill.powers[At(chain.back())] = plan.getEndPower;
    return plan;
}

std::optional<MoveResult> MergePlanner::ApplyMove(const BoardPowers& board, std::span<const int> chain, int nextStartPower, Random& random)
{
    auto merge = PlanMerge(board, chain, nextStartPower, random);
    if (!merge)
        return std::nullopt;
    auto refill = RefillPlanner::Plan(merge->refill, random);
    if (!refill)
        return std::nullopt;
    MoveResult result;
    // Board and gain are copied out before the moves below empty the two plans.
    result.board = refill->powers;
    result.scoreGain = MergeScoring::ScoreGain(merge->getEndPower);
    result.merge = std::move(*merge);
    result.refill = std::move(*refill);
    return result;
}

}
