#include "app/ChainlyApp.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "puzzle/BoardSave.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "support/TakeDailyBonus.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>

namespace chainly {

namespace {

    // What a seeded game must come to, move for move. The values were taken from the game as it
    // played before its parts were rearranged; a change here means seeded runs (and --seed
    // pictures) no longer repeat what players and bug reports saw.
    struct SeededGame {
        std::uint64_t seed;
        int moves;
        const char* board;
        double score;
        int bestPower;
    };
    void PrintTo(const SeededGame& game, std::ostream* out) { *out << "seed " << game.seed << ", " << game.moves << " moves"; }

    class SeededGameTest : public ::testing::TestWithParam<SeededGame> {
    protected:
        ManualClock clock { 1420070400 + 5000 };
        MemoryLog log;
        MemoryFileSystem files;
        MemoryPreferences prefs;
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
    };

}

TEST_P(SeededGameTest, RepeatsTheSameBoardAndScore)
{
    const SeededGame& game = GetParam();
    SeededRandom random { game.seed };
    ScopedSeam<Random> randomSeam { random };
    Stage stage;
    HeadlessDriver driver(stage);
    AppOptions options;
    options.seed = game.seed;
    options.seedGiven = true;
    ChainlyApp app(stage, options);
    app.Start();
    ASSERT_TRUE(app.UsesPlayerRecord());
    // The bot plays once the day's bonus is taken.
    test::TakeDailyBonus(driver);
    app.StartAutoplay(game.moves);
    for (int frame = 0; frame < 200000 && app.IsAutoplaying(); ++frame)
        driver.Frames(1);
    driver.Seconds(1.0);
    ASSERT_FALSE(app.IsAutoplaying());
    EXPECT_EQ(app.Bot()->MovesPlayed(), game.moves);
    EXPECT_EQ(BoardSave::Print(app.Puzzle()->BoardFromBlocks()), game.board);
    EXPECT_EQ(app.Puzzle()->currentScore, game.score) << std::setprecision(17) << app.Puzzle()->currentScore;
    EXPECT_EQ(app.Puzzle()->bestPower, game.bestPower);
}

INSTANTIATE_TEST_SUITE_P(Golden, SeededGameTest,
    ::testing::Values(
        SeededGame { 1, 30, "[6,4,8,6,3,9,12,8,2,12,4,5,9,7,3,9,2,4,6,6,11,7,9,2,9,10,5,3,3,9,4,5,3,4,5,9,7,7,4,2]", 21312, 12 },
        // Long enough to pass new best blocks, rises of the spawn range and the removals they bring.
        SeededGame { 20261224, 400, "[18,17,14,17,23,12,22,21,14,18,18,20,16,15,19,19,14,13,19,16,20,18,15,11,21,19,17,11,13,19,13,12,12,16,16,11,12,14,16,11]", 46492304, 23 }));

}
