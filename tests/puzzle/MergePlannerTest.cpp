/*
 * Simulates 12 seeded games of 150 turns without a view, feeding the board from one planner into
 * the next. A turn merges the chain that was found, or renews the board when there is none; a new
 * best power of 9 or more also recomputes the spawn base and refills the low blocks. One random
 * source serves a whole game, so a change in the number of draws changes all that follows.
 */
#include "puzzle/MergePlanner.h"

#include "platform/Random.h"
#include "puzzle/ChainFinder.h"
#include "puzzle/ContinueRenewal.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/LowNumberRemoval.h"
#include "puzzle/SpawnRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace chainly {

// Whole games played by the finder through every planner: a fault in one planner shows up as a
// board that breaks an invariant a few moves later.
TEST(MergePlanner, BotGamesKeepTheBoardValid)
{
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SeededRandom random(seed);
        int nextStartPower = 0;
        int bestPower = 1;
        double score = 0.0;
        BoardPowers board = SpawnRules::FreshBoard(random, nextStartPower);
        for (int turn = 0; turn < 150; ++turn) {
            auto found = ChainFinder::FindLongest(board, { 3000 });
            if (!found) {
                // The renewed board must offer a move, or the game would be stuck. Renewing uses
                // up the turn.
                ContinuePlan renewal = ContinueRenewal::Plan(board, bestPower, nextStartPower, random);
                board = renewal.powers;
                ASSERT_FALSE(GameOverCheck::CheckGameOver(board)) << seed << "/" << turn;
                continue;
            }
            auto move = MergePlanner::ApplyMove(board, found->cells, nextStartPower, random);
            ASSERT_TRUE(move.has_value()) << seed << "/" << turn;
            int endPower = move->merge.getEndPower;
            EXPECT_EQ(endPower, found->chainPower);
            score += move->scoreGain;
            board = move->board;
            EXPECT_GE(std::count(board.begin(), board.end(), endPower), 1); // the merged block landed somewhere

            if (endPower > bestPower) {
                bestPower = endPower;
                if (endPower >= 9) {
                    // The old base is kept because the removal compares it with the new one.
                    int before = nextStartPower;
                    nextStartPower = SpawnRules::NextStartPowerFor(endPower);
                    RemovalPlan removal = LowNumberRemoval::Plan(board, {}, before, nextStartPower, bestPower, random);
                    auto refill = RefillPlanner::Plan(removal.refill, random);
                    ASSERT_TRUE(refill.has_value()) << seed << "/" << turn;
                    board = refill->powers;
                    for (int p : board)
                        ASSERT_GE(p, nextStartPower + 1) << seed << "/" << turn;
                }
            }
            for (int p : board) {
                ASSERT_GE(p, 1);
                ASSERT_LE(p, BoardGeometry::maxPower);
            }
            // bestPower starts at 1 and follows merged blocks only, so a spawned block may stand
            // above it.
            ASSERT_GE(*std::max_element(board.begin(), board.end()), bestPower) << seed << "/" << turn;
        }
        // Getting past 9 proves that the removal branch above was run.
        EXPECT_GT(bestPower, 9) << seed;
        EXPECT_GT(score, 0.0);
    }
}

}
