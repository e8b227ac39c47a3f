#include "Rankings.h"
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

class RankingsTest : public ServerHarness {
protected:
    std::string Player(const std::string& device, const std::string& country, const char* score, const char* power = "10",
        const char* topCount = "0")
    {
        const std::string id = Login(device, country);
        EXPECT_EQ(CallStatus("/User/setUserDataEndBlock/", { { "userId", id }, { "bestScoreRecord", score }, { "bestPowerRecord", power } }),
            10000);
        EXPECT_EQ(CallStatus("/User/setNumberCount/", { { "userId", id }, { "key", "NT71" }, { "data", topCount } }), 10000);
        return id;
    }
    Json Board(const std::string& path, const std::string& id, const std::string& country = "KR")
    {
        Json answer = Call(path, { { "userId", id }, { "score", "0" }, { "countryCode", country } });
        EXPECT_EQ(StatusOf(answer), 10000) << path;
        return answer["leaderboard"];
    }
    static std::vector<std::string> Ranks(const Json& board)
    {
        std::vector<std::string> out;
        for (const auto& row : board["listRank"])
            out.push_back(row["rank"].get<std::string>());
        return out;
    }
};

TEST_P(RankingsTest, EqualScoresShareARank)
{
    Player("p1", "KR", "500");
    const std::string two = Player("p2", "KR", "300");
    Player("p3", "US", "300");
    const std::string four = Player("p4", "KR", "100");
    Login("p5"); // never scored: not on the board

    Json top = Board("/User/getLeaderboardTop100/", four);
    EXPECT_EQ(Ranks(top), (std::vector<std::string> { "1", "2", "2", "4" }));
    EXPECT_EQ(top["myRank"], "4");
    EXPECT_EQ(top["listRank"][0]["bestScore"], "500");
    for (const char* field : { "userId", "rank", "userAvatarIndex", "userName", "countryCode", "bestScore" })
        EXPECT_TRUE(top["listRank"][0][field].is_string()) << field;

    Json local = Board("/User/getLeaderboardLocalTop100/", four);
    EXPECT_EQ(Ranks(local), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_EQ(local["myRank"], "3");

    Json info = Call("/User/getMyInfo/", { { "userId", two }, { "score", "300" }, { "countryCode", "KR" } });
    EXPECT_EQ(info["getMyInfo"]["globalMyRank"], "2");
    EXPECT_EQ(info["getMyInfo"]["localMyRank"], "2");
}

TEST_P(RankingsTest, AroundThePlayerIsAWindowWithThePlayerInside)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i)
        ids.push_back(Player("w" + std::to_string(i), "KR", std::to_string(1000 - i * 10).c_str()));
    Json board = Board("/User/getLeaderboard/", ids[15]);
    const Json& rows = board["listRank"];
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0]["rank"], "6");
    EXPECT_EQ(rows[10]["userId"], ids[15]);
    EXPECT_EQ(rows[10]["rank"], "16");
    EXPECT_EQ(rows[20]["rank"], "26");
    EXPECT_EQ(board["myRank"], "16");

    Json nearTop = Board("/User/getLeaderboard/", ids[1]);
    EXPECT_EQ(nearTop["listRank"].size(), 12u);
    EXPECT_EQ(nearTop["listRank"][0]["rank"], "1");

    const std::string newcomer = Login("nobody");
    Json outside = Board("/User/getLeaderboard/", newcomer);
    EXPECT_EQ(outside["myRank"], "0");
    ASSERT_EQ(outside["listRank"].size(), 10u) << "the last rows of the board";
    EXPECT_EQ(outside["listRank"][9]["rank"], "30");
}

TEST_P(RankingsTest, BlockBoardsRankPowerThenTopTierCount)
{
    const std::string a = Player("b1", "KR", "10", "40", "0");
    const std::string b = Player("b2", "KR", "10", "40", "3");
    const std::string c = Player("b3", "JP", "10", "50", "0");
    Json top = Board("/User/getLeaderboardBlockTop100/", a);
    ASSERT_EQ(top["listRank"].size(), 3u);
    EXPECT_EQ(top["listRank"][0]["userId"], c);
    EXPECT_EQ(top["listRank"][1]["userId"], b);
    EXPECT_EQ(top["listRank"][1]["maxPowerCount"], "3");
    EXPECT_EQ(top["listRank"][2]["bestPower"], "40");
    EXPECT_EQ(top["myRank"], "3");
    Json local = Board("/User/getLeaderboardBlockLocal/", a);
    EXPECT_EQ(Ranks(local), (std::vector<std::string> { "1", "2" }));
}

TEST_P(RankingsTest, SeasonBoardCarriesTimeConfigAndOwnScore)
{
    const std::string a = Player("s1", "KR", "10");
    const std::string b = Player("s2", "KR", "10");
    Call("/User/setLeaderBoardSeason/", { { "userId", a }, { "seasonScore", "70" } });
    Call("/User/setLeaderBoardSeason/", { { "userId", b }, { "seasonScore", "90" } });
    Json board = Board("/User/getLeaderboardSeason/", a);
    EXPECT_EQ(board["myRank"], "2");
    EXPECT_EQ(board["myScore"], "70");
    EXPECT_EQ(board["remainTime"], "345600");
    EXPECT_EQ(board["config"]["quarterIndex"], "3");
    EXPECT_EQ(board["config"]["year"], "2025");
    EXPECT_EQ(Ranks(Board("/User/getLeaderboardSeasonTop100/", a)), (std::vector<std::string> { "1", "2" }));
}

TEST_P(RankingsTest, BannedPlayersLeaveTheBoards)
{
    const std::string cheat = Player("cheat", "KR", "99999");
    const std::string fair = Player("fair", "KR", "10");
    {
        auto lease = Db();
        ASSERT_TRUE(Users::SetBanned(*lease, std::stoll(cheat), true));
    }
    EXPECT_EQ(Board("/User/getLeaderboardTop100/", fair)["myRank"], "1");
}

CHAINLY_SERVER_BACKENDS(RankingsTest);

}
}
