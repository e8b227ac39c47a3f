// The boards as a real chainly-server process on 127.0.0.1 keeps them, read through the game's client.

#include "net/ServerAnswer.h"

#include "support/ServerPlayerRecord.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")

#include <map>

namespace chainly {
namespace {

    // Signs up players, reports scores for them and reads boards back through one client. The
    // client carries one session at a time, so the helpers switch it with As before they call, and
    // they settle the network before returning because their handlers write to local variables.
    // The tests compare complete row lists, so they need a server that holds no players from
    // another test.
    class LeaderboardServerTest : public test::ServerPlayerRecord {
    protected:
        using BoardFetch = void (NetworkHelper::*)(const NetworkHelper::Account&, const NetworkHelper::BoardValues&, NetworkHelper::BoardHandler);
        using Rows_ = std::vector<std::pair<std::string, std::string>>;
        // Keeps what is needed to speak for this player again later: the account for the call's
        // arguments and the session token for the client.
        struct Player {
            std::string name;
            std::string country;
            NetworkHelper::Account account;
            std::string sessionToken;
        };
        // The client holds one player's session; the calls below speak for `player`.
        void As(const Player& player) { network.SetSessionToken(player.sessionToken); }

        // A new guest account from its own device, renamed.
        Player SignUp(const std::string& device, const std::string& name, const std::string& country)
        {
            // If the login brings no answer, the player is returned with an empty account, which
            // the first test catches through account.exists.
            Player player { name, country, {}, {} };
            std::optional<NetworkHelper::LoginAnswer> login;
            network.LoginUser(LoginType::Guest, { device, device, "chainly.test", "1.0", "", country },
                [&](std::optional<NetworkHelper::LoginAnswer> answer) { login = std::move(answer); });
            EXPECT_TRUE(Settle());
            if (!login)
                return player;
            player.account = { ServerAnswer::Text(login->userData, "userId"), true };
            // Kept with the player because the next sign-up replaces the session in the client.
            player.sessionToken = login->sessionToken;
            // The rename needs the new player's session; without this line it would go out under
            // whichever session the client held before.
            As(player);
            network.SetNickName(player.account, name, [](int status) { EXPECT_EQ(status, NetworkHelper::RESULT_OK); });
            EXPECT_TRUE(Settle());
            return player;
        }
        // A merge's report: the season gain with the records and profile it carries.
        void Score(const Player& player, double gain, double bestScore, int bestPower)
        {
            int status = 0;
            As(player);
            // The season gain is passed apart from the best score, so a test can vary one without
            // the other. The closing 2 is the value that the block board later returns as
            // maxPowerCount.
            network.SetLeaderboardSeasonLateUpdate(player.account, gain, { 0, player.name, player.country, bestScore, bestPower, 2 },
                [&](int s, std::optional<NetworkHelper::SeasonAnswer>) { status = s; });
            EXPECT_TRUE(Settle());
            EXPECT_EQ(status, NetworkHelper::RESULT_OK);
        }
        // Takes the fetch method as a member pointer, so one helper serves the season, global,
        // local and block boards. A failed fetch comes back as an empty optional, which the tests
        // assert on before reading rows.
        std::optional<ServerAnswer::Json> Board(BoardFetch fetch, const Player& player, const NetworkHelper::BoardValues& values = {})
        {
            std::optional<ServerAnswer::Json> board;
            As(player);
            (network.*fetch)(player.account, values, [&](std::optional<ServerAnswer::Json> b) { board = std::move(b); });
            EXPECT_TRUE(Settle());
            return board;
        }
        // Name to what the board shows for it, in the board's order.
        static Rows_ Rows(const ServerAnswer::Json& board, const char* value)
        {
            Rows_ rows;
            // Rank and value are joined into one text, such as "1:700" for Mina, so a single
            // comparison of the list checks order, rank and value together.
            for (const auto& e : ServerAnswer::Array(board, "listRank"))
                rows.emplace_back(ServerAnswer::Text(e, "userName"), ServerAnswer::Text(e, "rank") + ":" + ServerAnswer::Text(e, value));
            return rows;
        }
    };

    TEST_F(LeaderboardServerTest, SeasonScoreShowsOnTheSeasonBoard)
    {
        // The device names differ, which gives the two sign-ups separate accounts.
        const Player mina = SignUp("dev-mina", "Mina", "KR");
        const Player otto = SignUp("dev-otto", "Otto", "DE");
        ASSERT_TRUE(mina.account.exists && otto.account.exists);
        Score(mina, 300, 300, 8);
        Score(otto, 500, 500, 9);
        // Mina's gains add up to 300 + 400 = 700 and take her past Otto's 500, so the order has to
        // change after his report. The best score sent along is kept equal to that sum.
        Score(mina, 400, 700, 9);

        auto board = Board(&NetworkHelper::GetLeaderboardSeason, mina);
        ASSERT_TRUE(board);
        EXPECT_EQ(Rows(*board, "bestScore"), (Rows_ { { "Mina", "1:700" }, { "Otto", "2:500" } }));
        EXPECT_EQ(ServerAnswer::Int(*board, "myRank"), 1);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(*board, "myScore"), 700);
        EXPECT_GT(ServerAnswer::Int(*board, "remainTime"), 0);
        EXPECT_TRUE(ServerAnswer::Object(*board, "config").contains("quarterIndex"));

        auto top = Board(&NetworkHelper::GetLeaderboardSeasonTop100, otto);
        ASSERT_TRUE(top);
        // Otto asks this time, and the rows must still be the same as on Mina's board; what
        // differs is the asker's own rank.
        EXPECT_EQ(Rows(*top, "bestScore"), Rows(*board, "bestScore"));
        EXPECT_EQ(ServerAnswer::Int(*top, "myRank"), 2);
    }

    TEST_F(LeaderboardServerTest, LocalBoardsHoldThePlayersOfTheCountrySent)
    {
        const Player mina = SignUp("dev-mina", "Mina", "KR");
        const Player jun = SignUp("dev-jun", "Jun", "KR");
        const Player otto = SignUp("dev-otto", "Otto", "DE");
        // The three season gains are the same, 10, so the order on these boards can come from the
        // best scores alone.
        Score(mina, 10, 1000, 10);
        Score(jun, 10, 3000, 12);
        Score(otto, 10, 2000, 14);

        // The values are the asker's own best score, best number and country, matching what was
        // reported for Mina above.
        auto global = Board(&NetworkHelper::GetLeaderboardTop100, mina, { 1000, 10, "KR" });
        ASSERT_TRUE(global);
        EXPECT_EQ(Rows(*global, "bestScore"), (Rows_ { { "Jun", "1:3000" }, { "Otto", "2:2000" }, { "Mina", "3:1000" } }));
        auto local = Board(&NetworkHelper::GetLeaderboardLocal, mina, { 1000, 10, "KR" });
        ASSERT_TRUE(local);
        // Ranks are counted again within the country: Mina is third of three globally and second
        // of two here, because Otto's row drops out.
        EXPECT_EQ(Rows(*local, "bestScore"), (Rows_ { { "Jun", "1:3000" }, { "Mina", "2:1000" } }));
        EXPECT_EQ(ServerAnswer::Int(*local, "myRank"), 2);
        // Otto is second globally but first here, as the only player who signed up with DE.
        auto german = Board(&NetworkHelper::GetLeaderboardLocalTop100, otto, { 2000, 14, "DE" });
        ASSERT_TRUE(german);
        EXPECT_EQ(Rows(*german, "bestScore"), (Rows_ { { "Otto", "1:2000" } }));
        for (const auto& e : ServerAnswer::Array(*local, "listRank"))
            EXPECT_EQ(ServerAnswer::Text(e, "countryCode"), "KR");
    }

    TEST_F(LeaderboardServerTest, BlockBoardsRankTheBestNumber)
    {
        const Player mina = SignUp("dev-mina", "Mina", "KR");
        const Player otto = SignUp("dev-otto", "Otto", "DE");
        // Score and number point in opposite directions: Mina has 9000 with 11, Otto has 100 with
        // 13. Otto coming first shows that the number decides.
        Score(mina, 10, 9000, 11);
        Score(otto, 10, 100, 13);

        auto block = Board(&NetworkHelper::GetLeaderboardBlock, mina, { 9000, 11, "KR" });
        ASSERT_TRUE(block);
        EXPECT_EQ(Rows(*block, "bestPower"), (Rows_ { { "Otto", "1:13" }, { "Mina", "2:11" } }));
        EXPECT_EQ(ServerAnswer::Int(*block, "myRank"), 2);
        for (const auto& e : ServerAnswer::Array(*block, "listRank"))
            EXPECT_EQ(ServerAnswer::Text(e, "maxPowerCount"), "2");
        // Asked with DE, the board leaves Mina out, so Otto stands alone with rank 1.
        auto local = Board(&NetworkHelper::GetLeaderboardBlockLocalTop100, otto, { 100, 13, "DE" });
        ASSERT_TRUE(local);
        EXPECT_EQ(Rows(*local, "bestPower"), (Rows_ { { "Otto", "1:13" } }));
    }

}
}

#endif
