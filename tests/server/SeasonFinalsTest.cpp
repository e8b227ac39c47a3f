/*
 * Checks that the final ranks kept for a finished season equal those counted from its scores.
 * SeasonFinals::Keep writes them to season_finals, at once or in batches, and the season is then
 * marked as kept; readers get counted ranks before that and the kept rows afterwards. The tests
 * insert finished seasons with FinishedSeason or play one through the API, then compare the
 * answers with Rankings or with worked values. They also alter scores afterwards, race several
 * threads and stop between batches.
 */
#include "Rankings.h"
#include "SeasonFinals.h"
#include "ServerTestSupport.h"

#include <thread>

namespace chainly::testing {
namespace {

// Each score list given to FinishedSeason needs this many entries, as it is indexed without a
// check.
constexpr int kPlayers = 6;

class SeasonFinalsTest : public ServerHarness {
protected:
    void SetUp() override
    {
        ServerHarness::SetUp();
        // A return or fatal failure in the base SetUp leaves only that function, so without this
        // check the logins would run against a server that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 0; i < kPlayers; ++i)
            m_ids.push_back(std::stoll(Login("finals-" + std::to_string(i))));
    }

    // A season that is over, with the given score of each player (0: did not play) and the
    // given players banned.
    void FinishedSeason(std::int64_t seasonId, const std::vector<double>& scores, const std::vector<int>& banned = {})
    {
        auto db = Db();
        // Season n runs from n * 100 to n * 100 + 100 in Unix seconds, so season 7 spans 700 to
        // 800. That is far before the test clock, which makes it a season that is over.
        ASSERT_TRUE(db->Run("INSERT INTO seasons (season_id, starts_at, ends_at) VALUES (?, ?, ?)", { seasonId, seasonId * 100, seasonId * 100 + 100 })
                        .Ok());
        for (int i = 0; i < kPlayers; ++i) {
            const bool isBanned = std::find(banned.begin(), banned.end(), i) != banned.end();
            // A ban belongs to the user and not to the season, so the flag is written for every
            // player each time; this lifts the bans an earlier call has set.
            ASSERT_TRUE(db->Run("UPDATE users SET banned = ? WHERE user_id = ?", { std::int64_t { isBanned ? 1 : 0 }, m_ids[i] }).Ok());
            // Not having played means having no row at all, which is different from a row with a
            // score of 0.
            if (scores[i] > 0) {
                ASSERT_TRUE(db->Run("INSERT INTO season_scores (season_id, user_id, score, updated_at) VALUES (?, ?, ?, 0)",
                                  { seasonId, m_ids[i], scores[i] })
                                .Ok());
            }
        }
    }


    // Returns the first column of the first row, or -1 if the query fails or finds nothing, so a
    // failed query cannot pass for a count of 0. The statement must have one placeholder, for the
    // season id.
    static std::int64_t Count(SqlConnection& db, const std::string& sql, std::int64_t seasonId)
    {
        auto r = db.Run(sql, { seasonId });
        return r.Ok() && !r.Empty() ? r.rows[0].Int(0) : -1;
    }

    std::vector<std::int64_t> m_ids;
};

// The kept ranks are what the season board counted for the same scores.
TEST_P(SeasonFinalsTest, FinalRanksAreTheSeasonBoards)
{
    struct Case {
        const char* name;
        std::vector<double> scores;
        std::vector<int> banned;
    };
    // A rank is one more than the number of unbanned players with a higher score. The ties across
    // third place thus give 1, 2, 3, 3, 3, 6, and with the leader banned the others get 1, 1, 3,
    // none and 4. Rank 0 stands for a player who is not on the board.
    const Case cases[] = {
        { "distinct", { 400, 300, 200, 100, 50, 0 }, {} },
        { "ties at the top", { 300, 300, 300, 100, 100, 0 }, {} },
        { "ties across third place", { 500, 400, 300, 300, 300, 10 }, {} },
        { "everyone equal", { 7, 7, 7, 7, 7, 7 }, {} },
        { "one player", { 0, 0, 0, 0, 9, 0 }, {} },
        { "nobody played", { 0, 0, 0, 0, 0, 0 }, {} },
        { "banned leader", { 900, 800, 800, 700, 0, 1 }, { 0 } },
        { "fractions and extremes", { 0.5, 0.25, 0.5, 1e300, 3, 3 }, { 5 } },
    };
    std::int64_t seasonId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a season of its own, so the rows kept for one cannot mix with the next.
        ++seasonId;
        FinishedSeason(seasonId, c.scores, c.banned);
        auto db = Db();
        ASSERT_TRUE(SeasonFinals::Keep(*db, seasonId));
        const BoardSource board = Rankings::SeasonBoard(seasonId);
        for (int i = 0; i < kPlayers; ++i) {
            auto kept = SeasonFinals::Of(*db, seasonId, m_ids[i]);
            auto counted = Rankings::RankOf(*db, board, m_ids[i]);
            ASSERT_TRUE(kept && counted);
            EXPECT_EQ(kept->rank, *counted) << "player " << i;
            // Without a rank there is no score to compare.
            if (kept->rank != 0) {
                EXPECT_EQ(kept->score, c.scores[i]) << "player " << i;
            }
        }
        // A count of 3 can cut through a tie, so comparing user ids also checks that both sides
        // put equal scores in the same order.
        for (int count : { 1, 3, kPlayers }) {
            auto kept = SeasonFinals::Top(*db, seasonId, count);
            auto listed = Rankings::Top(*db, board, count);
            ASSERT_TRUE(kept && listed);
            ASSERT_EQ(kept->size(), listed->size()) << "top " << count;
            for (std::size_t r = 0; r < kept->size(); ++r) {
                EXPECT_EQ((*kept)[r].userId, (*listed)[r].userId) << "row " << r;
                EXPECT_EQ((*kept)[r].rank, (*listed)[r].rank) << "row " << r;
                // The board hands out its score as an SQL value; reading it through a row gives
                // the double that the kept score is compared with.
                EXPECT_EQ((*kept)[r].score, SqlRow { { (*listed)[r].primary } }.Real(0)) << "row " << r;
            }
        }
    }
}

TEST_P(SeasonFinalsTest, TheTurnOfTheSeasonFixesTheResults)
{
    const double scores[] = { 100, 400, 300, 200, 50 };
    // The sixth player reports nothing and serves below as the one who missed the season.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(CallStatus("/User/setLeaderBoardSeason/", { { "userId", std::to_string(m_ids[i]) }, { "seasonScore", std::to_string(scores[i]) } }),
            10000);
    m_clock.Advance(7 * 86400);
    // Until the server's keeper has kept the ranks they are counted, with the same answer.
    Json turn = Call("/User/setLeaderBoardSeason/", { { "userId", std::to_string(m_ids[4]) }, { "seasonScore", "1" } });
    ASSERT_EQ(StatusOf(turn), 10000);
    // Kept as text, so that the later comparisons cover the order of the rows and every field in
    // them.
    const std::string before = turn["seasonData"].dump();
    {
        auto db = Db();
        ASSERT_TRUE(SeasonFinals::Keep(*db, 1));
    }
    EXPECT_EQ(Call("/User/setLeaderBoardSeason/", { { "userId", std::to_string(m_ids[4]) }, { "seasonScore", "1" } })["seasonData"].dump(), before);
    // Player 0 came fourth with 100 and is in neither the top three nor the caller's row. Parsing
    // the literal and dumping it again puts it in the same form as the answer.
    EXPECT_EQ(before,
        Json::parse(R"([{"userId":")" + std::to_string(m_ids[1]) + R"(","bestScore":"400","rank":"1"},{"userId":")" + std::to_string(m_ids[2])
            + R"(","bestScore":"300","rank":"2"},{"userId":")" + std::to_string(m_ids[3]) + R"(","bestScore":"200","rank":"3"},{"userId":")"
            + std::to_string(m_ids[4]) + R"(","bestScore":"50","rank":"5"}])")
            .dump());

    // Nothing can change a finished season's scores but the operator; the results stay as they were.
    {
        auto db = Db();
        // A fresh count would now put player 4 first with 1000 and drop player 1, so an unchanged
        // answer shows that the kept rows are being read.
        ASSERT_TRUE(db->Run("UPDATE season_scores SET score = 1000 WHERE season_id = 1 AND user_id = ?", { m_ids[4] }).Ok());
        ASSERT_TRUE(db->Run("DELETE FROM season_scores WHERE season_id = 1 AND user_id = ?", { m_ids[1] }).Ok());
    }
    EXPECT_EQ(Call("/User/setLeaderBoardSeason/", { { "userId", std::to_string(m_ids[4]) }, { "seasonScore", "1" } })["seasonData"].dump(), before);
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "finals-4" }, { "deviceId", "finals-4" } });
    EXPECT_EQ(login["userData"]["seasonData"].dump(), before);

    // A player who did not play the last season hears nothing of it.
    Json absent = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "finals-5" }, { "deviceId", "finals-5" } });
    ASSERT_EQ(StatusOf(absent), 10000);
    EXPECT_TRUE(absent["userData"]["seasonData"].empty()) << absent.dump();
    auto db = Db();
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM season_finals WHERE season_id = ?", 1), 5);
}

TEST_P(SeasonFinalsTest, RacingRequestsKeepTheRanksOnce)
{
    FinishedSeason(7, { 60, 50, 50, 40, 0, 10 });
    // Int rather than bool, because vector<bool> packs its elements into shared words and threads
    // writing neighbouring ones would race.
    std::vector<int> kept(3, 0);
    std::vector<std::thread> requests;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The index is captured by value since the loop moves on; the rest is captured by
        // reference and outlives the threads, which are joined below.
        requests.emplace_back([&, i] {
            auto db = m_db->Acquire();
            // Five players in batches of two take several rounds, which leaves room for the three
            // threads to interleave.
            kept[i] = db && SeasonFinals::Keep(*db, 7, 2) ? 1 : 0;
        });
    }
    for (auto& t : requests)
        t.join();
    for (int ok : kept)
        EXPECT_EQ(ok, 1);
    auto db = Db();
    ASSERT_TRUE(SeasonFinals::Keep(*db, 7)) << "asking again finds them kept";
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM season_finals WHERE season_id = ?", 7), 5);
    // The two players with 50 share a rank but not a place, so five distinct places in five rows
    // mean that none was written twice.
    EXPECT_EQ(Count(*db, "SELECT COUNT(DISTINCT place) FROM season_finals WHERE season_id = ?", 7), 5);
    EXPECT_EQ(Count(*db, "SELECT finals_kept FROM seasons WHERE season_id = ?", 7), 1);
}

// Kept a batch at a time, and stopped in the middle as a crash would leave it: until the last batch
// readers see the counted ranks, after it the kept ones, and both are the one-shot answer whatever
// batch boundary falls inside a tie.
TEST_P(SeasonFinalsTest, BatchesAcrossTiesMatchTheBoardAndResume)
{
    const std::vector<double> scores { 300, 200, 200, 200, 100, 100 };
    std::int64_t seasonId = 200;
    for (int batch : { 1, 2, 3, 4, 5, 6 }) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        ++seasonId;
        FinishedSeason(seasonId, scores, { 4 });
        auto db = Db();
        auto expected = Rankings::Top(*db, Rankings::SeasonBoard(seasonId), kPlayers);
        ASSERT_TRUE(expected);
        // Five players are on the board: a batch of five cannot tell that none are left.
        ASSERT_EQ(SeasonFinals::KeepSome(*db, seasonId, batch), batch > 5 ? SeasonFinals::Progress::Kept : SeasonFinals::Progress::More);
        auto unkept = SeasonFinals::Unkept(*db, seasonId * 100 + 100);
        ASSERT_TRUE(unkept);
        // The time passed to Unkept is the season's very end, at which it already counts as over.
        // It stays listed until the last batch is done.
        EXPECT_EQ(std::find(unkept->begin(), unkept->end(), seasonId) != unkept->end(), batch <= 5);
        auto midway = SeasonFinals::Top(*db, seasonId, kPlayers);
        ASSERT_TRUE(midway);
        ASSERT_EQ(midway->size(), expected->size());
        // A new connection carries on from the rows kept so far.
        auto other = m_db->Acquire();
        // The first lease is still held here, so the pool has to give out two connections at once.
        ASSERT_TRUE(other && SeasonFinals::Keep(*other, seasonId, batch));
        auto kept = SeasonFinals::Top(*db, seasonId, kPlayers);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->size(), expected->size());
        for (std::size_t r = 0; r < expected->size(); ++r) {
            EXPECT_EQ((*midway)[r].userId, (*expected)[r].userId) << "row " << r;
            EXPECT_EQ((*midway)[r].rank, (*expected)[r].rank) << "row " << r;
            EXPECT_EQ((*kept)[r].userId, (*expected)[r].userId) << "row " << r;
            EXPECT_EQ((*kept)[r].rank, (*expected)[r].rank) << "row " << r;
        }
        for (int i = 0; i < kPlayers; ++i) {
            auto self = SeasonFinals::Of(*db, seasonId, m_ids[i]);
            ASSERT_TRUE(self);
            // The three players with 200 share rank 2 and fill places 2 to 4, so the last one
            // follows at 5; the banned player gets 0.
            EXPECT_EQ(self->rank, i == 4 ? 0 : (std::vector<std::int64_t> { 1, 2, 2, 2, 0, 5 })[i]) << "player " << i;
        }
        EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM season_finals WHERE season_id = ?", seasonId), 5);
    }
}

CHAINLY_SERVER_BACKENDS(SeasonFinalsTest);

}
}
