/*
 * Drives the season calls of the API over a clock that the tests move by hand. A report sends a
 * gain, and the answer carries the running total, the seconds left, last season's results and a
 * flag raised on a player's first report after the season turns. The tests log players in, report,
 * advance m_clock and report again, or go to the database through a lease to check stored records
 * and season bounds. Scores and time build up within a test, so the order of its calls decides the
 * expected values.
 */
#include "RemoteConfig.h"
#include "SeasonCalendar.h"
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

class SeasonApiTest : public ServerHarness {
protected:
    // The gain is passed as text because the call answers 10013 to a JSON number, as the first
    // test checks. A gain of "0" reads the state without changing the score.
    Json Report(const std::string& id, const std::string& gain)
    {
        return Call("/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", gain } });
    }
};

// The clock starts on Thursday 2026-01-01 00:00 UTC; weekly seasons turn on Mondays 00:00 UTC.
TEST_P(SeasonApiTest, ScoresAddUpWithinASeason)
{
    const std::string id = Login("seasondevice");
    Json first = Report(id, "0");
    ASSERT_EQ(StatusOf(first), 10000);
    EXPECT_EQ(first["isNewSeason"], "0");
    // Thursday 00:00 to Monday 00:00 is four days: 4 * 86400 = 345600.
    EXPECT_EQ(first["remainTime"], "345600");
    EXPECT_EQ(first["score"], "0");
    EXPECT_EQ(Report(id, "1024")["score"], "1024");
    EXPECT_EQ(Report(id, "2048.5")["score"], "3072.5");
    EXPECT_EQ(StatusOf(Report(id, "-1")), 10013);
    // 1e999 is beyond the range of a double, so it must be refused before it can turn a total into
    // infinity.
    EXPECT_EQ(StatusOf(Report(id, "1e999")), 10013);
    EXPECT_EQ(StatusOf(Call("/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", 5 } })), 10013);
}

TEST_P(SeasonApiTest, RollOverSignalsOnceAndReportsTheLastSeason)
{
    const std::string a = Login("season-a");
    const std::string b = Login("season-b");
    const std::string c = Login("season-c");
    const std::string d = Login("season-d");
    const std::string e = Login("season-e");
    Report(a, "100");
    Report(b, "400");
    Report(c, "300");
    Report(d, "200");
    Report(e, "50");

    m_clock.Advance(5 * 86400); // Tuesday of the next week
    Json turn = Report(e, "8");
    EXPECT_EQ(turn["isNewSeason"], "1");
    EXPECT_EQ(turn["score"], "8") << "the gain counts in the new season";
    // The new season began on Monday 00:00 and one of its seven days is gone.
    EXPECT_EQ(turn["remainTime"], std::to_string(6 * 86400));
    const Json& results = turn["seasonData"];
    ASSERT_EQ(results.size(), 4u) << results.dump();
    // The top three come first, then the caller's own row. Player a, fourth with 100, is left out,
    // which is why the ranks jump from 3 to 5.
    const std::pair<std::string, const char*> expected[] = { { b, "1" }, { c, "2" }, { d, "3" }, { e, "5" } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i]["userId"], expected[i].first);
        EXPECT_EQ(results[i]["rank"], expected[i].second);
    }
    EXPECT_EQ(results[3]["bestScore"], "50");
    EXPECT_EQ(Report(e, "0")["isNewSeason"], "0") << "the signal comes once";

    const std::string late = Login("season-late");
    Json newcomer = Report(late, "5");
    EXPECT_EQ(newcomer["isNewSeason"], "0");
    EXPECT_TRUE(newcomer["seasonData"].empty()) << "no results for a season one did not play";

    // Signing in with the same loginId finds the existing account. Player b came first, so no
    // fourth row is added for the caller.
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "season-b" }, { "deviceId", "season-b" } });
    ASSERT_EQ(login["userData"]["seasonData"].size(), 3u) << "a top-three player is listed once";

    Json fame = Call("/User/getLeaderboardHallOfFame/", { { "userId", a }, { "score", "0" }, { "countryCode", "KR" } });
    const Json& seasons = fame["leaderboard"]["listRank"];
    // Only the finished season is listed; the one now running is not.
    ASSERT_EQ(seasons.size(), 1u);
    EXPECT_EQ(seasons[0]["year"], "2025") << "the season began on Monday 2025-12-29";
    // December lies in the fourth quarter, which is 3 when quarters are counted from 0.
    EXPECT_EQ(seasons[0]["quarterIndex"], "3");
    ASSERT_EQ(seasons[0]["rankJson"].size(), 3u);
    EXPECT_EQ(seasons[0]["rankJson"][0]["bestScore"], "400");
}

TEST_P(SeasonApiTest, LateReportCarriesTheSignalInsideSeasonData)
{
    const std::string id = Login("latedevice");
    // The name holds a quote and an SQL comment sign, and the country is in lower case: below, the
    // stored name is still the default one and the country is stored as "US".
    const Json late = { { "userId", id }, { "userAvatarIndex", 2 }, { "userName", "Ignored'--" }, { "countryCode", "us" },
        { "bestScoreRecord", "9000" }, { "bestPowerRecord", "20" }, { "maxPowerCount", "0" }, { "seasonScore", "512" } };
    Json answer = Call("/User/setLeaderBoardSeasonLateUpdate/", late);
    ASSERT_EQ(StatusOf(answer), 10000);
    EXPECT_EQ(answer["seasonData"]["isNewSeason"], "0");
    EXPECT_TRUE(answer["seasonData"]["rankData"].is_array());
    EXPECT_EQ(answer["seasonData"]["remainTime"], "345600");
    // A week from Thursday is the next Thursday, so exactly one Monday has passed and the same
    // report now meets a new season.
    m_clock.Advance(7 * 86400);
    EXPECT_EQ(Call("/User/setLeaderBoardSeasonLateUpdate/", late)["seasonData"]["isNewSeason"], "1");

    auto lease = Db();
    auto user = Users::Find(*lease, std::stoll(id));
    EXPECT_EQ(user->userName, "GUEST") << "names change only through the nickname rules";
    EXPECT_EQ(user->countryCode, "US");
    EXPECT_EQ(user->bestScore, 9000);
    EXPECT_EQ(user->bestPower, 20);
}

// A report writes only what it changes; each step's expected row follows from the one before.
TEST_P(SeasonApiTest, LateReportsRaiseRecordsAndKeepWhatTheyDoNotChange)
{
    const std::string id = Login("late-steps");
    // The first five fields are sent in the report; the want fields are what the user's row must
    // hold after this step and those before it.
    struct Step {
        int avatar;
        const char* country;
        const char* best;
        const char* power;
        const char* maxCount;
        std::int64_t wantAvatar;
        const char* wantCountry;
        double wantBest;
        std::int64_t wantPower;
        std::int64_t wantMaxCount;
    };
    // In the third step avatar 0 is a real choice and replaces 1, while an empty country leaves
    // "KR" as it was. In the last step each record moves on its own: a best score of 10 leaves 501
    // standing, while power rises from 12 to 40 and the count from 3 to 9.
    const Step steps[] = {
        { 1, "kr", "500", "12", "3", 1, "KR", 500, 12, 3 },
        { 1, "kr", "500", "12", "3", 1, "KR", 500, 12, 3 }, // nothing changes
        { 0, "", "400", "11", "2", 0, "KR", 500, 12, 3 }, // no country sent, lower records
        { 0, "jp", "501", "12", "3", 0, "JP", 501, 12, 3 },
        { 2, "jp", "10", "40", "9", 2, "JP", 501, 40, 9 },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        const Json report = { { "userId", id }, { "userAvatarIndex", s.avatar }, { "userName", "GUEST" }, { "countryCode", s.country },
            { "bestScoreRecord", s.best }, { "bestPowerRecord", s.power }, { "maxPowerCount", s.maxCount }, { "seasonScore", "1" } };
        ASSERT_EQ(StatusOf(Call("/User/setLeaderBoardSeasonLateUpdate/", report)), 10000) << "step " << i;
        auto lease = Db();
        auto user = Users::Find(*lease, std::stoll(id));
        ASSERT_TRUE(user);
        EXPECT_EQ(user->avatarIndex, s.wantAvatar) << "step " << i;
        EXPECT_EQ(user->countryCode, s.wantCountry) << "step " << i;
        EXPECT_EQ(user->bestScore, s.wantBest) << "step " << i;
        EXPECT_EQ(user->bestPower, s.wantPower) << "step " << i;
        EXPECT_EQ(user->maxPowerCount, s.wantMaxCount) << "step " << i;
    }
    // Five steps with a gain of 1 each, including the second, which changed nothing in the user's
    // row.
    EXPECT_EQ(Report(id, "0")["score"], "5") << "every step's gain counted once";
}

TEST_P(SeasonApiTest, SeasonLengthChangeAppliesFromTheNextSeason)
{
    auto lease = Db();
    // Reads the setting afresh on each call, so the new length is handed to Current as soon as it
    // is set.
    const auto length = [&] { return RemoteConfig::Load(*lease)->GetInt("SEASON_LENGTH"); };
    auto first = SeasonCalendar::Current(*lease, m_clock.UnixSeconds(), length());
    ASSERT_TRUE(first);
    ASSERT_TRUE(RemoteConfig::Set(*lease, "SEASON_LENGTH", "86400"));
    // Three days on is Sunday, still before the Monday on which the season ends, though already
    // past a one-day season.
    auto same = SeasonCalendar::Current(*lease, m_clock.UnixSeconds() + 3 * 86400, length());
    EXPECT_EQ(same->id, first->id) << "the running season keeps its end";
    auto next = SeasonCalendar::Current(*lease, first->endsAt + 10, length());
    EXPECT_EQ(next->id, first->id + 1);
    EXPECT_EQ(next->startsAt, first->endsAt);
    EXPECT_EQ(next->endsAt - next->startsAt, 86400);
    // Nobody played for three days: the seasons in between are skipped, the grid kept.
    auto later = SeasonCalendar::Current(*lease, next->endsAt + 3 * 86400 + 5, length());
    // Ids count the seasons that were opened, not the days gone by: three one-day slots pass
    // unused and the id still rises by one.
    EXPECT_EQ(later->id, next->id + 1);
    EXPECT_EQ(later->startsAt, next->endsAt + 3 * 86400);
    EXPECT_FALSE(RemoteConfig::Set(*lease, "SEASON_LENGTH", "10")) << "too short";
}

CHAINLY_SERVER_BACKENDS(SeasonApiTest);

}
}
