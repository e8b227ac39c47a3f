/*
 * Plays the same short bot game on a headless stage under different random streams and compares
 * where each one ends. PlayGame builds the whole game around one seeded board stream and one
 * general stream, lets the bot make its moves and returns the final board and score. The test
 * holds these results against each other: equal board seeds must agree however busy the general
 * stream is, and another seed must give another board.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "puzzle/BoardLayout.h"
#include "puzzle/BoardSave.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/ShippedLanguages.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    struct GameOutcome {
        std::string board;
        double score { 0 };
        // Scores are compared exactly, without a tolerance, because a replay from the same seed
        // has to repeat the same arithmetic.
        bool operator==(const GameOutcome&) const = default;
    };

    // A new game and a few bot moves from the board's own stream; `drawElsewhere` makes the general
    // stream busy on every frame, as any other feature of the game might.
    GameOutcome PlayGame(std::uint64_t boardSeed, bool drawElsewhere)
    {
        ManualClock clock { 1420070400 + 1000 };
        SeededRandom general { 99 };
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Random> generalSeam { general };
        SeededRandom boardRandom { boardSeed };
        MemoryPuzzleRecord record;
        Wallet wallet { record };
        MissionCounter missions { record };
        Localization localization;
        test::LoadShippedLanguages(localization);
        Stage stage;
        HeadlessDriver driver { stage };
        Scope scope { stage };
        PuzzleManager puzzle { scope, record, record, boardRandom, wallet, missions };
        BoardLayout::Built layout = BoardLayout::Build(stage.Root(), stage.Tweens(), puzzle.blockColor, localization);
        puzzle.BindViews(layout.views, layout.blocks, layout.effects);
        PuzzleBot bot { stage, puzzle };

        puzzle.InitBlocks(1, 0, false);
        driver.Seconds(0.5);
        bot.Start(8);
        // The frame limit ends the loop even if the bot never finishes; the IsActive check below
        // then reports it.
        for (int frame = 0; frame < 5000 && bot.IsActive(); ++frame) {
            if (drawElsewhere)
                Random::Get().Range(0, 1000);
            driver.Frames(1);
        }
        driver.Seconds(1.0);
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns a GameOutcome.
        EXPECT_FALSE(bot.IsActive());
        return { BoardSave::Print(puzzle.BoardFromBlocks()), puzzle.currentScore };
    }

}

TEST(BoardRandom, DrawsFromTheGeneralStreamLeaveTheBoardAlone)
{
    GameOutcome quiet = PlayGame(5, false);
    EXPECT_EQ(PlayGame(5, true), quiet);
    // The board really plays from the stream it is handed.
    EXPECT_NE(PlayGame(6, false).board, quiet.board);
}

}
