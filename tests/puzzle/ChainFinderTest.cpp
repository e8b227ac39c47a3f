/*
 * Runs the longest-chain search on hand-made and random boards and checks its answers against the
 * other rule classes. Small boards with planted blocks fix the exact cells and the tie-breaks; the
 * random rounds compare the result with GameOverCheck, MergePlanner and ChainRules, so the search
 * cannot drift from the rules used elsewhere. The optional second argument is a search budget,
 * which may shorten the chain found but must not hide a move.
 */
#include "puzzle/ChainFinder.h"

#include "platform/Random.h"
#include "puzzle/ChainRules.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/MergePlanner.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Gives powers 100 to 139, one per cell. A chain has to open with two equal blocks, so this
    // board has no move until a test plants some, and the low planted powers cannot link to the
    // rest.
    BoardPowers DistinctPowers()
    {
        BoardPowers board {};
        for (int cell = 0; cell < 40; ++cell)
            board[static_cast<std::size_t>(cell)] = 100 + cell;
        return board;
    }

}

TEST(ChainFinder, FindsTheLongestChainOnAHandMadeBoard)
{
    BoardPowers board = DistinctPowers();
    // A pair at the bottom and a five-block snake 1,1,2,2,3 higher up; of its two orders the one met
    // first in listCheckPos order wins.
    board[0] = board[1] = 7;
    board[20] = board[21] = 1;
    board[22] = board[27] = 2;
    board[28] = 3;
    auto found = ChainFinder::FindLongest(board);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cells, (std::vector<int> { 20, 21, 27, 22, 28 }));
    // The sum is 18, and the largest power of two within it is 16, or 2 to the 4th; hence 1 + 4
    // for the chain power.
    EXPECT_EQ(found->linkTotalValue, 2 + 4 + 4 + 8);
    EXPECT_EQ(found->chainPower, 1 + 4);
}

TEST(ChainFinder, EqualLengthsGoToTheHigherChainPower)
{
    BoardPowers board = DistinctPowers();
    // 5,5,5 has link value 4 and 5,5,6 has 6; both round down to exponent 2, so both give 5 + 2 =
    // 7.
    board[0] = board[1] = board[2] = 5;        // 5,5,5: power 7
    board[30] = board[31] = 5;
    board[32] = 6;                             // 5,5,6: power 7 too, then 30,31,32 is later: keep the first
    auto found = ChainFinder::FindLongest(board);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cells.front(), 0);

    board[32] = 60;
    board[35] = board[36] = 40;
    board[37] = 41;                            // 40,40,41: power 42 beats 5,5,5
    found = ChainFinder::FindLongest(board);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cells, (std::vector<int> { 35, 36, 37 }));
}

TEST(ChainFinder, NoMoveNoChain)
{
    BoardPowers board = DistinctPowers();
    EXPECT_FALSE(ChainFinder::FindLongest(board).has_value());
    board[4] = board[5] = 1; // across the row wrap: still no move
    EXPECT_FALSE(ChainFinder::FindLongest(board).has_value());
    board[39] = board[38];
    auto found = ChainFinder::FindLongest(board, { 0 }); // even with no budget the pair is found
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cells, (std::vector<int> { 38, 39 }));
}

TEST(ChainFinder, AlwaysLegalAndPresentExactlyWhenThereIsAMove)
{
    SeededRandom random(2024);
    int withMove = 0, withoutMove = 0;
    for (int round = 0; round < 400; ++round) {
        BoardPowers board {};
        // Narrow spreads give long chains, wide ones often a board without a move.
        int spread = round % 2 == 0 ? 3 + round % 30 : 300;
        // A 5 by 8 board has 123 neighbouring pairs, so with 300 possible powers an equal pair
        // turns up only about 0.4 times per board.
        for (int& p : board)
            p = random.Range(1, 1 + spread);
        auto found = ChainFinder::FindLongest(board, { 2000 + round * 10 });
        bool gameOver = GameOverCheck::CheckGameOver(board);
        // Holds in both directions: a small budget must never lose an existing move, and no chain
        // may be reported on a dead board.
        ASSERT_EQ(found.has_value(), !gameOver) << round;
        if (!found) {
            ++withoutMove;
            continue;
        }
        ++withMove;
        ASSERT_TRUE(MergePlanner::IsLegalChain(board, found->cells)) << round;
        std::vector<int> powers;
        for (int cell : found->cells)
            powers.push_back(board[static_cast<std::size_t>(cell)]);
        EXPECT_EQ(found->linkTotalValue, ChainRules::LinkValue(powers));
        EXPECT_EQ(found->chainPower, ChainRules::ChainPower(powers.front(), found->linkTotalValue));
        EXPECT_EQ(ChainFinder::FindLongest(board, { 2000 + round * 10 })->cells, found->cells); // deterministic
    }
    // Guards the loop itself: if the boards leaned to one side, one of the branches above would go
    // almost untested.
    EXPECT_GT(withMove, 50);
    EXPECT_GT(withoutMove, 50);
}

TEST(ChainFinder, AllEqualBoardStaysWithinBudget)
{
    BoardPowers board {};
    board.fill(3);
    // With all blocks equal every step to a free neighbour is legal and the number of paths
    // explodes. The budget has to end the search, so only a length of 20 is asked for, not all 40
    // cells.
    auto found = ChainFinder::FindLongest(board, { 50000 });
    ASSERT_TRUE(found.has_value());
    EXPECT_GE(found->cells.size(), 20u);
    EXPECT_TRUE(MergePlanner::IsLegalChain(board, found->cells));
}

}
