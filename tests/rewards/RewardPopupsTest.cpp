/*
 * Plays the reward and daily bonus popups without a screen, over a stored player record. Taps, the
 * back key and frame time go through the driver, and the tests then read labels, visibility, coin
 * counters and the recorded day. Taking a bonus pays the coins and records the day first, then
 * shows the reward popup; closing that one reports the bonus as taken.
 */
#include "rewards/DailyBonus.h"
#include "rewards/PopupDailyBonus.h"
#include "rewards/PopupGetReward.h"
#include "rewards/Wallet.h"

#include "data/GameClock.h"
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "support/LocalPlayerRecord.h"
#include "support/ScriptedRewardedVideos.h"
#include "support/ShippedLanguages.h"
#include "support/PopupPaths.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using test::REWARD_OK;
    constexpr const char* TAKE = "ButtonGetReward";
    constexpr const char* DOUBLE = "ButtonGetDouble";

    // Both popups over a stored record, attached as the app attaches them.
    class RewardPopupsTest : public ::testing::Test {
    protected:
        // The popups are attached as factories that capture the fixture, so they work on the same
        // record, wallet and scripted videos that the tests inspect.
        RewardPopupsTest()
        {
            record.LoadReturningPlayer();
            test::LoadShippedLanguages(localization);
            popups.Attach(popups.popupGetReward, PopupGetReward::NAME, [this] { return std::make_unique<PopupGetReward>(wallet, localization); });
            popups.Attach(popups.popupDailyBonus, PopupDailyBonus::NAME,
                [this] { return std::make_unique<PopupDailyBonus>(record.data, localization, popups, videos); });
        }
        std::int64_t Now() const { return GameClock::NowTime(); }
        // Half a second of frames lets the popup open before a test looks at it or taps it.
        void OpenDailyBonus()
        {
            popups.ShowPopupDailyBonus([this] { ++taken; }, [this] { ++closed; });
            driver.Seconds(0.5);
        }
        // Null when the holder has no child or one of another type, so call it after
        // OpenDailyBonus.
        PopupDailyBonus* DailyBonusPopup() const { return dynamic_cast<PopupDailyBonus*>(popups.popupDailyBonus->Child()); }
        // Balance, total earned and total spent are checked together, so coins added without being
        // counted as earned would show up.
        void ExpectCounters(int coins, int got, int used)
        {
            EXPECT_EQ(record.data.CoinCount(), coins);
            EXPECT_EQ(record.data.GetCoin(), got);
            EXPECT_EQ(record.data.UseCoin(), used);
        }

        // The order of these members matters: each is built after what it refers to and destroyed
        // before it. The wallet needs the record, the driver and layers need the stage, and the
        // controller needs the layers and the localization.
        test::LocalPlayerRecord record;
        Wallet wallet { record.data };
        Localization localization;
        test::ScriptedRewardedVideos videos;
        Stage stage;
        HeadlessDriver driver { stage };
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        int taken { 0 };
        int closed { 0 };
    };

}

TEST_F(RewardPopupsTest, TheRewardIsCreditedOnceEvenWhenClosedAtOnce)
{
    const struct {
        int reward;
        int coins;
        const char* text;
    } cases[] = { { 1200, 1200, "+1,200" }, { 0, 0, "+0" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        record.data.SetCoinCount(0);
        record.data.SetGetCoin(0);
        int closes = 0;
        popups.ShowPopupGetReward(c.reward, [&] { ++closes; });
        // Paid before the popup has even finished opening.
        ExpectCounters(c.coins, c.coins, 0);
        driver.Seconds(0.5);
        EXPECT_EQ(driver.TextOf("Popups/PopupGetReward/Panel/TextRewardCount"), c.text);
        driver.Back();
        driver.Seconds(0.5);
        EXPECT_EQ(closes, 1);
        // Closing pays nothing more. The same popup is then shown again and closed by its button;
        // as the counters are not cleared in between, 1200 becomes 2400.
        ExpectCounters(c.coins, c.coins, 0);
        popups.ShowPopupGetReward(c.reward, [&] { ++closes; });
        driver.Seconds(0.5);
        ASSERT_TRUE(driver.TapView(REWARD_OK));
        driver.Seconds(0.5);
        EXPECT_EQ(closes, 2);
        ExpectCounters(2 * c.coins, 2 * c.coins, 0);
        EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    }
}

TEST_F(RewardPopupsTest, AFreshPlayerTakesDayOneAndOnlyThenMayLeave)
{
    OpenDailyBonus();
    PopupDailyBonus& popup = *DailyBonusPopup();
    EXPECT_TRUE(popup.listDailyBonus[0]->IsCurrent());
    EXPECT_FALSE(driver.IsShown("TextTimer"));
    EXPECT_FALSE(driver.IsShown("ButtonBack"));
    driver.Back();
    driver.Seconds(0.5);
    EXPECT_EQ(layers.Popups().ShownCount(), 1u) << "the back key cannot leave a waiting bonus";

    const std::int64_t takenAt = Now();
    ASSERT_TRUE(driver.TapView(TAKE));
    driver.Seconds(0.5);
    ExpectCounters(100, 100, 0);
    // Recorded with the coins: the app dying under the reward popup cannot pay the day twice.
    EXPECT_EQ(record.data.DailyBonusTime(), takenAt + 86400);
    EXPECT_EQ(record.data.DailyBonusCount(), 1);
    // The callback waits for the reward popup to close, although the coins are already paid.
    EXPECT_EQ(taken, 0);
    ASSERT_TRUE(driver.TapView(REWARD_OK));
    driver.Seconds(0.5);
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(driver.IsShown(TAKE));
    EXPECT_TRUE(driver.IsShown("ButtonBack"));
    // Still a full day: game time is moved by hand through the record's clock, apart from the
    // frame time the driver runs.
    EXPECT_EQ(driver.TextOf("TextTimer"), "Next bonus in \n 1D 00:00:00");
    driver.Back();
    driver.Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(layers.Popups().ShownCount(), 0u);
    ExpectCounters(100, 100, 0);
}

TEST_F(RewardPopupsTest, TheFifthCardRepeatsAndAVideoDoublesIt)
{
    record.data.SetDailyBonusCount(7);
    // The bonus opened 100 seconds ago, well inside its one-day window, so the run of 7 is not
    // broken.
    record.data.SetDailyBonusTime(Now() - 100);
    const struct {
        bool watched;
        int coins;
    } cases[] = { { false, 0 }, { true, 1000 } };
    // The unwatched pass pays nothing and leaves the count at 7, so the second pass starts from
    // the same record. There the fifth card's 500 is doubled to 1000 and the count goes on to 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watched);
        OpenDailyBonus();
        PopupDailyBonus& popup = *DailyBonusPopup();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(popup.listDailyBonus[static_cast<std::size_t>(i)]->objcChecker->IsVisibleInTree()) << i;
        EXPECT_TRUE(popup.listDailyBonus[4]->IsCurrent());
        EXPECT_EQ(popup.listDailyBonus[4]->GetReward(), 500);

        ASSERT_TRUE(driver.TapView(DOUBLE));
        EXPECT_TRUE(layers.Popups().ShownCount() >= 2u) << "the busy indicator while the video plays";
        videos.Finish(c.watched);
        driver.Seconds(0.5);
        EXPECT_EQ(popups.popupIndicator->IsActive(), false);
        ExpectCounters(c.coins, c.coins, 0);
        EXPECT_EQ(record.data.DailyBonusCount(), c.watched ? 8 : 7);
    }
    ASSERT_TRUE(driver.TapView(REWARD_OK));
    driver.Seconds(0.5);
    // One in total over both passes: an unfinished video does not count as taking the bonus.
    EXPECT_EQ(taken, 1);
}

TEST_F(RewardPopupsTest, TheCountdownTicksOncePerSecondAndOpensTheBonusAtZero)
{
    record.data.SetDailyBonusCount(1);
    record.data.SetDailyBonusTime(Now() + 3);
    OpenDailyBonus();
    EXPECT_EQ(driver.TextOf("TextTimer"), "Next bonus in \n 00:00:03");
    EXPECT_FALSE(driver.IsShown(TAKE));
    // Both times have to move together. The driver's frames run the countdown, while the record's
    // clock decides whether the bonus is open.
    record.clock.Advance(1.0);
    driver.Seconds(1.0);
    EXPECT_EQ(driver.TextOf("TextTimer"), "Next bonus in \n 00:00:02");
    // Two seconds are left; the half second on top covers a tick that comes late.
    record.clock.Advance(2.5);
    driver.Seconds(2.5);
    EXPECT_TRUE(driver.IsShown(TAKE));
    EXPECT_FALSE(driver.IsShown("TextTimer"));
    EXPECT_TRUE(DailyBonusPopup()->listDailyBonus[1]->IsCurrent());
}

}
