/*
 * Lets the bot play games frame by frame and checks the board between its moves. The bot calls
 * onMove with the chain it is about to play, so the check made there covers the move before, and
 * one more check after the bot stops covers the last. PlayChecked keeps its own score and board
 * copy to compare with the puzzle and the record.
 */
#include "BoardFixture.h"

#include "puzzle/ChainRules.h"
#include "puzzle/PuzzleBot.h"

#include <cmath>

namespace chainly {

// The bot plays from seed 1 through the touch router; between moves the board must be whole and
// at rest, saved as it stands, scored by exactly what was merged, and the undo snapshot must hold
// the board as it was before the last move.
class PuzzleBotGame : public BoardFixture {
protected:
    void PlayChecked(PuzzleBot& bot, int moves, int frameLimit);
};

void PuzzleBotGame::PlayChecked(PuzzleBot& bot, int moves, int frameLimit)
{
    puzzle->InitBlocks(1, 0, false);
    // Positions are compared exactly, so the new board first gets time to come to rest.
    Seconds(0.5);

    double expectedScore = 0;
    std::string boardBefore;
    int checked = 0;
    auto checkInvariants = [&] {
        BoardPowers board = puzzle->BoardFromBlocks();
        std::vector<bool> seen(40, false);
        for (const Block* block : puzzle->Blocks()) {
            // An ASSERT leaves this lambda only. It also skips the increment of checked, so the
            // count at the end fails too.
            ASSERT_TRUE(BoardGeometry::IsCell(block->index));
            EXPECT_FALSE(seen[static_cast<std::size_t>(block->index)]) << "two blocks on cell " << block->index;
            seen[static_cast<std::size_t>(block->index)] = true;
            EXPECT_GE(block->power, 1);
            EXPECT_LE(block->power, 718);
            auto home = BoardGeometry::HomePosition(block->index);
            EXPECT_EQ(block->Position(), Vec2(home.x, home.y));
        }
        EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(board));
        // Exact comparison works because both sides add the same powers of two in the same order.
        EXPECT_EQ(puzzle->currentScore, expectedScore);
        EXPECT_EQ(record.CurrentScore(), expectedScore);
        if (!boardBefore.empty()) {
            EXPECT_EQ(record.PrePuzzleData().dump(), boardBefore);
        }
        ++checked;
    };
    bot.onMove = [&](const std::vector<int>& chain) {
        checkInvariants();
        BoardPowers board = puzzle->BoardFromBlocks();
        std::vector<int> powers;
        for (int cell : chain)
            powers.push_back(board[static_cast<std::size_t>(cell)]);
        // Predicts the result before the merge: powers 1, 1, 2 give power 3 and add 8 to the
        // expected score.
        int power = ChainRules::ChainPower(std::min(powers[0], 718), ChainRules::LinkValue(powers));
        expectedScore += std::ldexp(1.0, power);
        boardBefore = BoardSave::Print(board);
    };
    bot.Start(moves);
    int frames = 0;
    while (bot.IsActive() && frames < frameLimit) {
        driver.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(bot.IsActive()) << bot.MovesPlayed() << " moves, best " << puzzle->bestPower;
    checkInvariants();
    EXPECT_EQ(bot.MovesPlayed(), puzzle->MovesDone());
    EXPECT_EQ(checked, bot.MovesPlayed() + 1);
}

TEST_F(PuzzleBotGame, PlaysAWholeGameToTheEnd)
{
    PuzzleBot bot(stage, *puzzle);
    bot.SetOptions({ 1 });
    // The move limit is far above what the game needs, so it ends for want of a move.
    PlayChecked(bot, 100000, 200000);
    EXPECT_TRUE(bot.ReachedGameOver());
    EXPECT_TRUE(puzzle->CheckGameOver());
    EXPECT_GT(bot.MovesPlayed(), 20);
}

TEST_F(PuzzleBotGame, LongChainsThroughMilestonesKeepTheBoardConsistent)
{
    // The strong bot passes new best blocks, spawn-range rises and removals within 300 moves.
    PuzzleBot bot(stage, *puzzle);
    PlayChecked(bot, 300, 100000);
    EXPECT_EQ(bot.MovesPlayed(), 300);
    EXPECT_GE(puzzle->bestPower, 14);
    // A base of 3 or more proves that the spawn range rose on the way.
    EXPECT_GE(puzzle->nextStartPower, 3);
}

TEST_F(PuzzleBotGame, StopsAfterTheMovesAskedFor)
{
    puzzle->InitBlocks(1, 0, false);
    PuzzleBot bot(stage, *puzzle);
    bool finished = false;
    bot.onFinished = [&] { finished = true; };
    bot.Start(3);
    // Time runs on after the third move, so a fourth would show up in the counts.
    Seconds(30.0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(bot.MovesPlayed(), 3);
    EXPECT_EQ(puzzle->MovesDone(), 3);
    EXPECT_FALSE(bot.IsActive());
}

}
