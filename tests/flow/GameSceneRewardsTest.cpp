/*
 * Drives the daily bonus and the coins for watched videos through the scene's own keys, popups and
 * counters. Two times run apart here: driver calls advance frames, while the wall clock that dates
 * the bonus moves only through record.clock, so a test can let either one pass alone or use Run
 * for both. The tests put the bonus state in the record before StartScene, and the scripted video
 * source lets a test decide whether a video was watched.
 */
#include "SceneHarness.h"

#include "data/GameClock.h"
#include "engine/TextView.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/PopupDailyBonus.h"
#include "rewards/PopupGetReward.h"
#include "support/ScriptedRewardedVideos.h"
#include "support/ShippedLanguages.h"
#include "support/PopupPaths.h"
#include "ui/LmAnimation.h"
#include "ui/LmAutoLoader.h"
#include "ui/PopupLayer.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using test::REWARD_OK;

    // The scene with the reward popups attached as the app attaches them.
    class GameSceneRewardsTest : public ::testing::Test, protected test::SceneHarness {
    protected:
        GameSceneRewardsTest()
        {
            record.LoadReturningPlayer();
            test::LoadShippedLanguages(localization);
            SceneHarness::videos = &scripted;
            SceneHarness::animation = &counting;
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
            popups.Attach(popups.popupDailyBonus, PopupDailyBonus::NAME,
                [this] { return std::make_unique<PopupDailyBonus>(record.data, localization, popups, scripted); });
        }
        // Today's bonus already taken: the next one in `seconds`.
        void BonusIn(std::int64_t seconds)
        {
            record.data.SetDailyBonusCount(1);
            // A negative value puts the time in the past, which makes the bonus due at once.
            record.data.SetDailyBonusTime(GameClock::NowTime() + seconds);
        }
        bool DailyBonusShown() const { return popups.popupDailyBonus->IsActive(); }
        void Play()
        {
            ASSERT_TRUE(driver.TapView("ButtonPlay"));
            driver.Seconds(1.2);
            ASSERT_TRUE(game->IsGamePanelShown());
        }
        // Wall time and frames move together, as on a device.
        void Run(double seconds)
        {
            for (double t = 0; t < seconds; t += HeadlessDriver::FRAME_SECONDS) {
                // The clock moves first, so each frame already sees its own time.
                record.clock.Advance(HeadlessDriver::FRAME_SECONDS);
                driver.Frames(1);
            }
        }

        test::ScriptedRewardedVideos scripted;
        LmAnimation counting { stage };
    };

}

TEST_F(GameSceneRewardsTest, AFirstStartOpensTheBonusAndASecondStartThatDayDoesNot)
{
    StartScene();
    driver.Seconds(0.5);
    EXPECT_TRUE(DailyBonusShown());
    EXPECT_TRUE(driver.IsShown("ImageNoticeDailyBonus"));
    ASSERT_TRUE(driver.TapView("ButtonGetReward"));
    driver.Seconds(0.5);
    ASSERT_TRUE(driver.TapView(REWARD_OK));
    driver.Seconds(0.5);
    EXPECT_FALSE(driver.IsShown("ImageNoticeDailyBonus"));
    EXPECT_TRUE(game->IsDailyBonusCounting());
    // Exactly a full day, because the frames run since the bonus was taken did not move the wall
    // clock.
    EXPECT_EQ(game->DailyBonusRemain(), 86400);
    // The counter counts up to the purse once the coins have flown.
    driver.Seconds(2.0);
    EXPECT_EQ(driver.TextOf("TextMainCoinCount"), "100");
    driver.Back();
    driver.Seconds(0.5);
    EXPECT_FALSE(DailyBonusShown());

    record.clock.Advance(3600);
    // A new scene over the same record, an hour later: the stored time must keep the popup shut,
    // with 86400 - 3600 = 82800 seconds left.
    StartScene();
    driver.Seconds(0.5);
    EXPECT_FALSE(DailyBonusShown());
    EXPECT_FALSE(driver.IsShown("ImageNoticeDailyBonus"));
    EXPECT_EQ(game->DailyBonusRemain(), 86400 - 3600);
}

TEST_F(GameSceneRewardsTest, TheMainPanelKeyOpensTheBonusAndTakingItStartsAMissionDay)
{
    BonusIn(-10);
    // Replaces the 1 that BonusIn stored. At this count the bonus brings the purse to 300, against
    // 100 on a first start.
    record.data.SetDailyBonusCount(2);
    StartScene();
    int missionDays = 0;
    ScopedConnection heard = game->missionDayStarted.Connect([&] { ++missionDays; });
    driver.Seconds(0.5);
    ASSERT_TRUE(DailyBonusShown());
    ASSERT_TRUE(driver.TapView("ButtonGetReward"));
    driver.Seconds(0.5);
    ASSERT_TRUE(driver.TapView(REWARD_OK));
    driver.Seconds(0.5);
    EXPECT_EQ(missionDays, 1);
    EXPECT_EQ(record.data.CoinCount(), 300);
    driver.Back();
    driver.Seconds(0.5);
    ASSERT_FALSE(DailyBonusShown());
    ASSERT_TRUE(driver.TapView("ButtonDailyBonus"));
    driver.Seconds(0.5);
    EXPECT_TRUE(DailyBonusShown());
    EXPECT_TRUE(driver.IsShown("TextTimer"));
}

TEST_F(GameSceneRewardsTest, TheCountdownReachingZeroDuringPlayOpensTheBonusOverTheBoard)
{
    // Play runs frames only, so all 5 seconds are still left when the board opens. The first Run
    // leaves about 2, and the second passes zero by about 1.
    BonusIn(5);
    StartScene();
    Play();
    EXPECT_FALSE(DailyBonusShown());
    Run(3.0);
    EXPECT_FALSE(DailyBonusShown());
    Run(3.0);
    EXPECT_TRUE(DailyBonusShown());
    EXPECT_TRUE(game->IsGamePanelShown());
    EXPECT_TRUE(driver.IsShown("ButtonGetReward"));
}

TEST_F(GameSceneRewardsTest, AClockSetBackCountsDownAgainInsteadOfOpening)
{
    // Due in 2 seconds, then the clock drops by 3600, which makes 3602 left. The 3 seconds of
    // frames would have used up a countdown that counted frames; the bound of 3590 leaves some
    // slack.
    BonusIn(2);
    StartScene();
    // Frames pass, but the wall clock went back an hour.
    record.clock.SetUnixSeconds(record.clock.UnixSeconds() - 3600);
    driver.Seconds(3.0);
    EXPECT_FALSE(DailyBonusShown());
    EXPECT_TRUE(game->IsDailyBonusCounting());
    EXPECT_GT(game->DailyBonusRemain(), 3590);
}

TEST_F(GameSceneRewardsTest, FreeCoinsForAWatchedVideoOnBothPanels)
{
    BonusIn(86400);
    record.data.SetCoinCount(5);
    // The main panel cases come first, because Play moves to the game panel and the loop never
    // goes back.
    const struct {
        bool gamePanel;
        bool watched;
    } cases[] = { { false, false }, { false, true }, { true, false }, { true, true } };
    StartScene();
    // A fresh game's video reward.
    EXPECT_EQ(game->Puzzle()->videoRewardCoinCount, 120);
    int coins = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "game panel " << c.gamePanel << ", watched " << c.watched);
        if (c.gamePanel && !game->IsGamePanelShown())
            Play();
        // Read before the video ends, so the popup's text and the purse are checked against the
        // amount on offer when the key was tapped.
        const int reward = game->Puzzle()->videoRewardCoinCount;
        ASSERT_TRUE(driver.TapView(c.gamePanel ? "ButtonVideoReward" : "ButtonFreeCoin"));
        EXPECT_TRUE(popups.popupIndicator->IsActive());
        EXPECT_TRUE(scripted.Waiting());
        // Either outcome must remove the waiting indicator; only a watched video goes on to the
        // reward popup.
        scripted.Finish(c.watched);
        EXPECT_FALSE(popups.popupIndicator->IsActive());
        driver.Seconds(0.5);
        EXPECT_EQ(popups.popupGetReward->IsActive(), c.watched);
        if (c.watched) {
            coins += reward;
            EXPECT_EQ(driver.TextOf("Popups/PopupGetReward/Panel/TextRewardCount"), "+" + std::to_string(reward));
            ASSERT_TRUE(driver.TapView(REWARD_OK));
            driver.Seconds(2.0);
        }
        EXPECT_EQ(record.data.CoinCount(), coins);
        // The 5 starting coins were set directly in the purse and do not count as earned.
        EXPECT_EQ(record.data.GetCoin(), coins - 5);
        EXPECT_EQ(driver.TextOf(c.gamePanel ? "TextCoinCount" : "TextMainCoinCount"), std::to_string(coins));
        if (c.gamePanel && c.watched) {
            EXPECT_EQ(driver.TextOf("TextGetAdReward"), "+" + std::to_string(reward));
        }
    }
}

}
