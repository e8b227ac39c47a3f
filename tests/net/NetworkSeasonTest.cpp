// The season reports: what goes out, when nothing goes out, and how the answer lands in the record.

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "envelope/Base64.h"
#include "net/LmWWW.h"
#include "net/NetworkHelper.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chainly {

// Needed to compare whole lists of results. It sits in chainly itself because std::vector finds it
// through the namespace of SeasonUserData, and that lookup does not go into an unnamed namespace.
// Scores are compared exactly, without a tolerance.
static bool operator==(const SeasonUserData& a, const SeasonUserData& b)
{
    return a.userId == b.userId && a.bestScore == b.bestScore && a.rank == b.rank;
}

// Lets a failed list comparison print the entries' values. It stays outside the unnamed namespace
// for the same lookup reason.
static std::ostream& operator<<(std::ostream& out, const SeasonUserData& d)
{
    return out << "{" << d.userId << ", " << d.bestScore << ", " << d.rank << "}";
}

namespace {

    // Selects which of the two reports the helpers send, so tests common to both can loop over
    // them.
    enum class Call { Season, Late };

    const char* PathOf(Call call)
    {
        return call == Call::Season ? "/User/setLeaderBoardSeason/" : "/User/setLeaderBoardSeasonLateUpdate/";
    }

    class NetworkSeasonTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            LoadReturningPlayer();
            clock.SetUnixSeconds(1767225600);
            // These calls take no account argument; the id in the login data decides whether a
            // report goes out and is the userId it carries.
            LoginData().SetUserId("12");
            // The connection lives as long as popupHolder, and each signal adds its remaining time
            // to popups. An empty vector therefore means that no popup was asked for.
            popupHolder = sync.showPopupNewSeason.Connect([this](int remainTime) { popups.push_back(remainTime); });
            // What the device showed before the report.
            data.listSeasonUserData = before;
            // A middle value, so that a server score of 80 can raise it, 30 can leave it alone and
            // a new season's 0 shows as a change.
            data.SetSeasonScore(50);
        }
        void TearDown() override { www.DropAll(); }

        // Sends one report and hands the request's answer back; the status given to the caller.
        std::optional<int> Report(Call call, double gain = 8)
        {
            std::optional<int> status;
            auto collect = [&](int s) { status = s; };
            if (call == Call::Season)
                sync.SetLeaderboardSeason(gain, collect);
            else
                sync.SetLeaderboardSeasonLateUpdate(gain, collect);
            // Holds a status only if the handler ran before the call returned, as it does when
            // nothing is sent. It is empty while a request is still waiting.
            return status;
        }
        // The full round trip: send, answer, pump, and return the status the handler received. The
        // scene-start report goes out with a gain of 0 and the late one with 8; the cases vary
        // only the answer.
        std::optional<int> Answered(Call call, long httpStatus, const std::string& body)
        {
            http.sent.clear();
            std::optional<int> status;
            auto collect = [&](int s) { status = s; };
            if (call == Call::Season)
                sync.SetLeaderboardSeason(0, collect);
            else
                sync.SetLeaderboardSeasonLateUpdate(8, collect);
            // An empty result differs from every expected status, so a call that sent nothing, or
            // sent twice, fails the case instead of reading a missing request.
            if (http.sent.size() != 1)
                return std::nullopt;
            http.Answer(http.sent[0].id, httpStatus, body);
            http.Pump();
            return status;
        }
        std::string SentParams() const
        {
            // Reads the latest request, so a second report can be checked without clearing the
            // first. The placeholder texts make a failed comparison say what went wrong.
            return http.sent.empty() ? "<nothing sent>" : Base64::Decode(http.sent.back().Field("params")).value_or("<not Base64>");
        }

        // One entry that appears in no answer below, so finding it afterwards proves that the list
        // was left alone.
        const std::vector<SeasonUserData> before { { 7, 100, 3 } };
        std::vector<int> popups;
        ScopedConnection popupHolder;

        DesktopReachability reachability;
        RecordingHttp http;
        RecordingDevice device;
        // The seams follow the doubles they are given, so they are destroyed before them.
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        ScopedSeam<Device> deviceSeam { device };
    };

    TEST_F(NetworkSeasonTest, SceneStartReportCarriesTheIdAndTheGainAsText)
    {
        network.ServerUrl = "https://game.example";
        Report(Call::Season, 0);
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(http.sent[0].request.url, "https://game.example/User/setLeaderBoardSeason/");
        EXPECT_DOUBLE_EQ(http.sent[0].request.timeoutSeconds, 30.0);
        // A gain of 0 is still reported, and as text.
        EXPECT_EQ(SentParams(), R"({"userId":"12","seasonScore":"0"})");
        Report(Call::Season, 1.5e15);
        // Large numbers take the exponent form with a capital E and a plus sign: 1.5e15 becomes
        // "1.5E+15", while 2048 in the late report stays "2048".
        EXPECT_EQ(SentParams(), R"({"userId":"12","seasonScore":"1.5E+15"})");
    }

    // Score and power are each the larger of the stored record and the running game. With 9000
    // against 2048 the record goes out; with 1000 against 4096 the running game does. The
    // seasonScore is the gain passed in, 2048 in both cases, and takes no part in that choice.
    TEST_F(NetworkSeasonTest, LateReportCarriesTheLargerRecordsAndTheProfile)
    {
        struct Case {
            const char* name;
            double bestScore, currentScore;
            int bestPower, currentPower;
            const char* countryCode; // the record's own source; null for the device's
            std::string params;
        };
        const Case cases[] = {
            { "records ahead", 9000, 2048, 15, 11, "KR",
                R"({"userId":"12","userAvatarIndex":3,"userName":"Kim \"K\"","countryCode":"KR","bestScoreRecord":"9000",)"
                R"("bestPowerRecord":"15","maxPowerCount":"2","seasonScore":"2048"})" },
            { "running game ahead", 1000, 4096, 11, 12, nullptr,
                R"({"userId":"12","userAvatarIndex":3,"userName":"Kim \"K\"","countryCode":"US","bestScoreRecord":"4096",)"
                R"("bestPowerRecord":"12","maxPowerCount":"2","seasonScore":"2048"})" },
        };
        data.SetUserAvatarIndex(3);
        // The quotes in the name must come out escaped, or the parameters would not be valid JSON.
        data.SetUserName("Kim \"K\"");
        numberPrefs.SetInt("NT71", 2);
        // A different value under the neighbouring key: maxPowerCount must read "2" from NT71, so
        // a 9 in the request would mean the wrong key was used.
        numberPrefs.SetInt("NT70", 9);
        for (const Case& c : cases) {
            data.SetBestScoreRecord(c.bestScore);
            data.SetCurrentScore(c.currentScore);
            data.SetBestPowerRecord(c.bestPower);
            data.SetCurrentBestPower(c.currentPower);
            // Cleared for each case, since a source left over from the case before would hide the
            // device's country. The second case then expects the device's "US".
            data.countryCode = nullptr;
            if (c.countryCode)
                data.countryCode = [code = std::string(c.countryCode)] { return code; };
            http.sent.clear();
            Report(Call::Late, 2048);
            ASSERT_EQ(http.sent.size(), 1u) << c.name;
            // Only the path is looked for, because this test does not set the server address.
            EXPECT_NE(http.sent[0].request.url.find(PathOf(Call::Late)), std::string::npos) << c.name;
            EXPECT_EQ(SentParams(), c.params) << c.name;
        }
    }

    // An id must be a usable number to count as an account: "-1" and "12a" are refused just like
    // an empty one, and "12a" is not cut down to 12. The status has to come during the call
    // itself, and the shown results and score stay as they were.
    TEST_F(NetworkSeasonTest, WithoutNetworkOrAccountNothingIsSentAndTheCallerHearsAFailure)
    {
        struct Case {
            const char* name;
            bool offline;
            std::string userId;
        };
        const Case cases[] = {
            { "offline", true, "12" },
            { "no account", false, "" },
            { "guest id not yet issued", false, "-1" },
            { "not a number", false, "12a" },
        };
        for (Call call : { Call::Season, Call::Late }) {
            for (const Case& c : cases) {
                // Set for each case, so the three cases about the id run online and fail for the
                // id alone.
                reachability.SetOffline(c.offline);
                LoginData().SetUserId(c.userId);
                http.sent.clear();
                EXPECT_EQ(Report(call), NetworkHelper::RESULT_ERROR_NETWORK) << PathOf(call) << " " << c.name;
                EXPECT_TRUE(http.sent.empty()) << PathOf(call) << " " << c.name;
                EXPECT_EQ(data.listSeasonUserData, before) << c.name;
                EXPECT_EQ(data.seasonScore(), 50.0) << c.name;
            }
        }
        // Every report is logged for the callers' tests, sent or not.
        ASSERT_FALSE(network.reports.empty());
        // The last call of the loops is the late report with the default gain of 8, so that is the
        // newest entry even though it was refused.
        EXPECT_EQ(network.reports.back(), (NetworkHelper::Report { "SetLeaderboardSeasonLateUpdate", "seasonScore", "8" }));
    }

    // An answer and all it may change. The list, score and popups are the expected state
    // afterwards, starting from the one entry in before, a score of 50 and no popup.
    struct AnswerCase {
        const char* name;
        long httpStatus;
        std::string body;
        int status;
        std::vector<SeasonUserData> list;
        double seasonScore;
        std::vector<int> popups;
    };

    // A success replaces the list, even with an empty one, and the score only rises: from 50, a
    // server score of 80 gives 80 and 30 leaves 50. A new season sets it to 0 and ignores the 999
    // sent along. A status the server gives is passed on, such as 10002, while an answer that
    // cannot be used becomes 10001.
    TEST_F(NetworkSeasonTest, SceneStartAnswerFillsTheResultsAndTheSeasonScore)
    {
        const std::vector<SeasonUserData> kept { { 7, 100, 3 } };
        const AnswerCase cases[] = {
            { "results and a higher server score", 200,
                R"({"result":{"status":10000},"seasonData":[{"userId":"3","bestScore":"5.5E+15","rank":"1"},)"
                R"({"userId":"12","bestScore":"64","rank":"9"}],"isNewSeason":"0","remainTime":"600","score":"80"})",
                10000, { { 3, 5.5e15, 1 }, { 12, 64, 9 } }, 80, {} },
            { "a lower server score leaves the device's", 200,
                R"({"result":{"status":10000},"seasonData":[],"isNewSeason":"0","score":"30"})", 10000, {}, 50, {} },
            { "new season: score back to 0, popup with the time left", 200,
                R"({"result":{"status":10000},"seasonData":[{"userId":"12","bestScore":"640","rank":"2"}],)"
                R"("isNewSeason":"1","remainTime":"86400","score":"999"})",
                10000, { { 12, 640, 2 } }, 0, { 86400 } },
            { "entries that are not objects are skipped, absent fields read 0", 200,
                R"({"result":{"status":10000},"seasonData":[5,{"userId":"4"},null],"isNewSeason":"0"})", 10000, { { 4, 0, 0 } }, 50, {} },
            { "a score that is no finite number is not taken", 200,
                R"({"result":{"status":10000},"seasonData":[],"score":"Infinity"})", 10000, {}, 50, {} },
            { "an error answer keeps what is shown", 200,
                R"({"result":{"status":10002},"seasonData":[],"isNewSeason":"1","remainTime":"5"})", 10002, kept, 50, {} },
            { "seasonData of the wrong kind is no usable answer", 200,
                R"({"result":{"status":10000},"seasonData":{"rankData":[]},"isNewSeason":"1"})", 10001, kept, 50, {} },
            { "seasonData missing", 200, R"({"result":{"status":10000},"score":"900"})", 10001, kept, 50, {} },
            { "not JSON", 200, "<html>busy</html>", 10001, kept, 50, {} },
            { "HTTP error", 500, R"({"result":{"status":10000},"seasonData":[]})", 10001, kept, 50, {} },
        };
        for (const AnswerCase& c : cases) {
            // The state is put back before each case, because a success in one would otherwise
            // change where the next one starts.
            data.listSeasonUserData = before;
            data.SetSeasonScore(50);
            popups.clear();
            EXPECT_EQ(Answered(Call::Season, c.httpStatus, c.body), c.status) << c.name;
            EXPECT_EQ(data.listSeasonUserData, c.list) << c.name;
            EXPECT_EQ(data.seasonScore(), c.seasonScore) << c.name;
            EXPECT_EQ(popups, c.popups) << c.name;
        }
    }

    // Here the signal and the remaining time lie inside seasonData, with the list under rankData.
    // A success without rankData empties the list, unlike a scene-start answer without seasonData,
    // which keeps it. The signal must be text: a bare 1 is still a success but starts no new
    // season, so the score stays 50 and no popup comes.
    TEST_F(NetworkSeasonTest, LateAnswerReadsTheSignalAndTheListInsideSeasonData)
    {
        const std::vector<SeasonUserData> kept { { 7, 100, 3 } };
        const AnswerCase cases[] = {
            { "results; a score is not read here", 200,
                R"({"result":{"status":10000},"seasonData":{"isNewSeason":"0","remainTime":"600",)"
                R"("rankData":[{"userId":"12","bestScore":"96","rank":"1"}]},"score":"999"})",
                10000, { { 12, 96, 1 } }, 50, {} },
            { "new season without results", 200,
                R"({"result":{"status":10000},"seasonData":{"isNewSeason":"1","remainTime":"694800"}})", 10000, {}, 0, { 694800 } },
            { "the signal as a JSON number is not the int kind", 200,
                R"({"result":{"status":10000},"seasonData":{"isNewSeason":1,"remainTime":"5","rankData":[]}})", 10000, {}, 50, {} },
            { "the scene-start shape is no usable answer here", 200,
                R"({"result":{"status":10000},"seasonData":[{"userId":"12","bestScore":"96","rank":"1"}],"isNewSeason":"1"})", 10001, kept,
                50, {} },
            { "an error answer keeps what is shown", 200, R"({"result":{"status":10013}})", 10013, kept, 50, {} },
            { "no status", 200, R"({"seasonData":{"isNewSeason":"1"}})", 10001, kept, 50, {} },
            { "HTTP error", 502, "", 10001, kept, 50, {} },
        };
        for (const AnswerCase& c : cases) {
            data.listSeasonUserData = before;
            data.SetSeasonScore(50);
            popups.clear();
            EXPECT_EQ(Answered(Call::Late, c.httpStatus, c.body), c.status) << c.name;
            EXPECT_EQ(data.listSeasonUserData, c.list) << c.name;
            EXPECT_EQ(data.seasonScore(), c.seasonScore) << c.name;
            EXPECT_EQ(popups, c.popups) << c.name;
        }
    }

    TEST_F(NetworkSeasonTest, NewSeasonWithoutAPopupHolderStillResetsTheScore)
    {
        // With nobody connected the signal reaches no one, and the reset must not depend on that.
        popupHolder.Disconnect();
        EXPECT_EQ(Answered(Call::Late, 200, R"({"result":{"status":10000},"seasonData":{"isNewSeason":"1","remainTime":"60"}})"), 10000);
        EXPECT_EQ(data.seasonScore(), 0.0);
    }

    TEST_F(NetworkSeasonTest, AnUnansweredReportFailsOnceAtTheTimeOut)
    {
        std::vector<int> results;
        // Called directly, since the results must be collected in a list that outlives the
        // time-out and would show a second callback.
        sync.SetLeaderboardSeasonLateUpdate(8, [&](int s) { results.push_back(s); });
        // One second more than the 30 that the requests are sent with.
        clock.Advance(31);
        www.Update();
        ASSERT_EQ(http.sent.size(), 1u);
        // If this late answer were taken, it would set the score to 0 and, having no rankData,
        // empty the list. The checks below show that neither happens.
        http.Answer(http.sent[0].id, 200, R"({"result":{"status":10000},"seasonData":{"isNewSeason":"1"}})");
        http.Pump();
        // Comparing the whole vector checks the status and that it came just once.
        EXPECT_EQ(results, std::vector<int> { NetworkHelper::RESULT_ERROR_NETWORK });
        EXPECT_EQ(data.seasonScore(), 50.0);
        EXPECT_EQ(data.listSeasonUserData, before);
    }

}
}
