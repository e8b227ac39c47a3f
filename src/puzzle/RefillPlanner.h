#pragma once

#include "puzzle/BoardGeometry.h"

#include <array>
#include <optional>
#include <vector>

namespace chainly {

class Random;

// What a board change hands to CheckMoveBlocks. Blocks are named by the cell they stood on when the
// change began (their view's `index` at that moment), so taken-out blocks are named by their emptied cell.
struct RefillRequest {
    // Power of each block by that name: for a taken-out block the power it holds now
    // (the new one when the caller already drew it), for the merged block its chain power.
    BoardPowers powers {};
    // Cells marked empty in listArray.
    std::array<bool, BoardGeometry::CELL_COUNT> emptied {};
    // listTopBlock: per column, the blocks that re-enter it from the top, in order.
    std::array<std::vector<int>, BoardGeometry::COLUMNS> listTopBlock;
    // stackBlock, in push order (the last one is popped first).
    std::vector<int> stackBlock;
    bool isRemove { false };
    int nextStartPower { 0 };
};

// A block of the stack that got its number (the numbering step).
struct NumberedBlock {
    int block { -1 };
    int power { 0 };
    bool drawn { false }; // drawn from the spawn range (isRemove false), else its own power shown
};

// A block falling or re-entering: SetMoveDown(moveCount, y − moveCount × blockSize, duration, delay, curve).
struct BlockMove {
    int block { -1 };
    int toCell { -1 };
    int moveCount { 0 }; // whole pitches travelled
    float duration { 0.0f };
    float delay { 0.0f };
    // When it lands: SetMoveDown doubles the duration for a single-row move.
    float LandsAfter() const { return delay + (moveCount < 2 ? 2.0f : 1.0f) * duration; }
};

struct RefillPlan {
    std::vector<NumberedBlock> numbered; // in pop order
    std::vector<BlockMove> falls;        // columns 0..4, rows 1..7 upwards; `block` is also the cell it leaves
    std::vector<BlockMove> entries;      // columns 0..4, each in listTopBlock order, from the entry point
    // After the change: the name of the block on each cell, and the board array (saveData).
    std::array<int, BoardGeometry::CELL_COUNT> blockAt {};
    BoardPowers powers {};
    float wait { 0.0f }; // game seconds until the end step runs
};

// CheckMoveBlocks as data: numbering, falling, re-entry and the saved board, without animation.
class RefillPlanner {
public:
    static constexpr float NUMBERING_WAIT { 0.4f };
    static constexpr float SECONDS_PER_ROW { 0.15f };
    static constexpr float ENTRY_STAGGER { 0.15f };

    // Draws from the board's stream for stacked blocks when isRemove is false, one per pop.
    // No plan (and an error logged) for a request that would leave a hole or put two blocks on one
    // cell: every emptied cell needs exactly one re-entering block of its own column.
    static std::optional<RefillPlan> Plan(const RefillRequest& request, Random& random);
};

}
