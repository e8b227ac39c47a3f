/*
 * Turns a board with emptied cells into a full one, as a plan of numbers, moves and final powers.
 * A request is checked first, and the later steps index their arrays without further tests because
 * that check passed. Powers stay filed under a block's starting cell throughout, while a separate
 * map tracks which block stands where. Numbering, falling and re-entry must run in that order,
 * since re-entry relies on the falls having gathered each column's free cells at the top.
 */
#include "puzzle/RefillPlanner.h"

#include "platform/Log.h"
#include "puzzle/SpawnRules.h"

#include <algorithm>
#include <string>

namespace chainly {

namespace {

    using G = BoardGeometry;

    bool IsConsistent(const RefillRequest& request, std::string& problem)
    {
        std::array<int, G::CELL_COUNT> entering {};
        for (int column = 0; column < G::COLUMNS; ++column) {
            for (int block : request.listTopBlock[At(column)]) {
                // IsCell has to come first: the column lookup and the array index after it need a
                // valid cell.
                if (!G::IsCell(block) || G::ColumnOf(block) != column || !request.emptied[At(block)]) {
                    problem = "block " + std::to_string(block) + " cannot re-enter column " + std::to_string(column);
                    return false;
                }
                if (++entering[At(block)] > 1) {
                    problem = "block " + std::to_string(block) + " re-enters twice";
                    return false;
                }
            }
        }
        // With duplicates already refused, this makes each column's entering blocks exactly as
        // many as its emptied cells.
        for (int cell = 0; cell < G::CELL_COUNT; ++cell) {
            if (request.emptied[At(cell)] && entering[At(cell)] == 0) {
                problem = "emptied cell " + std::to_string(cell) + " has no block to refill it";
                return false;
            }
        }
        std::array<bool, G::CELL_COUNT> stacked {};
        for (int block : request.stackBlock) {
            if (!G::IsCell(block) || !request.emptied[At(block)] || stacked[At(block)]) {
                problem = "bad stacked block " + std::to_string(block);
                return false;
            }
            stacked[At(block)] = true;
        }
        return true;
    }

}

std::optional<RefillPlan> RefillPlanner::Plan(const RefillRequest& request, Random& random)
{
    // Checking comes before any draw, so a refused request leaves the random stream where it was.
    std::string problem;
    if (!IsConsistent(request, problem)) {
        Log::Error("Refill refused: " + problem);
        return std::nullopt;
    }

    RefillPlan plan;
    BoardPowers blockPower = request.powers;
    std::array<bool, G::CELL_COUNT> empty = request.emptied;
    std::vector<int> stack = request.stackBlock;

    // Numbering: one stacked block per empty cell, most recently pushed first. The stacked blocks are
    // emptied cells themselves, so the stack always runs out before the empty cells do.
    for (int column = 0; column < G::COLUMNS; ++column) {
        for (int row = 0; row < G::ROWS; ++row) {
            // The visited cell only paces the loop; the number goes to the popped block, under its
            // own name. An emptied block that is not on the stack keeps the power from the
            // request.
            if (!empty[At(G::CellIndex(column, row))] || stack.empty())
                continue;
            int block = stack.back();
            stack.pop_back();
            NumberedBlock numbered { block, blockPower[At(block)], !request.isRemove };
            if (numbered.drawn)
                numbered.power = SpawnRules::Draw(random, request.nextStartPower);
            blockPower[At(block)] = numbered.power;
            plan.numbered.push_back(numbered);
            plan.wait = NUMBERING_WAIT;
        }
    }

    for (int cell = 0; cell < G::CELL_COUNT; ++cell)
        plan.blockAt[At(cell)] = empty[At(cell)] ? -1 : cell;

    // Falling: survivors close up from the bottom and keep their order.
    for (int column = 0; column < G::COLUMNS; ++column) {
        for (int row = 1; row < G::ROWS; ++row) {
            int cell = G::CellIndex(column, row);
            if (empty[At(cell)])
                continue;
            // Counts gaps in the column as it stands after the lower falls. With rows 0 and 2
            // empty, the block in row 1 drops to row 0, then the one in row 3 finds rows 1 and 2
            // free and drops two, to row 1.
            int m = 0;
            for (int below = 0; below < row; ++below)
                m += empty[At(G::CellIndex(column, below))] ? 1 : 0;
            if (m == 0)
                continue;
            int target = G::CellIndex(column, row - m);
            int block = plan.blockAt[At(cell)];
            plan.blockAt[At(target)] = block;
            plan.blockAt[At(cell)] = -1;
            empty[At(cell)] = true;
            empty[At(target)] = false;
            BlockMove fall { block, target, m, SECONDS_PER_ROW * static_cast<float>(m), 0.0f };
            plan.falls.push_back(fall);
            plan.wait = std::max(plan.wait, fall.duration);
        }
    }

    // Re-entry: the free top cells fill from the lowest one up, each block 0.15 s after the previous.
    for (int column = 0; column < G::COLUMNS; ++column) {
        const auto& entering = request.listTopBlock[At(column)];
        for (std::size_t k = 0; k < entering.size(); ++k) {
            // Shrinks by one with each entry. With three free cells in the eight rows, the targets
            // are rows 5, 6 and 7, and delay plus duration is 0.45 s each time.
            int m = 0;
            for (int row = G::ROWS - 1; row >= 0 && empty[At(G::CellIndex(column, row))]; --row)
                ++m;
            // The consistency check guarantees a free cell for every entering block.
            int target = G::CellIndex(column, G::ROWS - m);
            empty[At(target)] = false;
            plan.blockAt[At(target)] = entering[k];
            float delay = ENTRY_STAGGER * static_cast<float>(k);
            BlockMove entry { entering[k], target, m, SECONDS_PER_ROW * static_cast<float>(m), delay };
            plan.entries.push_back(entry);
            plan.wait = std::max(plan.wait, delay + entry.duration);
        }
    }

    // No -1 is left in blockAt by now, so it can serve as an index into the powers.
    for (int cell = 0; cell < G::CELL_COUNT; ++cell)
        plan.powers[At(cell)] = blockPower[At(plan.blockAt[At(cell)])];
    return plan;
}

}
