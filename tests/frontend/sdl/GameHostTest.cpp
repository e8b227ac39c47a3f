/*
 * Runs the whole game inside the test process through GameHost, one Tick per frame, and checks the
 * two ways a run ends here: a screenshot gets written, or the player confirms leaving. Tick
 * returns true while the host wants another frame, so the tests step it by hand and read the app
 * and stage in between. Each test has its own empty data folder, a fixed seed and a fixed time.
 */
#if CHAINLY_HAS_SDL

#include "frontend/sdl/GameHost.h"

#include "app/ChainlyApp.h"
#include "engine/Button.h"
#include "engine/Stage.h"
#include "ui/PopupLayer.h"
#include "ui/UiLayers.h"
#include "puzzle/PuzzleManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace chainly {

namespace {

    class GameHostTest : public ::testing::Test {
    protected:
        // The last argument 0 keeps a driver already set in the environment. SDL reads these when
        // it starts up, so they must be set before a host opens.
        void SetUp() override
        {
            // No display and no sound card here; the host must run on both dummies.
            ::setenv("SDL_VIDEODRIVER", "dummy", 0);
            ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        }

        FrontendOptions Options(std::vector<std::string> extra)
        {
            std::vector<std::string> args { "--seed", "1", "--data-dir", dir.String(), "--now", "1735000000" };
            args.insert(args.end(), extra.begin(), extra.end());
            ParsedOptions parsed = ParseOptions(args);
            // EXPECT, because an ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(parsed.Ok()) << parsed.error;
            return parsed.options;
        }

        test::TempDir dir;
    };

}

TEST_F(GameHostTest, EachTickRunsOneFrameUntilTheScreenshotIsWritten)
{
    const std::string shot = (dir.Path() / "shot.png").string();
    GameHost host(Options({ "--screenshot", shot }), nullptr);
    ASSERT_TRUE(host.Open());
    ASSERT_NE(host.App(), nullptr);
    EXPECT_EQ(host.App()->Puzzle()->Blocks().size(), 40u);

    // The first frame never settles a screenshot, so it always asks for another.
    EXPECT_TRUE(host.Tick());
    EXPECT_FALSE(std::filesystem::exists(shot));
    int frames = 1;
    // Only ticks that return true are counted: if the fifth Tick ended the run, frames would be 4.
    // The doubled bound stops a host that never settles, which then fails the check below instead
    // of hanging.
    while (frames < 2 * SdlFrontend::MAX_SETTLE_FRAMES && host.Tick())
        ++frames;
    EXPECT_LE(frames, SdlFrontend::MAX_SETTLE_FRAMES);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(host.ExitStatus(), 0);
    EXPECT_FALSE(host.Tick()) << "a finished run stays finished";
}

TEST_F(GameHostTest, TheBackKeyAsksFirstAndYesEndsTheRunOnTheNextTick)
{
    GameHost host(Options({ "--screenshot", (dir.Path() / "unused.png").string() }), nullptr);
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(host.Tick());
    // A fresh data folder: the day's bonus comes first, and the back key cannot leave it.
    auto click = [&](const char* path) {
        // The cast gives null for a missing path and for a view that is no Button. A failed ASSERT
        // leaves only this lambda, not the test.
        auto* button = dynamic_cast<Button*>(host.GetStage().Root().Find(path));
        ASSERT_NE(button, nullptr) << path;
        button->onClick({});
        // Until its popup has moved: the screen is not settled, so the screenshot waits.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(host.Tick());
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(host.Tick());
    click("Popups/PopupDailyBonus/Panel/Buttons/ButtonGetReward");
    click("Popups/PopupGetReward/Panel/ButtonOk");
    click("Popups/PopupDailyBonus/Panel/ButtonBack");
    for (int i = 0; i < 60 && host.App()->Layers()->Popups().ShownCount() > 0; ++i)
        ASSERT_TRUE(host.Tick());
    host.App()->OnBackKey();
    ASSERT_TRUE(host.Tick());
    auto* yes = dynamic_cast<Button*>(host.GetStage().Root().Find("Popups/PopupMessage/Panel/Buttons/ButtonYes"));
    ASSERT_NE(yes, nullptr);
    yes->onClick({});
    EXPECT_FALSE(host.Tick());
    // The pending screenshot was never taken, so it was the answer that ended the run.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "unused.png"));
}

}

#endif
