#include "Rankings.h"
#include "ServerTestSupport.h"

#include <algorithm>
#include <functional>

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

// Every board against a ranking worked out here by hand rules, on players with many ties, two
// countries, banned players ahead and players with nothing on the board: the counts run one index
// range per key column and take the banned off apart, so any slip shows as a rank off by some.
TEST_P(RankingsTest, EveryBoardMatchesTheRankingRules)
{
    struct Row {
        std::int64_t id;
        std::string country;
        double score;
        std::int64_t power;
        std::int64_t count;
        double season;
        bool banned;
    };
    std::vector<Row> rows;
    const double scores[] = { 500, 300, 300, 300, 100, 0, 700, 300, 100, 100, 50, 0 };
    const std::int64_t powers[] = { 40, 40, 40, 30, 30, 0, 50, 40, 40, 30, 20, 10 };
    const std::int64_t counts[] = { 2, 2, 1, 5, 5, 0, 1, 2, 2, 5, 0, 3 };
    const double seasons[] = { 80, 80, 0, 60, 60, 10, 90, 80, 60, 0, 5, 5 };
    {
        std::vector<std::string> ids;
        for (int i = 0; i < 24; ++i)
            ids.push_back(Login("rules" + std::to_string(i), i % 3 == 0 ? "JP" : "KR"));
        auto db = Db();
        auto season = db->Run("SELECT MAX(season_id) FROM seasons");
        ASSERT_TRUE(season.Ok() && !season.Empty());
        const std::int64_t seasonId = season.rows[0].Int(0);
        for (int i = 0; i < 24; ++i) {
            Row r { std::stoll(ids[i]), i % 3 == 0 ? "JP" : "KR", scores[i % 12], powers[i % 12], counts[i % 12], seasons[(i * 5) % 12],
                i == 6 || i == 13 };
            ASSERT_TRUE(db->Run("UPDATE users SET best_score = ?, best_power = ?, max_power_count = ?, banned = ? WHERE user_id = ?",
                              { r.score, r.power, r.count, std::int64_t { r.banned ? 1 : 0 }, r.id })
                            .Ok());
            if (r.season > 0) {
                ASSERT_TRUE(db->Run("INSERT INTO season_scores (season_id, user_id, score, updated_at) VALUES (?, ?, ?, 0)", { seasonId, r.id, r.season })
                                .Ok());
            }
            rows.push_back(r);
        }
        struct Board {
            const char* name;
            BoardSource source;
            std::function<bool(const Row&)> takesPart;
            std::function<std::pair<double, double>(const Row&)> key;
        };
        const Board boards[] = {
            { "global", Rankings::Global(), [](const Row& r) { return r.score > 0; }, [](const Row& r) { return std::make_pair(r.score, 0.0); } },
            { "local", Rankings::Local("KR"), [](const Row& r) { return r.score > 0 && r.country == "KR"; },
                [](const Row& r) { return std::make_pair(r.score, 0.0); } },
            { "block", Rankings::Block(), [](const Row& r) { return r.power > 0; },
                [](const Row& r) { return std::make_pair(double(r.power), double(r.count)); } },
            { "block local", Rankings::BlockLocal("JP"), [](const Row& r) { return r.power > 0 && r.country == "JP"; },
                [](const Row& r) { return std::make_pair(double(r.power), double(r.count)); } },
            { "season", Rankings::SeasonBoard(seasonId), [](const Row& r) { return r.season > 0; },
                [](const Row& r) { return std::make_pair(r.season, 0.0); } },
        };
        for (const auto& board : boards) {
            SCOPED_TRACE(board.name);
            std::vector<Row> listing;
            for (const auto& r : rows) {
                if (!r.banned && board.takesPart(r))
                    listing.push_back(r);
            }
            std::sort(listing.begin(), listing.end(), [&](const Row& a, const Row& b) {
                return board.key(a) != board.key(b) ? board.key(a) > board.key(b) : a.id < b.id;
            });
            auto rankOf = [&](const Row& r) {
                std::int64_t ahead = 0;
                for (const auto& other : listing)
                    ahead += board.key(other) > board.key(r) ? 1 : 0;
                return ahead + 1;
            };
            auto top = Rankings::Top(*db, board.source, 5);
            ASSERT_TRUE(top);
            ASSERT_EQ(top->size(), std::min<std::size_t>(5, listing.size()));
            for (std::size_t i = 0; i < top->size(); ++i) {
                EXPECT_EQ((*top)[i].userId, listing[i].id) << "top row " << i;
                EXPECT_EQ((*top)[i].rank, rankOf(listing[i])) << "top row " << i;
            }
            for (const auto& r : rows) {
                auto at = std::find_if(listing.begin(), listing.end(), [&](const Row& l) { return l.id == r.id; });
                const bool listed = at != listing.end();
                auto rank = Rankings::RankOf(*db, board.source, r.id);
                ASSERT_TRUE(rank);
                EXPECT_EQ(*rank, listed ? rankOf(r) : 0) << "player " << r.id;
                auto around = Rankings::Around(*db, board.source, r.id);
                ASSERT_TRUE(around);
                const std::ptrdiff_t me = listed ? at - listing.begin() : static_cast<std::ptrdiff_t>(listing.size());
                const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, me - Rankings::kAround);
                const std::ptrdiff_t to = listed ? std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(listing.size()), me + Rankings::kAround + 1) : me;
                ASSERT_EQ(static_cast<std::ptrdiff_t>(around->size()), to - from) << "player " << r.id;
                for (std::ptrdiff_t i = from; i < to; ++i) {
                    EXPECT_EQ((*around)[i - from].userId, listing[i].id) << "player " << r.id << " row " << i;
                    EXPECT_EQ((*around)[i - from].rank, rankOf(listing[i])) << "player " << r.id << " row " << i;
                }
            }
        }
    }
}

CHAINLY_SERVER_BACKENDS(RankingsTest);

}
}
