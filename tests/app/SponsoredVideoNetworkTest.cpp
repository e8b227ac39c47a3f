/*
 * Plays rewarded videos from request to answer, with AdsManager on top of SponsoredVideoNetwork
 * and its screen on a headless stage. A test picks how loading behaves, moves time forward through
 * the driver, taps views by path and reads the collected answers. The answer is true only when the
 * video was watched to the reward and then closed. A skip, the back key or a video that is not
 * loaded gives false, and a manager that has been destroyed gets no call.
 */
#include "app/SponsoredVideoNetwork.h"

#include "ads/AdsManager.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "support/ShippedLanguages.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace chainly {
namespace {

    // The rewarded videos as the desktop runs them: the manager over the game's own sponsored screen.
    struct SponsoredFixture : ::testing::Test {
        // The countdown checks compare displayed English text, so the languages must be loaded
        // first.
        SponsoredFixture() { test::LoadShippedLanguages(localization); }

        void Start(VideoLoad mode)
        {
            // The manager is built on the network, so the network has to exist first.
            network.emplace(stage, localization, mode);
            ads.emplace(stage, *network, record, AdsManager::Ids { "key", "unit", "app", "slot" });
            ads->Start();
        }
        // Keeps each answer in order, so a test sees a missing or repeated one as well as a wrong
        // one.
        void Request() { ads->ShowRewardVideo([this](bool rewarded) { answers.push_back(rewarded); }); }

        ManualClock clock;
        ScopedSeam<Clock> clockSeam { clock };
        MemoryAnalytics analytics;
        ScopedSeam<Analytics> analyticsSeam { analytics };
        DesktopReachability reachability;
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        Localization localization;
        Stage stage;
        HeadlessDriver driver { stage };
        MemoryPuzzleRecord record;
        std::optional<SponsoredVideoNetwork> network;
        // Declared after the network, so it is destroyed before the network it refers to.
        std::optional<AdsManager> ads;
        std::vector<bool> answers;
    };

    TEST_F(SponsoredFixture, WatchedToTheRewardTheCloseButtonAppearsAndTheAnswerIsTrue)
    {
        Start(VideoLoad::Ok);
        // The extra 0.1 s keeps frame rounding from ending the wait just before the load
        // completes.
        driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        ASSERT_TRUE(ads->IsRewardVideoLoaded());
        Request();
        driver.Frames(1);
        ASSERT_TRUE(driver.IsShown("Sponsored"));
        EXPECT_EQ(driver.TextOf("Sponsored/TextCountdown"), "Reward in 5 s");
        EXPECT_FALSE(driver.IsShown("Sponsored/ButtonClose"));
        // A hidden button must refuse the tap too, otherwise the reward could be cut short.
        EXPECT_FALSE(driver.TapView("Sponsored/ButtonClose")) << "no close before the reward";
        driver.Seconds(SponsoredScreen::REWARD_SECONDS);
        EXPECT_TRUE(driver.IsShown("Sponsored/ButtonClose"));
        EXPECT_FALSE(driver.IsShown("Sponsored/ButtonSkip"));
        EXPECT_EQ(driver.TextOf("Sponsored/TextCountdown"), "Reward earned!");
        EXPECT_TRUE(answers.empty()) << "the answer waits for the close";

        ASSERT_TRUE(driver.TapView("Sponsored/ButtonClose"));
        // The answer and the removal of the screen are checked only after frames have run.
        driver.Frames(2);
        EXPECT_EQ(answers, std::vector<bool> { true });
        EXPECT_FALSE(driver.Find("Sponsored"));
        // A watched video adds one to entry 7 of the mission data, which a skipped one leaves
        // alone.
        EXPECT_EQ(record.MissionData()[7], 1);
        // The order counts: two events for the showing, then two for the completed reward.
        EXPECT_EQ(analytics.Names(), (std::vector<std::string> { "ad_impression", "af_ad_view", "RVComplete", "af_rv_complete" }));
        driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        EXPECT_TRUE(ads->IsRewardVideoLoaded()) << "the next video is loaded";
    }

    TEST_F(SponsoredFixture, SkippingOrTheBackKeyBeforeTheRewardForfeitsIt)
    {
        for (bool byBackKey : { false, true }) {
            SCOPED_TRACE(byBackKey ? "back key" : "skip");
            answers.clear();
            // Both rounds share one record, so each compares with its own starting state.
            const nlohmann::json missionsBefore = record.MissionData();
            Start(VideoLoad::Ok);
            driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
            Request();
            // Stops a second short of the reward, while leaving still forfeits it.
            driver.Seconds(SponsoredScreen::REWARD_SECONDS - 1.0);
            ASSERT_TRUE(network->IsShowing());
            if (byBackKey)
                network->OnBackKey();
            else
                ASSERT_TRUE(driver.TapView("Sponsored/ButtonSkip"));
            EXPECT_FALSE(driver.IsShown("Sponsored"));
            driver.Seconds(2.0); // past the reward's time: nothing more comes
            // One false and no more: running past the reward time must not add a late true.
            EXPECT_EQ(answers, std::vector<bool> { false });
            EXPECT_EQ(record.MissionData(), missionsBefore);
            EXPECT_FALSE(network->IsShowing());
            // The manager goes before the network it uses, and both are gone before the next round
            // builds new ones.
            ads.reset();
            network.reset();
        }
    }

    TEST_F(SponsoredFixture, LearnMoreCountsAsAClick)
    {
        Start(VideoLoad::Ok);
        driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        Request();
        driver.Frames(1);
        // Drops the events of the showing, so the list below holds only those of the click.
        analytics.events.clear();
        ASSERT_TRUE(driver.TapView("Sponsored/ButtonLearnMore"));
        driver.Frames(1);
        EXPECT_EQ(analytics.Names(), (std::vector<std::string> { "af_ad_click", "af_ad_click(reward)" }));
        // Learning more leaves the video open, so the reward can still be earned.
        EXPECT_TRUE(network->IsShowing());
    }

    TEST_F(SponsoredFixture, FailingLoadsAreRetriedEveryThreeSecondsAndRequestsAnswerFalse)
    {
        Start(VideoLoad::Fail);
        driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        const auto failures = [this] {
            int n = 0;
            // The comparison adds 1 for each matching line and 0 for the others.
            for (const auto& line : log.lines)
                n += line.text.find("failed to load") != std::string::npos;
            return n;
        };
        EXPECT_EQ(failures(), 1);
        // The second failure needs the wait before a retry and then another full load.
        driver.Seconds(AdsManager::RELOAD_SECONDS + SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        EXPECT_EQ(failures(), 2);
        Request();
        // Checked with no frame in between: without a loaded video the answer comes within the
        // request itself, and no screen opens.
        EXPECT_EQ(answers, std::vector<bool> { false });
        EXPECT_FALSE(driver.Find("Sponsored"));
    }

    TEST_F(SponsoredFixture, ALateVideoAnswersFalseUntilItArrives)
    {
        Start(VideoLoad::Late);
        driver.Seconds(2.0);
        Request();
        EXPECT_EQ(answers, std::vector<bool> { false });
        // Counted on top of the 2 s already passed, so the late load is surely over.
        driver.Seconds(SponsoredVideoNetwork::LATE_LOAD_SECONDS);
        ASSERT_TRUE(ads->IsRewardVideoLoaded());
        Request();
        driver.Frames(1);
        EXPECT_TRUE(driver.IsShown("Sponsored"));
        // Still only the first answer. The early request was not kept for later, and the new one
        // waits until its video is closed.
        EXPECT_EQ(answers.size(), 1u);
    }

    TEST_F(SponsoredFixture, AManagerGoneWhileAVideoShowsHearsNothing)
    {
        Start(VideoLoad::Ok);
        driver.Seconds(SponsoredVideoNetwork::LOAD_SECONDS + 0.1);
        Request();
        driver.Seconds(SponsoredScreen::REWARD_SECONDS + 0.1);
        // The reward is earned but not yet answered, so the network still has an outcome to report
        // when its manager disappears.
        ads.reset();
        ASSERT_TRUE(driver.TapView("Sponsored/ButtonClose"));
        driver.Frames(2);
        // Closing the video must not reach the destroyed manager or the callback it held.
        EXPECT_TRUE(answers.empty());
        network.reset();
        driver.Frames(1);
        EXPECT_FALSE(driver.Find("Sponsored"));
    }

}
}
