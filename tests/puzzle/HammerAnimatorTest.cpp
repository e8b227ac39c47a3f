/*
 * Drives the hammer's clips frame by frame and records what it reports. A known clip calls
 * onStrike partway through and the callback given to Play once at the end; a new Play replaces the
 * pending callback.
 */
#include "puzzle/HammerAnimator.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

    class HammerAnimatorTest : public ::testing::Test {
    protected:
        // This body runs after the member initializers below, so the hammer already exists. Stage
        // comes first among the members because the driver and the hammer are built from it.
        HammerAnimatorTest() { hammer->onStrike = [this] { heard.push_back("strike"); }; }
        Stage stage;
        HeadlessDriver driver { stage };
        HammerAnimator* hammer { stage.Root().Add<HammerAnimator>(stage.Tweens(), "Hammer") };
        std::vector<std::string> heard;
    };

}

TEST_F(HammerAnimatorTest, AttackStrikesThenHandsOverOnce)
{
    hammer->SetVisible(true);
    hammer->Play("Attack", [this] { heard.push_back("end"); });
    driver.Frames(1);
    EXPECT_TRUE(hammer->IsPlaying());
    EXPECT_TRUE(heard.empty());
    driver.Seconds(1.5);
    EXPECT_EQ(heard, (std::vector<std::string> { "strike", "end" }));
    EXPECT_FALSE(hammer->IsPlaying());
    // Running on after the end shows that neither call is repeated.
    driver.Seconds(1.0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(HammerAnimatorTest, PlayingAgainDropsTheFirstHandOver)
{
    int first = 0, second = 0;
    hammer->Play("Attack", [&first] { ++first; });
    driver.Seconds(0.1);
    hammer->Play("Attack", [&second] { ++second; });
    driver.Seconds(2.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(HammerAnimatorTest, AnUnknownClipHandsOverAtOnce)
{
    int ended = 0;
    hammer->Play("Spin", [&ended] { ++ended; });
    // No frame has been driven, so the callback ran inside Play itself and a caller waiting for it
    // is not left hanging.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(heard.empty());
}

}
