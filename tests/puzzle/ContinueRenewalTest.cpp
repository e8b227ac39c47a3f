/*
 * Checks the plan that renews a board for a continued game: blocks of the best power stay, all
 * other cells get new powers, and at least one move must exist afterwards. Plan draws a power for
 * each renewed cell first and only then, if the fresh board has no move, makes one more draw to
 * choose a cell whose neighbours are made equal to it. The scripted tests feed exact draws to
 * force either path, and the last one tries many random boards.
 */
#include "puzzle/ContinueRenewal.h"

#include "platform/Random.h"
#include "puzzle/GameOverCheck.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace chainly {

namespace {

    using G = BoardGeometry;

    // Gives powers 1 to 4 in a pattern that repeats every two columns and rows, so touching cells
    // always differ. Cell 17, at column 2 and row 3, would get 1 + 0 + 2 = 3.
    int Checker(int cell) { return 1 + G::ColumnOf(cell) % 2 + 2 * (G::RowOf(cell) % 2); }

    // Draws that rebuild the no-move checkerboard on every renewed cell.
    std::vector<int> CheckerDraws(const std::vector<int>& kept)
    {
        // The script holds one draw per renewed cell in cell order and none for kept cells. Plan
        // has to draw in the same order, or the values land on other cells and the board may gain
        // a move.
        std::vector<int> draws;
        for (int cell = 0; cell < G::CELL_COUNT; ++cell) {
            if (std::find(kept.begin(), kept.end(), cell) == kept.end())
                draws.push_back(Checker(cell));
        }
        return draws;
    }

    bool Contains(const std::vector<int>& cells, int cell) { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }

}

TEST(ContinueRenewal, KeepsTheBestBlockAndForcesAMoveAwayFromIt)
{
    BoardPowers board {};
    board.fill(5);
    board[17] = 12; // the only 4096
    std::vector<int> draws = CheckerDraws({ 17 });
    draws.push_back(3); // x = the fourth untouched cell
    ScriptedRandom random(draws);

    ContinuePlan plan = ContinueRenewal::Plan(board, 12, 0, random);
    EXPECT_EQ(plan.kept, (std::vector<int> { 17 }));
    EXPECT_EQ(plan.renewed.size(), 39u);
    // Cell 17 lies inside the board and has all 8 neighbours, which leaves 31 renewed cells that
    // do not touch the kept block.
    EXPECT_EQ(plan.untouched.size(), 39u - 8u);
    for (int n : G::Neighbours(17))
        EXPECT_FALSE(Contains(plan.untouched, n));
    // 39 draws for the powers plus one for the forced cell; that last draw is an index into the 31
    // untouched cells.
    ASSERT_EQ(random.ranges.size(), 40u);
    EXPECT_EQ(random.ranges[0], (std::pair<int, int> { 1, 7 }));
    EXPECT_EQ(random.ranges[39], (std::pair<int, int> { 0, 31 }));

    EXPECT_EQ(plan.forcedCell, plan.untouched[3]);
    EXPECT_EQ(plan.forcedNeighbours, G::Neighbours(plan.forcedCell));
    for (int n : plan.forcedNeighbours)
        EXPECT_EQ(plan.powers[static_cast<std::size_t>(n)], plan.powers[static_cast<std::size_t>(plan.forcedCell)]);
    EXPECT_EQ(plan.powers[17], 12);
    EXPECT_FALSE(GameOverCheck::CheckGameOver(plan.powers));
}

TEST(ContinueRenewal, FreshBoardWithAMoveIsLeftAlone)
{
    BoardPowers board {};
    board.fill(5);
    board[0] = board[39] = 9;
    ScriptedRandom random; // every renewed cell draws 1: plenty of moves

    ContinuePlan plan = ContinueRenewal::Plan(board, 9, 0, random);
    EXPECT_EQ(plan.kept, (std::vector<int> { 0, 39 }));
    EXPECT_EQ(plan.forcedCell, -1);
    // 40 cells less the 2 kept ones: no further draw is made when no move has to be forced.
    EXPECT_EQ(random.ranges.size(), 38u);
    EXPECT_EQ(plan.powers[0], 9);
    EXPECT_EQ(plan.powers[1], 1);
}

TEST(ContinueRenewal, EveryRenewedCellTouchingAKeptBlockStillLeavesAMove)
{
    // Kept blocks on every odd column and odd row: each renewed cell touches one.
    std::vector<int> kept;
    BoardPowers board {};
    for (int cell = 0; cell < G::CELL_COUNT; ++cell) {
        // Columns 1 and 3 on rows 1, 3, 5 and 7 give 8 kept blocks, enough to touch all the other
        // cells.
        bool isKept = G::ColumnOf(cell) % 2 == 1 && G::RowOf(cell) % 2 == 1;
        board[static_cast<std::size_t>(cell)] = isKept ? 12 : 7;
        if (isKept)
            kept.push_back(cell);
    }
    std::vector<int> draws = CheckerDraws(kept);
    draws.push_back(0);
    ScriptedRandom random(draws);

    ContinuePlan plan = ContinueRenewal::Plan(board, 12, 0, random);
    EXPECT_TRUE(plan.untouched.empty());
    // With no untouched cell to choose from, the pick falls back to the renewed cells, and the
    // final draw of 0 takes the first of them.
    EXPECT_EQ(plan.forcedCell, 0);
    EXPECT_EQ(plan.forcedNeighbours, (std::vector<int> { 5, 1 })); // (1, 1) is kept and keeps its power
    for (int cell : kept)
        EXPECT_EQ(plan.powers[static_cast<std::size_t>(cell)], 12);
    EXPECT_FALSE(GameOverCheck::CheckGameOver(plan.powers));
}

TEST(ContinueRenewal, AlwaysLeavesAMoveAndNeverTouchesKeptBlocks)
{
    SeededRandom random(99);
    for (int round = 0; round < 300; ++round) {
        BoardPowers board {};
        // Best runs from 8 to 12 while the blocks are drawn without regard to it, so a board may
        // hold higher blocks or none of that power, and `kept` may be empty.
        int best = 8 + round % 5;
        for (int& p : board)
            p = random.Range(1, 13);
        ContinuePlan plan = ContinueRenewal::Plan(board, best, round % 3, random);
        EXPECT_FALSE(GameOverCheck::CheckGameOver(plan.powers)) << round;
        for (int cell : plan.kept)
            EXPECT_EQ(plan.powers[static_cast<std::size_t>(cell)], best);
        EXPECT_EQ(plan.kept.size() + plan.renewed.size(), 40u);
    }
}

}
