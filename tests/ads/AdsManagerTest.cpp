/*
 * Tests AdsManager from SDK start-up to retention events, with a scripted ad network, a manual
 * clock and in-memory preferences, analytics, log and mission record. A test calls the manager,
 * then plays the platform's part by raising events on the listener the network was given or by
 * calling the stored bid answer, and checks what was loaded, answered and reported. The fixture
 * builds the manager on first use. Tests that need a restart reset it and let the next use build
 * another, while preferences and record live on. Retry delays pass by running the headless driver.
 */
#include "ads/AdsManager.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"
#include "puzzle/MemoryPuzzleRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace chainly {
namespace {

    // The ad platform as a test drives it: it records what it was asked and raises events on demand.
    class ScriptedNetwork final : public RewardedVideoNetwork {
    public:
        void SetListener(Listener* l) override { listener = l; }
        std::string_view PlatformName() const override { return "TestMediation"; }
        void InitializeBidder(std::string_view appKey) override { bidderKey = std::string(appKey); }
        void Initialize(std::string_view key, bool consent) override
        {
            sdkKey = std::string(key);
            userConsent = consent;
        }
        void InitializeFurtherNetwork() override { ++furtherInits; }
        void RequestBid(std::string_view slot, int width, int height, std::function<void(const LocalExtra&)> answer) override
        {
            bidSlot = std::string(slot);
            bidSize = { static_cast<float>(width), static_cast<float>(height) };
            // Kept instead of called, so a test decides when the bid is answered and can look at
            // the state before that.
            bidAnswer = std::move(answer);
        }
        void LoadRewardedAd(std::string_view unit, const LocalExtra& extra) override
        {
            // Unit and extra are joined into one string, such as "unit-1 bid_error=timeout", so
            // comparing the list checks the order of loads and what was attached to each.
            loads.push_back(std::string(unit) + (extra.key.empty() ? "" : " " + extra.key + "=" + extra.value));
        }
        bool IsRewardedAdReady(std::string_view) const override { return ready; }
        void ShowRewardedAd(std::string_view) override
        {
            ++shows;
            // Showing uses the video up. Another show needs a test to set `ready` again, because a
            // load does not set it here.
            ready = false;
        }

        Listener* listener { nullptr };
        std::string bidderKey, sdkKey, bidSlot;
        bool userConsent { false };
        int furtherInits { 0 };
        Vec2 bidSize;
        std::function<void(const LocalExtra&)> bidAnswer;
        std::vector<std::string> loads;
        bool ready { false };
        int shows { 0 };
    };

    struct AdsFixture : ::testing::Test {
        // Loads are held back while offline, so the tests start online and the one about a missing
        // network switches it off itself.
        AdsFixture() { reachability.SetOffline(false); }

        AdsManager& Ads()
        {
            // Built late so a test can set the clock, the preferences or the reachability first,
            // and built anew after ads.reset().
            if (!ads)
                ads.emplace(stage, network, record, AdsManager::Ids { "sdk-key", "unit-1", "bidder-key", "slot-1" });
            return *ads;
        }
        // Started, initialised and past the bid, with `ready` as the video's state.
        AdsManager& Loaded(bool ready = true)
        {
            Ads().Start();
            network.listener->OnSdkInitialized();
            // Checked first because the bid is not requested on every path, and calling an empty
            // std::function throws.
            if (network.bidAnswer)
                network.bidAnswer({ "bid", "ok" });
            network.ready = ready;
            return *ads;
        }
        // Collects answers to one request.
        RewardedVideos::Answer Record(std::vector<bool>& answers)
        {
            // The answer writes through a reference, so the vector has to live until the request
            // is answered or dropped.
            return [&answers](bool rewarded) { answers.push_back(rewarded); };
        }

        ManualClock clock { 1767225600 }; // 2026-01-01 00:00 UTC
        // Each seam is declared after the object it installs, so it is destroyed before that
        // object.
        ScopedSeam<Clock> clockSeam { clock };
        MemoryPreferences prefs;
        ScopedSeam<Preferences> prefsSeam { prefs };
        MemoryAnalytics analytics;
        ScopedSeam<Analytics> analyticsSeam { analytics };
        DesktopReachability reachability;
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        Stage stage;
        HeadlessDriver driver { stage };
        MemoryPuzzleRecord record;
        ScriptedNetwork network;
        // Declared last and so destroyed first, while the stage, the record, the network and the
        // seams still exist.
        std::optional<AdsManager> ads;
    };

    TEST_F(AdsFixture, StartsTheSdksWithTheBuildsIdsAndBidsBeforeTheFirstLoadOnly)
    {
        Ads().Start();
        EXPECT_EQ(network.bidderKey, "bidder-key");
        EXPECT_EQ(network.sdkKey, "sdk-key");
        EXPECT_TRUE(network.userConsent);
        EXPECT_FALSE(Ads().IsSdkInitialized());
        EXPECT_EQ(Ads().LaunchTime(), 1767225600);

        network.listener->OnSdkInitialized();
        EXPECT_TRUE(Ads().IsSdkInitialized());
        EXPECT_EQ(network.furtherInits, 1);
        EXPECT_EQ(network.bidSlot, "slot-1");
        EXPECT_EQ(network.bidSize.x, 320.0f);
        EXPECT_EQ(network.bidSize.y, 480.0f);
        EXPECT_TRUE(network.loads.empty()) << "the first load waits for the bid";
        network.bidAnswer({ "bid_error", "timeout" }); // a failed bid still loads, with its error attached
        // Cleared so that the last check can tell whether the second load asked for another bid.
        network.bidAnswer = nullptr;
        Ads().LoadRewardVideo();
        EXPECT_EQ(network.loads, (std::vector<std::string> { "unit-1 bid_error=timeout", "unit-1" }));
        EXPECT_FALSE(network.bidAnswer) << "later loads go direct";
    }

    TEST_F(AdsFixture, EachOutcomeAnswersOnceAndOnlyAWatchedVideoCountsAndReports)
    {
        struct Case {
            const char* name;
            bool earned;
            bool displayFails;
            bool answer;
            std::vector<std::string> events;
            int views;
        };
        // The last column is the number of views added to entry 7 of the mission list. That entry
        // starts at 4, so it ends at 5 for the watched video and stays 4 for the other two.
        const std::vector<Case> cases = {
            { "watched to the reward", true, false, true, { "af_ad_view", "RVComplete", "af_rv_complete" }, 1 },
            { "closed early", false, false, false, {}, 0 },
            { "failed to display", false, true, false, {}, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ads.reset();
            // Replaced only after the manager is gone; this also drops the old listener and the
            // loads recorded by the previous case.
            network = ScriptedNetwork {};
            analytics.events.clear();
            record.SetMissionData(nlohmann::json::array({ 0, 0, 0, 0, 0, 0, 0, 4 }));
            Loaded();
            int notices = 0;
            ScopedConnection heard = ads->missionsChanged.Connect([&] { ++notices; });
            std::vector<bool> answers;
            ads->ShowRewardVideo(Record(answers));
            EXPECT_EQ(network.shows, 1);
            EXPECT_TRUE(ads->IsFullscreenAdsShowing());
            EXPECT_TRUE(answers.empty()) << "the answer waits for the close";
            // Counted after the show, so the check at the end sees only loads that the outcome
            // itself started.
            const std::size_t loadsBefore = network.loads.size();
            if (c.displayFails) {
                network.listener->OnRewardedAdDisplayFailed(-23);
            } else {
                if (c.earned)
                    network.listener->OnRewardedAdReceivedReward();
                network.listener->OnRewardedAdClosed();
            }
            network.listener->OnRewardedAdClosed(); // a stray second close answers nobody
            EXPECT_EQ(answers, std::vector<bool> { c.answer });
            EXPECT_FALSE(ads->IsFullscreenAdsShowing());
            EXPECT_EQ(analytics.Names(), c.events);
            EXPECT_EQ(record.MissionData()[7], 4 + c.views);
            EXPECT_EQ(notices, c.views);
            // With the clock at 1767225600 a watched video gives 1767225600 - 1420070400 =
            // 347155200. The watched case runs first, so the 0 expected in the later cases also
            // shows that the value does not pass to a new manager.
            EXPECT_EQ(ads->GetSecond(), c.views ? clock.UnixSeconds() - 1420070400 : 0);
            EXPECT_GT(network.loads.size(), loadsBefore) << "a new video is loaded after every outcome";
        }
    }

    TEST_F(AdsFixture, TheRewardEventsAreAttributionAroundOneAnalyticsEvent)
    {
        Loaded();
        // A null answer is accepted: the view is still reported although nobody waits for the
        // result.
        ads->ShowRewardVideo(nullptr);
        network.listener->OnRewardedAdReceivedReward();
        network.listener->OnRewardedAdClosed();
        ASSERT_EQ(analytics.events.size(), 3u);
        const EventParams reward { { "af_adrev_ad_type", std::string("Reward") } };
        EXPECT_EQ(analytics.events[0].kind, EventKind::Attribution);
        EXPECT_EQ(analytics.events[0].params, reward);
        EXPECT_EQ(analytics.events[1].kind, EventKind::Analytics);
        EXPECT_TRUE(analytics.events[1].params.empty());
        EXPECT_EQ(analytics.events[2].kind, EventKind::Attribution);
        EXPECT_EQ(analytics.events[2].params, reward);
    }

    TEST_F(AdsFixture, AShortOrMissingMissionListGrowsToEightEntries)
    {
        // The three inputs are a null value, an array that is too short and a value that is no
        // array at all. Each must end as eight entries with the new view as a 1 in entry 7, and
        // the short array must keep what it held, so { 1, 2 } still has 2 in entry 1.
        for (const nlohmann::json& stored : { nlohmann::json(), nlohmann::json::array({ 1, 2 }), nlohmann::json("garbage") }) {
            SCOPED_TRACE(stored.dump());
            ads.reset();
            network = ScriptedNetwork {};
            record.SetMissionData(stored);
            Loaded();
            ads->ShowRewardVideo(nullptr);
            network.listener->OnRewardedAdReceivedReward();
            network.listener->OnRewardedAdClosed();
            const nlohmann::json missions = record.MissionData();
            ASSERT_TRUE(missions.is_array());
            ASSERT_EQ(missions.size(), 8u);
            EXPECT_EQ(missions[7], 1);
            // A count stored as floating point would be dumped as 1.0, so a point anywhere in the
            // text gives it away.
            EXPECT_EQ(missions.dump().find('.'), std::string::npos) << "whole numbers";
            if (stored.is_array()) {
                EXPECT_EQ(missions[1], 2);
            }
        }
    }

    TEST_F(AdsFixture, NothingReadyAnswersFalseAtOnceAndStartsALoad)
    {
        // Start-up and the first load are done, but no video has become ready.
        Loaded(false);
        const std::size_t loadsBefore = network.loads.size();
        std::vector<bool> answers;
        ads->ShowRewardVideo(Record(answers));
        EXPECT_EQ(answers, std::vector<bool> { false });
        EXPECT_EQ(network.shows, 0);
        EXPECT_EQ(network.loads.size(), loadsBefore + 1);
        EXPECT_TRUE(log.Contains("Reward Video is not loaded."));
    }

    TEST_F(AdsFixture, ARequestWhileAVideoShowsReplacesTheFirstAndIsAnsweredOnceByTheClose)
    {
        Loaded();
        std::vector<bool> first, second;
        ads->ShowRewardVideo(Record(first));
        ads->ShowRewardVideo(Record(second));
        EXPECT_EQ(network.shows, 1);
        EXPECT_TRUE(second.empty()) << "the video on screen answers it";
        network.listener->OnRewardedAdReceivedReward();
        network.listener->OnRewardedAdClosed();
        // The replaced request is dropped without any answer, not even false, so a caller must not
        // count on hearing back once another request has been made.
        EXPECT_TRUE(first.empty());
        EXPECT_EQ(second, std::vector<bool> { true });
    }

    TEST_F(AdsFixture, AnAnswerMayAskForTheNextVideo)
    {
        Loaded();
        std::vector<bool> answers;
        // The first video closes without a reward, which gives the first false. The request made
        // inside that answer finds `ready` already cleared by the show and gets the second false
        // before the outer call returns. Exactly two entries show that neither answer was lost or
        // repeated.
        ads->ShowRewardVideo([&](bool rewarded) {
            answers.push_back(rewarded);
            ads->ShowRewardVideo(Record(answers)); // nothing ready yet: false at once
        });
        network.listener->OnRewardedAdClosed();
        EXPECT_EQ(answers, (std::vector<bool> { false, false }));
    }

    TEST_F(AdsFixture, AFailedLoadIsTriedAgainAfterThreeSecondsOfFrameTime)
    {
        Loaded(false);
        const std::size_t loads = network.loads.size();
        network.listener->OnRewardedAdLoadFailed(204);
        // 2.9 seconds stop just short of the delay; the next 0.2 bring the total to 3.1 and let
        // the retry run.
        driver.Seconds(2.9);
        EXPECT_EQ(network.loads.size(), loads);
        driver.Seconds(0.2);
        EXPECT_EQ(network.loads.size(), loads + 1);
        network.listener->OnRewardedAdLoadFailed(204);
        driver.Seconds(3.1);
        EXPECT_EQ(network.loads.size(), loads + 2) << "as long as loads fail";

        // This failure leaves a retry waiting when the manager is destroyed, and the 4 seconds
        // that follow would be enough for it to run.
        network.listener->OnRewardedAdLoadFailed(204);
        ads.reset();
        driver.Seconds(4.0); // the retry went with the manager
        EXPECT_EQ(network.loads.size(), loads + 2);
    }

    TEST_F(AdsFixture, WithoutANetworkNothingIsLoadedOrRetried)
    {
        // Set before the manager starts, so initialisation already finds no network and asks for
        // no bid.
        reachability.SetOffline(true);
        Ads().Start();
        network.listener->OnSdkInitialized();
        EXPECT_FALSE(network.bidAnswer);
        std::vector<bool> answers;
        ads->ShowRewardVideo(Record(answers));
        EXPECT_EQ(answers, std::vector<bool> { false });
        network.listener->OnRewardedAdLoadFailed(204);
        // Longer than the three-second retry delay, so a scheduled retry would have had its turn
        // before the loads are checked.
        driver.Seconds(3.5);
        EXPECT_TRUE(network.loads.empty());

        reachability.SetOffline(false);
        ads->LoadRewardVideo(); // the next trigger: the first load, through the bid
        EXPECT_TRUE(static_cast<bool>(network.bidAnswer));
    }

    TEST_F(AdsFixture, ClicksAndRevenueGoOutWithTheirParametersInOrder)
    {
        Loaded();
        network.listener->OnRewardedAdClicked();
        network.listener->OnAdRevenuePaid({ "NetworkX", "unit-1", "REWARDED", 0.0125 });
        // One click sends two events, the second of them for attribution, and the paid revenue
        // sends one.
        ASSERT_EQ(analytics.Names(), (std::vector<std::string> { "af_ad_click", "af_ad_click(reward)", "ad_impression" }));
        EXPECT_EQ(analytics.events[1].kind, EventKind::Attribution);
        // Source, unit, format and value come from the revenue event, the platform from the
        // network's PlatformName(), and the currency is added by the manager. The value stays a
        // number while the rest is text.
        const EventParams impression {
            { "ad_platform", std::string("TestMediation") },
            { "ad_source", std::string("NetworkX") },
            { "ad_unit_name", std::string("unit-1") },
            { "ad_format", std::string("REWARDED") },
            { "value", 0.0125 },
            { "currency", std::string("USD") },
        };
        EXPECT_EQ(analytics.events[2].kind, EventKind::Analytics);
        EXPECT_EQ(analytics.events[2].params, impression);
    }

    TEST(AdsManagerDays, TheInstallDateIsTheUtcMidnightInTicksSinceYearOne)
    {
        // One day is 864000000000 ticks, or ten million a second. 1767225600 + 86399 is the last
        // second of day 20454 since 1970, and 621355968000000000 + 20454 * 864000000000 =
        // 639028224000000000, so the time of day is dropped. One second before 1970 must round
        // down to the day before, where division towards zero would give day 0.
        EXPECT_EQ(AdsManager::DayTicks(0), 621355968000000000);
        EXPECT_EQ(AdsManager::DayTicks(1767225600 + 86399), 639028224000000000); // 2026-01-01
        EXPECT_EQ(AdsManager::DayTicks(-1), 621355968000000000 - 864000000000);
    }

    TEST_F(AdsFixture, RetentionEventsGoOutOnceOnTheirDaysAfterInstallation)
    {
        struct Run {
            int day; // since the first run
            std::vector<std::string> sent;
        };
        // Day 2 comes twice to show that an event already sent is not sent again. The runs jump
        // from day 2 to day 4, so the day 3 event is neither sent late nor marked as sent.
        const std::vector<Run> runs = {
            { 0, {} },
            { 1, { "StrictRetentionDay1" } },
            { 2, { "StrictRetentionDay2" } },
            { 2, {} },
            { 4, {} },
            { 7, { "StrictRetentionDay7" } },
            { 8, {} },
        };
        const std::int64_t install = 1767225600 + 15 * 3600; // mid-afternoon of the first day
        for (const Run& run : runs) {
            SCOPED_TRACE("day " + std::to_string(run.day));
            ads.reset();
            // Manager, network and events start afresh for each run, but the preferences stay:
            // they carry the install day and the flags of the events already sent.
            network = ScriptedNetwork {};
            analytics.events.clear();
            clock.SetUnixSeconds(install + run.day * 86400 + 8 * 3600); // the next morning of that day
            Ads().Start();
            EXPECT_EQ(analytics.Names(), run.sent);
            for (const std::string& name : run.sent)
                EXPECT_EQ(prefs.GetInt(name, 0), 1);
        }
        // The first run takes place at 23:00 UTC and `install` is 15:00 on the same date, so both
        // give the same midnight. The later runs must leave this value alone.
        EXPECT_EQ(prefs.GetString("FirstInstall", ""), std::to_string(AdsManager::DayTicks(install)));
        EXPECT_FALSE(prefs.HasKey("StrictRetentionDay3"));
    }

    TEST_F(AdsFixture, AFirstInstallThatIsNotANumberSendsNothing)
    {
        // Among these are digits followed by a letter and a number too large for 64 bits; neither
        // may be read in part or cut to fit.
        for (const char* stored : { "", "12x", "99999999999999999999999" }) {
            SCOPED_TRACE(stored);
            ads.reset();
            prefs.SetString("FirstInstall", stored);
            Ads().Start();
            EXPECT_TRUE(analytics.events.empty());
            // The fallback "-" differs from every stored text, so a key that had been removed
            // would fail here.
            EXPECT_EQ(prefs.GetString("FirstInstall", "-"), stored) << "kept as it was";
        }
    }

}
}
