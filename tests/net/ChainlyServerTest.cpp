// The client's transport and reports against a real chainly-server process on 127.0.0.1.

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "data/MoveReports.h"
#include "net/LmWWW.h"
#include "net/LocalServers.h"
#include "net/NetworkHelper.h"
#include "platform/Clock.h"
#include "platform/CurlHttp.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"
#include "support/TempDir.h"

#include "support/ServerPlayerRecord.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

namespace chainly {
namespace {

    // Each test signs in with a device name of its own, changes the local record or posts
    // directly, and then signs in again or asks a board to see what the server stored.
    class ChainlyServerTest : public test::ServerPlayerRecord {
    protected:
        std::optional<ServerAnswer> Call(const std::string& path, const NetworkHelper::Params& params)
        {
            // The outer optional tells whether the callback ran, the inner one whether it brought
            // an answer.
            std::optional<std::optional<ServerAnswer>> got;
            network.Post(path, params, [&](std::optional<ServerAnswer> answer) { got = std::move(answer); });
            test::WaitFor([&] { return got.has_value(); }, [this] { Frame(); }, 15000);
            // A wait that ran out and a callback without an answer both come back as nullopt, so a
            // caller that must tell them apart needs another check.
            return got.value_or(std::nullopt);
        }

        // Signing in doubles as the way to read the stored record: the answer's userData holds the
        // server's copy. A failed sign-in returns an empty value, which is why the tests assert a
        // non-empty userId before going on.
        ServerAnswer::Json Login(const std::string& device)
        {
            auto answer = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", device }, { "deviceId", device } });
            if (!answer || !answer->IsOk())
                return {};
            // As AccountSync does with a sign-in answer: the calls after it carry the token.
            sessionToken = ServerAnswer::Text(answer->json(), "sessionToken");
            network.SetSessionToken(sessionToken);
            return ServerAnswer::Object(answer->json(), "userData");
        }

        // Kept here as well as in network so that a test can put the token into params it measures
        // itself.
        std::string sessionToken;
    };

    TEST_F(ChainlyServerTest, RecordReportsAndTheEndOfMoveUploadAreStored)
    {
        std::string userId = ServerAnswer::Text(Login("device-a"), "userId");
        ASSERT_FALSE(userId.empty());
        LoginData().SetUserId(userId);

        data.SetIsBgmOn(false);
        data.SetDailyBonusCount(3);
        data.SetNumTypeCount(5, 2);
        // The coin and drag counts are written straight to the preferences, with no call that
        // names the server; the stored 120 and 9 show that the uploads carry them along.
        customPrefs.SetInt("CoinCount", 120);
        data.SetGetCoin(40);
        // Forty cells cycle through 1 to 6: cell 0 holds 1, cell 5 holds 6, cell 6 holds 1 again
        // and cell 39 holds 4. The server must give back exactly the text of board.dump().
        nlohmann::json board = nlohmann::json::array();
        for (int i = 0; i < 40; ++i)
            board.push_back(1 + i % 6);
        data.SetPuzzleData(board);
        data.SetCurrentScore(2048);
        customPrefs.SetInt("DragCount", 9);
        // Starts empty, so a callback that never runs fails the comparison with RESULT_OK.
        std::optional<int> status;
        sync.SetUserDataEndBlockLateUpdate([&](int s) { status = s; });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(status, NetworkHelper::RESULT_OK);

        auto stored = Login("device-a");
        EXPECT_EQ(ServerAnswer::Text(stored, "userId"), userId);
        EXPECT_EQ(ServerAnswer::Int(stored, "isBgmOn"), 0);
        EXPECT_EQ(ServerAnswer::Int(stored, "dailyBonusCount"), 3);
        EXPECT_EQ(ServerAnswer::Int(stored, "coinCount"), 120);
        EXPECT_EQ(ServerAnswer::Int(stored, "getCoin"), 40);
        EXPECT_EQ(ServerAnswer::Int(stored, "dragCount"), 9);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(stored, "currentScore", true), 2048.0);
        EXPECT_EQ(ServerAnswer::Text(stored, "puzzleData"), board.dump());
        // The count set for type 5 comes back as a row named NT5. The flag makes a missing row
        // fail, which the loop alone would let pass.
        bool tierFound = false;
        for (const auto& entry : ServerAnswer::Array(stored, "userNumberCount")) {
            if (ServerAnswer::Text(entry, "valueName") == "NT5")
                tierFound = ServerAnswer::Int(entry, "valueCount") == 2;
        }
        EXPECT_TRUE(tierFound);
    }

    TEST_F(ChainlyServerTest, ThrottledUploadsReachTheServerOnlyOutsideTheirWindows)
    {
        std::string userId = ServerAnswer::Text(Login("device-windows"), "userId");
        ASSERT_FALSE(userId.empty());
        LoginData().SetUserId(userId);
        // Returns 0 when there is no NT5 row, a value no step expects, so a lost upload cannot
        // pass for a stored one.
        auto tier = [](const ServerAnswer::Json& stored) {
            for (const auto& entry : ServerAnswer::Array(stored, "userNumberCount")) {
                if (ServerAnswer::Text(entry, "valueName") == "NT5")
                    return ServerAnswer::Int(entry, "valueCount");
            }
            return 0;
        };
        // Sets the save flag on every call, so that the true of one step does not carry over into
        // the next.
        auto endOfMove = [this](int score, bool saveFlag) {
            data.SetCurrentScore(score);
            data.isSaveData = saveFlag;
            sync.SetUserDataEndBlockLateUpdate(nullptr);
        };
        // One row of the timeline: wait, change the local record, then compare the server's copy.
        // A throttled step expects the value of an earlier step, because its own never left the
        // client.
        struct Step {
            const char* what;
            std::int64_t after; // seconds after the step before
            std::function<void()> change;
            std::function<int(const ServerAnswer::Json&)> read;
            int stored;
        };
        auto score = [](const ServerAnswer::Json& u) { return static_cast<int>(ServerAnswer::Double(u, "currentScore", true)); };
        auto getCoin = [](const ServerAnswer::Json& u) { return ServerAnswer::Int(u, "getCoin"); };
        // The waits add up. Moves come at 0, 299, 299 and 301 seconds: the second is held back,
        // the third goes through on its save flag, and the fourth passes although that upload was
        // only 2 seconds earlier, so the flagged one does not restart the 300 second window. Coins
        // and tier counts are still held back at exactly 180 seconds and pass at 181.
        const Step steps[] = {
            { "first move", 0, [&] { endOfMove(100, false); }, score, 100 },
            { "move inside 300 s", 299, [&] { endOfMove(200, false); }, score, 100 },
            { "save flag inside the window", 0, [&] { endOfMove(300, true); }, score, 300 },
            { "move after 300 s", 2, [&] { endOfMove(400, false); }, score, 400 },
            { "first coins", 0, [&] { data.SetGetCoin(10); }, getCoin, 10 },
            { "coins inside 180 s", 180, [&] { data.SetGetCoin(20); }, getCoin, 10 },
            { "coins after 180 s", 1, [&] { data.SetGetCoin(30); }, getCoin, 30 },
            { "first tier count", 0, [&] { data.SetNumTypeCount(5, 1); }, tier, 1 },
            { "tier inside 180 s", 180, [&] { data.SetNumTypeCount(5, 2); }, tier, 1 },
            { "tier after 180 s", 1, [&] { data.SetNumTypeCount(5, 3); }, tier, 3 },
        };
        for (const Step& s : steps) {
            // The clock moves before the change, since the window is judged at the moment of the
            // report.
            clock.Advance(static_cast<double>(s.after));
            s.change();
            ASSERT_TRUE(Settle());
            EXPECT_EQ(s.read(Login("device-windows")), s.stored) << s.what;
        }
    }

    TEST_F(ChainlyServerTest, BothBodyKindsAreAccepted)
    {
        std::string userId = ServerAnswer::Text(Login("device-b"), "userId");
        ASSERT_FALSE(userId.empty());
        // Base64 grows in steps of four: 256 characters go URL-encoded, the next size (260) multipart.
        // The token is in the measured fields, so nothing is added to them on the way.
        for (std::size_t target : { std::size_t { 256 }, std::size_t { 260 } }) {
            NetworkHelper::Params params;
            // Each extra zero lengthens the JSON by one byte, so no Base64 size is skipped: 190 to
            // 192 bytes give 256 characters and 193 to 195 give 260. The zeros lead the number, so
            // the value stays 7 whatever the padding.
            for (std::size_t zeros = 0; zeros < 300; ++zeros) {
                params = { { "userId", userId }, { "key", "DailyBonusCount" }, { "data", std::string(zeros, '0') + "7" },
                    { "sessionToken", sessionToken } };
                if (NetworkHelper::EncodeParams(params).size() == target)
                    break;
            }
            std::vector<HttpField> fields { { "params", NetworkHelper::EncodeParams(params) } };
            // Fails here if 300 tries never hit the size, before a body of the wrong kind could be
            // sent.
            ASSERT_EQ(fields[0].value.size(), target);
            EXPECT_EQ(LmWWW::BodyFor(fields), target == 256 ? HttpBody::UrlEncoded : HttpBody::Multipart);
            auto answer = Call("/User/setUserData/", params);
            ASSERT_TRUE(answer) << target;
            EXPECT_EQ(answer->status(), NetworkHelper::RESULT_OK) << target;
        }
        EXPECT_EQ(ServerAnswer::Int(Login("device-b"), "dailyBonusCount"), 7);
    }

    // The code typed is SPRING"25. Put into the JSON as it stands, its quote would end the string
    // early, so the encoding has to escape it.
    TEST_F(ChainlyServerTest, QuotedCouponCodeArrivesInsideValidJson)
    {
        std::string userId = ServerAnswer::Text(Login("device-c"), "userId");
        ASSERT_FALSE(userId.empty());
        // The server reads the code as typed and refuses it as unknown, not as a broken request.
        auto answer = Call("/Coupon/sendCouponCode/", { { "userId", userId }, { "deviceId", "device-c" }, { "couponCode", "SPRING\"25" } });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status(), NetworkHelper::RESULT_ERROR_WARN_COUPON);
    }

    TEST_F(ChainlyServerTest, SeasonReportsAddUpOnThePlayersSeasonRow)
    {
        std::string userId = ServerAnswer::Text(Login("device-season"), "userId");
        ASSERT_FALSE(userId.empty());
        LoginData().SetUserId(userId);
        data.countryCode = [] { return std::string("KR"); };
        data.SetUserAvatarIndex(2);
        data.SetBestScoreRecord(5000);
        // A made-up result row, there so that the empty list expected after the reports can only
        // come from an answer.
        data.listSeasonUserData = { { 1, 1, 1 } };

        // Two merges report their gains the way the board does.
        MoveReports& reports { sync };
        // Collects every status, so a callback that came twice or not at all changes the length of
        // the list.
        std::vector<int> statuses;
        reports.SetLeaderboardSeasonLateUpdate(64, [&](int s) { statuses.push_back(s); });
        ASSERT_TRUE(Settle());
        reports.SetLeaderboardSeasonLateUpdate(32, [&](int s) { statuses.push_back(s); });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(statuses, (std::vector<int> { NetworkHelper::RESULT_OK, NetworkHelper::RESULT_OK }));
        // No season has ended yet, so there are no results to show.
        EXPECT_TRUE(data.listSeasonUserData.empty());

        // The scene-start report hands back the server's running total.
        data.SetSeasonScore(0);
        std::optional<int> status;
        // A report of 0 adds nothing to 64 + 32. The local score was just set to 0, so the 96 read
        // afterwards must come from the server.
        sync.SetLeaderboardSeason(0, [&](int s) { status = s; });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(status, NetworkHelper::RESULT_OK);
        EXPECT_DOUBLE_EQ(data.seasonScore(), 96.0);

        // Asks for the board directly, again with a score of 0 so that the question does not
        // change the total.
        auto season = Call("/User/getLeaderboardSeason/", { { "userId", userId }, { "score", "0" }, { "countryCode", "KR" } });
        ASSERT_TRUE(season && season->IsOk());
        auto board = ServerAnswer::Object(season->json(), "leaderboard");
        EXPECT_EQ(ServerAnswer::Text(board, "myScore"), "96");
        EXPECT_EQ(ServerAnswer::Text(board, "myRank"), "1");
        // The late report also carried the profile and the best score onto the boards.
        auto scores = Call("/User/getLeaderboard/", { { "userId", userId }, { "score", "0" }, { "countryCode", "KR" } });
        ASSERT_TRUE(scores && scores->IsOk());
        // Rows of other players are passed over; without this flag a board that lacks the player
        // would pass unchecked.
        bool found = false;
        for (const auto& row : ServerAnswer::Array(ServerAnswer::Object(scores->json(), "leaderboard"), "listRank")) {
            if (ServerAnswer::Text(row, "userId") != userId)
                continue;
            found = true;
            EXPECT_EQ(ServerAnswer::Text(row, "bestScore"), "5000");
            EXPECT_EQ(ServerAnswer::Text(row, "countryCode"), "KR");
            EXPECT_EQ(ServerAnswer::Int(row, "userAvatarIndex"), 2);
        }
        EXPECT_TRUE(found);
    }

    TEST_F(ChainlyServerTest, StoppedServerGivesNoAnswer)
    {
        // The process must be down before the call, or the sign-in could still be answered.
        ASSERT_TRUE(server.Stop().has_value());
        auto answer = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "d" }, { "deviceId", "d" } });
        EXPECT_FALSE(answer);
        // Tells a request that ended from one still waiting, which Call reports in the same way.
        EXPECT_EQ(www.PendingCount(), 0u);
    }

}
}

#endif
