/*
 * Checks which low blocks leave when the spawn base changes and how that choice feeds the refill.
 * LowNumberRemoval::Plan marks the cells and, if the base really moved, draws their new powers.
 * Its refill part then goes into RefillPlanner::Plan, which closes the columns and draws whatever
 * powers are still open.
 */
#include "puzzle/LowNumberRemoval.h"

#include "platform/Random.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Powers 3..9 repeating, with a 12 at the top right.
    BoardPowers Board()
    {
        BoardPowers board {};
        for (int cell = 0; cell < 40; ++cell)
            board[static_cast<std::size_t>(cell)] = 3 + cell % 7;
        board[39] = 12;
        return board;
    }

}

TEST(LowNumberRemoval, RaisedRangeTakesOffTheLowBlocksWithNewPowers)
{
    BoardPowers board = Board();
    SeededRandom random(5);

    // The base goes from 3 to 4, so powers 3 and 4 leave and come back as 5 to 10, the new base
    // plus 1 to 6.
    RemovalPlan plan = LowNumberRemoval::Plan(board, {}, 3, 4, 12, random);
    ASSERT_FALSE(plan.removed.empty());
    for (int cell = 0; cell < 40; ++cell) {
        bool low = board[static_cast<std::size_t>(cell)] <= 4;
        EXPECT_EQ(plan.refill.emptied[static_cast<std::size_t>(cell)], low) << cell;
    }
    EXPECT_TRUE(plan.refill.isRemove);
    EXPECT_EQ(plan.refill.stackBlock, plan.removed);
    for (int cell : plan.removed) {
        int power = plan.refill.powers[static_cast<std::size_t>(cell)];
        EXPECT_GE(power, 5);
        EXPECT_LE(power, 10);
    }
    EXPECT_EQ(plan.covers.size(), 40u);
    EXPECT_TRUE(plan.covers[39].on);
    EXPECT_FALSE(plan.covers[0].on);

    auto refill = RefillPlanner::Plan(plan.refill, random);
    ASSERT_TRUE(refill.has_value());
    EXPECT_EQ(refill->numbered.size(), plan.removed.size());
    for (int p : refill->powers)
        EXPECT_GE(p, 5);
    // The 12 closes up its column by the number of blocks taken from below it.
    int takenBelow = 0;
    // Column 4 loses cells 14 and 29, so takenBelow is 2 and the 12 drops from cell 39 to 29.
    for (int cell : plan.removed)
        takenBelow += cell % 5 == 4 ? 1 : 0;
    EXPECT_EQ(refill->powers[static_cast<std::size_t>(39 - 5 * takenBelow)], 12);
}

TEST(LowNumberRemoval, UnchangedRangeLeavesTheNumberingToTheRefill)
{
    BoardPowers board = Board();
    ScriptedRandom random;

    RemovalPlan plan = LowNumberRemoval::Plan(board, {}, 4, 4, 12, random);
    // With the base unchanged the plan makes no draw; the refill later draws once for each removed
    // block.
    EXPECT_TRUE(random.ranges.empty());
    EXPECT_FALSE(plan.refill.isRemove);
    for (int cell : plan.removed)
        EXPECT_EQ(plan.refill.powers[static_cast<std::size_t>(cell)], board[static_cast<std::size_t>(cell)]);

    auto refill = RefillPlanner::Plan(plan.refill, random);
    ASSERT_TRUE(refill.has_value());
    EXPECT_EQ(random.ranges.size(), plan.removed.size());
    for (const auto& numbered : refill->numbered)
        EXPECT_TRUE(numbered.drawn);
}

TEST(LowNumberRemoval, PendingBlocksAreSkipped)
{
    ScriptedRandom random;
    RemovalPlan plan = LowNumberRemoval::Plan(Board(), { 0 }, 3, 4, 12, random);
    EXPECT_EQ(plan.removed.front(), 1);
    // Cell 0 is already waiting for the refill: it is not removed again and gets no cover, but
    // goes first in the stack.
    EXPECT_EQ(plan.refill.stackBlock.front(), 0);
    EXPECT_EQ(plan.covers.size(), 39u);
}

}
