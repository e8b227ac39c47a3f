// The leaderboard requests: one family of eleven, what each sends, when nothing goes out, and what
// reaches the screen.

#include "envelope/Base64.h"
#include "net/NetworkHelper.h"
#include "platform/Http.h"
#include "platform/Reachability.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using Fetch = void (NetworkHelper::*)(const NetworkHelper::Account&, const NetworkHelper::BoardValues&, NetworkHelper::BoardHandler);

    // One row per leaderboard request, so a test body is written once and run for each of them.
    // The fetch pointer makes the call, path is the expected end of the URL, and block tells which
    // value the parameters must carry: power when true, score when false.
    struct Member {
        const char* name;
        Fetch fetch;
        const char* path;
        bool block;
    };
    // A new request with the Fetch signature is covered by adding its row here. The first row is
    // also the one the answer test uses through MEMBERS[0].
    const Member MEMBERS[] {
        { "season", &NetworkHelper::GetLeaderboardSeason, "/User/getLeaderboardSeason/", false },
        { "season top", &NetworkHelper::GetLeaderboardSeasonTop100, "/User/getLeaderboardSeasonTop100/", false },
        { "global", &NetworkHelper::GetLeaderboard, "/User/getLeaderboard/", false },
        { "global top", &NetworkHelper::GetLeaderboardTop100, "/User/getLeaderboardTop100/", false },
        { "local", &NetworkHelper::GetLeaderboardLocal, "/User/getLeaderboardLocal/", false },
        { "local top", &NetworkHelper::GetLeaderboardLocalTop100, "/User/getLeaderboardLocalTop100/", false },
        { "hall of fame", &NetworkHelper::GetLeaderboardHallOfFame, "/User/getLeaderboardHallOfFame/", false },
        { "block", &NetworkHelper::GetLeaderboardBlock, "/User/getLeaderboardBlock/", true },
        { "block top", &NetworkHelper::GetLeaderboardBlockTop100, "/User/getLeaderboardBlockTop100/", true },
        { "block local", &NetworkHelper::GetLeaderboardBlockLocal, "/User/getLeaderboardBlockLocal/", true },
        { "block local top", &NetworkHelper::GetLeaderboardBlockLocalTop100, "/User/getLeaderboardBlockLocalTop100/", true },
    };

    class NetworkLeaderboardTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            LoadReturningPlayer();
            // No slash at the end, because each path in the table begins with one and the two are
            // joined as plain text.
            network.ServerUrl = "https://game.example";
        }
        // The path test leaves its requests unanswered and their handlers capture this fixture, so
        // the requests are dropped while its members still exist.
        void TearDown() override { www.DropAll(); }

        // Calls one member; how many times and with what it called back so far.
        void Call(const Member& m, const NetworkHelper::Account& account = { "12", true })
        {
            // Cleared before the call, not after it, so that a handler run inside the call is
            // counted. The offline test depends on this to see one callback at once.
            calls = 0;
            got.reset();
            (network.*m.fetch)(account, { 1234.5, 17, "KR" }, [this](std::optional<ServerAnswer::Json> board) {
                ++calls;
                got = std::move(board);
            });
        }
        void Answer(long httpStatus, const std::string& body)
        {
            // A failed ASSERT leaves only this helper; the test that called it carries on with its
            // own checks.
            ASSERT_EQ(http.sent.size(), 1u);
            http.Answer(http.sent[0].id, httpStatus, body);
            http.Pump();
        }

        int calls { 0 };
        std::optional<ServerAnswer::Json> got;
        DesktopReachability reachability;
        RecordingHttp http;
        // Members are destroyed in reverse order, so the seams go before the reachability and http
        // objects they were given. Keep them declared below those two.
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
    };

    TEST_F(NetworkLeaderboardTest, EachBoardGoesToItsPathWithTheScoreOrThePower)
    {
        for (const Member& m : MEMBERS) {
            SCOPED_TRACE(m.name);
            // Without this, sent[0] would still be the first member's request on the second pass.
            http.sent.clear();
            Call(m);
            ASSERT_EQ(http.sent.size(), 1u);
            EXPECT_EQ(http.sent[0].request.url, std::string("https://game.example") + m.path);
            EXPECT_DOUBLE_EQ(http.sent[0].request.timeoutSeconds, 30.0);
            // One input gives both expectations: of { 1234.5, 17, "KR" }, a block row sends only
            // "power":"17" and another row only "score":"1234.5". Both numbers travel as JSON
            // text, and the comparison is on the exact string, so field order counts too.
            EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")),
                m.block ? R"({"userId":"12","power":"17","countryCode":"KR"})" : R"({"userId":"12","score":"1234.5","countryCode":"KR"})");
            EXPECT_EQ(calls, 0);
        }
    }

    // Each case has a single reason to refuse: the offline one has a good account, the one without
    // an account is online.
    TEST_F(NetworkLeaderboardTest, WithoutNetworkOrAccountNoneComesAtOnceAndNothingIsSent)
    {
        struct Case {
            const char* name;
            bool offline;
            NetworkHelper::Account account;
        } const cases[] = { { "offline", true, { "12", true } }, { "no account", false, { "", false } } };
        for (const Case& c : cases) {
            // Set in both cases, so the second is back online and its refusal can come only from
            // the account.
            reachability.SetOffline(c.offline);
            for (const Member& m : MEMBERS) {
                SCOPED_TRACE(std::string(c.name) + " " + m.name);
                Call(m, c.account);
                EXPECT_EQ(calls, 1);
                EXPECT_FALSE(got.has_value());
            }
        }
        // The list is never cleared in this test, so one check at the end covers all 22 calls.
        EXPECT_TRUE(http.sent.empty());
    }

    TEST_F(NetworkLeaderboardTest, OnlyASuccessWithABoardReachesTheScreen)
    {
        struct Case {
            const char* name;
            long httpStatus;
            std::string body;
            std::optional<std::string> board;
        } const cases[] = {
            { "an empty board passes on unchanged", 200, R"({"result":{"status":10000},"leaderboard":{"myRank":"0","listRank":[]}})",
                R"({"listRank":[],"myRank":"0"})" },
            { "maintenance", 200, R"({"result":{"status":10002},"leaderboard":{"myRank":"1","listRank":[]}})", std::nullopt },
            { "success without a board", 200, R"({"result":{"status":10000}})", std::nullopt },
            { "a board that is no object", 200, R"({"result":{"status":10000},"leaderboard":[1]})", std::nullopt },
            { "server error", 500, "", std::nullopt },
            { "not JSON", 200, "<html>", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            http.sent.clear();
            // One member stands for the family here; the cases vary the answer, not the request.
            Call(MEMBERS[0]);
            Answer(c.httpStatus, c.body);
            EXPECT_EQ(calls, 1);
            // An ASSERT, because the dump below reads through got and needs it to hold a board.
            ASSERT_EQ(got.has_value(), c.board.has_value());
            if (c.board) {
                // The comparison is on the parsed board written out again, so keys come in sorted
                // order: listRank stands before myRank although the body has them the other way
                // round.
                EXPECT_EQ(got->dump(), *c.board);
            }
        }
    }

}

}
