// Answers a hostile or broken server could send: each must read as no answer, on every call,
// without the game running out of stack or memory.

#include "net/LmWWW.h"
#include "net/NetworkHelper.h"
#include "net/ServerAnswer.h"
#include "platform/Http.h"
#include "platform/Reachability.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace chainly {

namespace {

    // Nested(2, "x") gives [[x]]. The text is built flat, without recursion, so the depth costs
    // the test no stack.
    std::string Nested(std::size_t depth, std::string_view inner = "")
    {
        return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
    }

    // Wraps an answer whose status is good, so a refusal can only come from what follows. The rest
    // starts with its own comma: Ok(",\"a\":1") gives {"result":{"status":10000},"a":1}.
    std::string Ok(std::string_view rest) { return R"({"result":{"status":10000})" + std::string(rest) + "}"; }

    struct HostileCase {
        const char* what;
        std::string body;
    };

    // Built here rather than kept as files: the deep ones are a few hundred kilobytes.
    std::vector<HostileCase> HostileAnswers()
    {
        // About 5.2 million empty arrays at three bytes each. Counted with the object around them
        // they are only three levels deep, so a depth limit alone would let them through.
        std::string emptyArrays = "[";
        while (emptyArrays.size() < 15u * 1024 * 1024)
            emptyArrays += "[],";
        emptyArrays += "[]]";
        // The object around seasonData is a level too, so Nested(MAX_DEPTH) makes MAX_DEPTH + 1
        // levels, while the MAX_DEPTH - 1 used in the accepting test just fits.
        return {
            { "arrays nested 150000 deep inside result", R"({"result":{"status":10000,"x":)" + Nested(150000) + "}}" },
            { "arrays nested 150000 deep beside result", Ok(R"(,"userData":)" + Nested(150000)) },
            { "objects nested 100000 deep", Ok(R"(,"seasonData":)" + [] {
                std::string s;
                for (int i = 0; i < 100000; ++i)
                    s += R"({"a":)";
                return s + "1" + std::string(100000, '}');
            }()) },
            { "one level past the limit", Ok(R"(,"seasonData":)" + Nested(ServerAnswer::MAX_DEPTH)) },
            { "15 MiB of empty arrays", Ok(R"(,"seasonData":)" + emptyArrays) },
        };
    }

    TEST(ServerAnswerBounds, HostileAnswersReadAsNoAnswer)
    {
        for (const HostileCase& c : HostileAnswers())
            EXPECT_FALSE(ServerAnswer::Read(true, c.body)) << c.what;
    }

    TEST(ServerAnswerBounds, AnswersWithinTheBoundsStillRead)
    {
        // Brackets inside strings are text, not depth.
        const std::string cases[] = {
            Ok(R"(,"seasonData":)" + Nested(ServerAnswer::MAX_DEPTH - 1)),
            Ok(R"(,"name":")" + std::string(5000, '[') + R"(\"[")"),
            Ok(R"(,"list":[)" + [] {
                // Each row opens five brackets and closes them again. The text is never deeper
                // than seven levels, but a count that did not come down at closing brackets would
                // pass 5000.
                std::string rows;
                for (int i = 0; i < 1000; ++i)
                    rows += std::string(i ? "," : "") + R"({"userId":"1","rank":[1,[2,{"a":[]}]]})";
                return rows;
            }() + "]"),
        };
        for (const std::string& body : cases) {
            auto answer = ServerAnswer::Read(true, body);
            ASSERT_TRUE(answer) << body.substr(0, 80);
            EXPECT_TRUE(answer->IsOk());
        }
        EXPECT_EQ(ServerAnswer::Text(ServerAnswer::Read(true, cases[1])->json(), "name"), std::string(5000, '[') + R"(\"[)");
    }

    // Every call of the game goes through NetworkHelper::Post; these carry the answer's parts on.
    class HostileAnswerCalls : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            LoadReturningPlayer();
            clock.SetUnixSeconds(1767225600);
            LoginData().SetUserId("12");
            data.SetSeasonScore(50);
            data.listSeasonUserData = shown;
        }
        // http belongs to this class and is destroyed before the base class, so requests still
        // waiting are dropped while it exists.
        void TearDown() override { www.DropAll(); }

        // Answers the newest request with HTTP 200, so that the body alone makes the call fail.
        void AnswerLast(const std::string& body)
        {
            ASSERT_FALSE(http.sent.empty());
            http.Answer(http.sent.back().id, 200, body);
            http.Pump();
        }

        // The season list on screen before the calls; a failed report must leave it as it is.
        const std::vector<SeasonUserData> shown { { 7, 100, 3 } };
        DesktopReachability reachability;
        RecordingHttp http;
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
    };

    TEST_F(HostileAnswerCalls, EveryCallFailsAsWithoutNetworkAndKeepsWhatIsShown)
    {
        for (const HostileCase& c : HostileAnswers()) {
            // Empty means the callback never ran, false that it ran without an answer; only false
            // passes.
            std::optional<bool> answered;
            network.Post("/User/setNickName/", { { "userId", "12" } }, [&](std::optional<ServerAnswer> a) { answered = a.has_value(); });
            AnswerLast(c.body);
            EXPECT_EQ(answered, false) << c.what;

            // The scene-start report and the late one each handle the answer on their own, so both
            // get every body.
            for (bool late : { false, true }) {
                std::optional<int> status;
                if (late)
                    sync.SetLeaderboardSeasonLateUpdate(8, [&](int s) { status = s; });
                else
                    sync.SetLeaderboardSeason(8, [&](int s) { status = s; });
                AnswerLast(c.body);
                EXPECT_EQ(status, NetworkHelper::RESULT_ERROR_NETWORK) << c.what << (late ? " (late)" : "");
                // Stops the test before the index below could reach into an empty list.
                ASSERT_EQ(data.listSeasonUserData.size(), 1u) << c.what;
                EXPECT_EQ(data.listSeasonUserData[0].userId, 7) << c.what;
            }
        }
    }

}

}
