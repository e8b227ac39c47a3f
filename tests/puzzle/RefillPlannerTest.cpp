/*
 * Checks the pure planning behind a move: MergePlanner turns a chain of cells into a merge, and
 * RefillPlanner works out which blocks fall, which re-enter from the top, with what powers and
 * timing. No tiles or views are involved; a plan is read as lists of moves plus the resulting
 * board. Most boards come from Distinct, so a power found in the result tells which cell it came
 * from. ScriptedRandom supplies the draws and records the ranges asked for, which makes the order
 * of drawing part of what is tested.
 */
#include "puzzle/RefillPlanner.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "puzzle/MergePlanner.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using G = BoardGeometry;

    int C(int column, int row) { return G::CellIndex(column, row); }

    // Every cell distinct and above the spawn range, so a test sees exactly where each block went.
    BoardPowers Distinct()
    {
        BoardPowers board {};
        for (int cell = 0; cell < G::CELL_COUNT; ++cell)
            board[static_cast<std::size_t>(cell)] = 100 + cell;
        return board;
    }

    // Finds a move by the cell its block started from, or gives nullptr if that block does not
    // move. The pointer goes into the given vector, so it is good only as long as the plan is.
    const BlockMove* FindMove(const std::vector<BlockMove>& moves, int block)
    {
        for (const auto& move : moves) {
            if (move.block == block)
                return &move;
        }
        return nullptr;
    }

    // The seam refers to the log, so the log is declared first and is destroyed after the seam.
    class RefillPlannerTest : public ::testing::Test {
    protected:
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
    };

}

// The chain ends on row 2, where the merged block appears, so rows 0 and 1 become the holes. Three
// blocks of 2 turn into one of 2^3 = 8, which is also the score gain. The two freed blocks come
// back on rows 6 and 7 with the drawn powers 3 and 4, the first of the chain being the lower one.
TEST_F(RefillPlannerTest, VerticalChainClosesUpAndReentersInChainOrder)
{
    BoardPowers board = Distinct();
    board[C(0, 0)] = board[C(0, 1)] = board[C(0, 2)] = 1;
    ScriptedRandom random({ 3, 4 });

    auto move = MergePlanner::ApplyMove(board, std::vector<int> { C(0, 0), C(0, 1), C(0, 2) }, 0, random);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->merge.getEndPower, 3);
    EXPECT_DOUBLE_EQ(move->scoreGain, 8.0);
    const RefillPlan& plan = move->refill;

    // The merged block and the five above it fall two rows; nothing else moves.
    ASSERT_EQ(plan.falls.size(), 6u);
    for (int row = 2; row < 8; ++row) {
        const BlockMove* fall = FindMove(plan.falls, C(0, row));
        ASSERT_NE(fall, nullptr) << row;
        EXPECT_EQ(fall->toCell, C(0, row - 2));
        EXPECT_EQ(fall->moveCount, 2);
        EXPECT_FLOAT_EQ(fall->duration, 0.3f);
        EXPECT_FLOAT_EQ(fall->delay, 0.0f);
    }
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_EQ(plan.entries[0].block, C(0, 0));
    EXPECT_EQ(plan.entries[0].toCell, C(0, 6));
    // An entering block counts its rows from just above the board: 8 - 6 = 2 here and 8 - 7 = 1
    // for the next one.
    EXPECT_EQ(plan.entries[0].moveCount, 2);
    EXPECT_FLOAT_EQ(plan.entries[0].delay, 0.0f);
    EXPECT_EQ(plan.entries[1].block, C(0, 1));
    EXPECT_EQ(plan.entries[1].toCell, C(0, 7));
    EXPECT_EQ(plan.entries[1].moveCount, 1);
    EXPECT_FLOAT_EQ(plan.entries[1].delay, 0.15f);
    EXPECT_FLOAT_EQ(plan.entries[1].LandsAfter(), 0.45f); // still moving when the end step runs
    EXPECT_FLOAT_EQ(plan.wait, 0.3f);
    // The merge has already given the freed blocks their new powers, so the refill has none left
    // to number.
    EXPECT_TRUE(plan.numbered.empty());

    // From the bottom up: the merged 3, the old rows 3 to 7 moved to rows 1 to 5, then the two
    // draws.
    BoardPowers expected = board;
    expected[C(0, 0)] = 3;
    for (int row = 1; row <= 5; ++row)
        expected[C(0, row)] = board[C(0, row + 2)];
    expected[C(0, 6)] = 3;
    expected[C(0, 7)] = 4;
    EXPECT_EQ(move->board, expected);
}

// The last cell of the chain, (2, 0), keeps the merged block, so column 2 has no hole. Column 0
// gets one block back and column 1 two. The draws 5, 6 and 2 belong to the freed blocks in chain
// order, and the delay counts within a column, so only the second block of column 1 waits.
TEST_F(RefillPlannerTest, ChainAcrossColumnsRefillsEachColumnFromItsOwnList)
{
    BoardPowers board = Distinct();
    board[C(0, 0)] = board[C(1, 0)] = 1;
    board[C(1, 1)] = board[C(2, 0)] = 2;
    ScriptedRandom random({ 5, 6, 2 });

    auto move = MergePlanner::ApplyMove(board, std::vector<int> { C(0, 0), C(1, 0), C(1, 1), C(2, 0) }, 0, random);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->merge.linkTotalValue, 10);
    EXPECT_EQ(move->merge.getEndPower, 4);
    EXPECT_EQ(move->merge.newPowers, (std::vector<int> { 5, 6, 2 }));
    EXPECT_EQ(move->merge.refill.listTopBlock[0], (std::vector<int> { C(0, 0) }));
    EXPECT_EQ(move->merge.refill.listTopBlock[1], (std::vector<int> { C(1, 0), C(1, 1) }));

    const RefillPlan& plan = move->refill;
    ASSERT_EQ(plan.entries.size(), 3u);
    EXPECT_EQ(plan.entries[0].toCell, C(0, 7));
    EXPECT_EQ(plan.entries[1].toCell, C(1, 6));
    EXPECT_EQ(plan.entries[2].toCell, C(1, 7));
    EXPECT_FLOAT_EQ(plan.entries[2].delay, 0.15f);
    EXPECT_EQ(move->board[C(2, 0)], 4);       // the merged block stays put on row 0
    EXPECT_EQ(move->board[C(1, 0)], board[C(1, 2)]); // column 1 closed up by two
    EXPECT_EQ(move->board[C(0, 6)], board[C(0, 7)]);
    EXPECT_EQ(move->board[C(0, 7)], 5);
    EXPECT_EQ(move->board[C(1, 6)], 6);
    EXPECT_EQ(move->board[C(1, 7)], 2);
    EXPECT_FLOAT_EQ(plan.wait, 0.3f);
}

// With isRemove set the removed block keeps its power and goes round to the top of its column, so
// no number is drawn. The seven blocks above it each drop one row; such a move is given 0.15 s but
// lands after 0.3 s, matching the doubled single-row time of the tiles.
TEST_F(RefillPlannerTest, HammerOnRowZeroDropsTheColumnAndReturnsTheBlockOnTop)
{
    BoardPowers board = Distinct();
    RefillRequest request;
    request.powers = board;
    request.emptied[C(3, 0)] = true;
    request.listTopBlock[3] = { C(3, 0) };
    request.stackBlock = { C(3, 0) };
    request.isRemove = true;
    ScriptedRandom random;

    auto plan = RefillPlanner::Plan(request, random);
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(random.ranges.empty()); // keeps its own power
    ASSERT_EQ(plan->numbered.size(), 1u);
    EXPECT_FALSE(plan->numbered[0].drawn);
    ASSERT_EQ(plan->falls.size(), 7u);
    for (const auto& fall : plan->falls) {
        EXPECT_EQ(fall.moveCount, 1);
        EXPECT_FLOAT_EQ(fall.duration, 0.15f);
        EXPECT_FLOAT_EQ(fall.LandsAfter(), 0.3f);
    }
    ASSERT_EQ(plan->entries.size(), 1u);
    EXPECT_EQ(plan->entries[0].toCell, C(3, 7));
    EXPECT_FLOAT_EQ(plan->wait, 0.4f);
    EXPECT_EQ(plan->powers[C(3, 7)], board[C(3, 0)]);
    EXPECT_EQ(plan->powers[C(3, 0)], board[C(3, 1)]);
}

// With no block left in the column nothing can fall, and the entries fill it from the bottom.
// Block k drops 8 - k rows and starts 0.15 * k s late, so the first falls 8 rows at once and the
// last falls 1 row after 1.05 s. The wait of 1.2 s equals eight rows at 0.15 s.
TEST_F(RefillPlannerTest, EmptiedColumnRefillsFromRowZeroUp)
{
    ScriptedRandom random; // these requests draw nothing
    RefillRequest request;
    request.powers = Distinct();
    for (int row = 0; row < 8; ++row) {
        request.emptied[C(2, row)] = true;
        request.listTopBlock[2].push_back(C(2, row));
        request.stackBlock.push_back(C(2, row));
        request.powers[C(2, row)] = 10 + row; // new powers already assigned
    }
    request.isRemove = true;
    auto plan = RefillPlanner::Plan(request, random);
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(plan->falls.empty());
    ASSERT_EQ(plan->entries.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(plan->entries[k].toCell, C(2, k));
        EXPECT_EQ(plan->entries[k].moveCount, 8 - k);
        EXPECT_FLOAT_EQ(plan->entries[k].delay, 0.15f * k);
        EXPECT_EQ(plan->powers[C(2, k)], 10 + k);
    }
    EXPECT_FLOAT_EQ(plan->wait, 1.2f);
}

// The stack hands out its last block first, so (3, 0) gets the first draw, 5, although it was
// pushed second. The number stays with the block and travels to the top of that block's own
// column.
TEST_F(RefillPlannerTest, StackedBlocksAreNumberedLastPushedFirst)
{
    RefillRequest request;
    request.powers = Distinct();
    request.emptied[C(1, 2)] = request.emptied[C(3, 0)] = true;
    request.listTopBlock[1] = { C(1, 2) };
    request.listTopBlock[3] = { C(3, 0) };
    request.stackBlock = { C(1, 2), C(3, 0) };
    request.isRemove = false;
    request.nextStartPower = 4;
    ScriptedRandom random({ 5, 6 });

    auto plan = RefillPlanner::Plan(request, random);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->numbered.size(), 2u);
    EXPECT_EQ(plan->numbered[0].block, C(3, 0)); // popped at the first empty cell, (1, 2)
    EXPECT_EQ(plan->numbered[0].power, 5);
    EXPECT_EQ(plan->numbered[1].block, C(1, 2));
    EXPECT_EQ(plan->numbered[1].power, 6);
    // Start power 4 asks for 5 to 10, the upper end of the range being exclusive.
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>> { { 5, 11 }, { 5, 11 } }));
    EXPECT_EQ(plan->powers[C(3, 7)], 5);
    EXPECT_EQ(plan->powers[C(1, 7)], 6);
}

TEST_F(RefillPlannerTest, NothingToMoveMeansNoWait)
{
    ScriptedRandom random; // these requests draw nothing
    RefillRequest request;
    request.powers = Distinct();
    auto plan = RefillPlanner::Plan(request, random);
    ASSERT_TRUE(plan.has_value());
    EXPECT_FLOAT_EQ(plan->wait, 0.0f);
    EXPECT_EQ(plan->powers, request.powers);
}

// The holes, the per-column lists and the stack describe the same blocks and have to agree. Each
// case breaks that agreement in one way, and Plan answers with no value instead of a partial plan.
TEST_F(RefillPlannerTest, InconsistentRequestsAreRefused)
{
    ScriptedRandom random; // these requests draw nothing
    struct Case {
        const char* what;
        std::vector<int> emptied;
        // Indexed by column, each list holding its blocks in the order they re-enter.
        std::array<std::vector<int>, 5> top;
        std::vector<int> stack;
    };
    const Case cases[] = {
        { "hole without a block", { C(0, 0) }, {}, {} },
        { "block in another column", { C(0, 0) }, { { {}, { C(0, 0) } } }, {} },
        { "block re-enters twice", { C(0, 0) }, { { { C(0, 0), C(0, 0) } } }, {} },
        { "block from an occupied cell", {}, { { { C(0, 3) } } }, {} },
        { "cell out of the board", {}, { { { 45 } } }, {} },
        { "stacked twice", { C(0, 0) }, { { { C(0, 0) } } }, { C(0, 0), C(0, 0) } },
    };
    for (const Case& c : cases) {
        RefillRequest request;
        request.powers = Distinct();
        for (int cell : c.emptied)
            request.emptied[static_cast<std::size_t>(cell)] = true;
        request.listTopBlock = c.top;
        request.stackBlock = c.stack;
        EXPECT_FALSE(RefillPlanner::Plan(request, random).has_value()) << c.what;
    }
    EXPECT_TRUE(log.Contains("Refill refused"));
}

TEST(MergePlanner, RefusesChainsTheGestureCouldNotBuild)
{
    ScriptedRandom random; // these requests draw nothing
    BoardPowers board = Distinct();
    board[C(0, 0)] = board[C(1, 0)] = board[C(3, 0)] = 1;
    board[C(1, 1)] = 3;
    const std::vector<int> refused[] = {
        { C(0, 0) },                   // one block
        { C(0, 0), C(3, 0) },          // not neighbours
        { C(0, 0), C(1, 0), C(0, 0) }, // repeated cell
        { C(0, 0), C(1, 0), C(1, 1) }, // +2
        { C(0, 0), 40 },
    };
    for (const auto& chain : refused)
        EXPECT_FALSE(MergePlanner::PlanMerge(board, chain, 0, random).has_value());
    // The counterpart to the refusals: two equal neighbours are accepted, here taken from right to
    // left.
    EXPECT_TRUE(MergePlanner::IsLegalChain(board, std::vector<int> { C(1, 0), C(0, 0) }));
}

}
