// End to end: a real chainly-server process on 127.0.0.1, spoken to over HTTP(S).
#include "ServerProcess.h"
#include "ServerTestSupport.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace chainly::testing {
namespace {

// Drives chainly-server from outside: HTTP calls as the game makes them, operator commands as
// separate runs of the same binary, signals, and direct reads of the SQLite file and the access
// log. The fixture starts a server on a fresh directory for each of its tests. Login goes through
// Post, which keeps the session token that Envelope later adds to calls naming that user, so a
// test signs a player in before it calls in that player's name. Admin works on the data directory
// of the running server, and its changes reach players through the shared database. Tests that
// need other flags, TLS, PostgreSQL or several processes start their own servers.
class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This directory is not made here, so the server has to create it. The access log lies
        // beside it, not in it.
        m_data = m_dir.Path() + "/data";
        m_accessLog = m_dir.Path() + "/access.log";
        ASSERT_TRUE(m_server.Start({ "--data-dir", m_data, "--access-log", m_accessLog, "--max-body", "65536" })) << m_server.Banner();
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.Port());
        m_client->set_read_timeout(20, 0);
    }

    // As the game sends it: a call naming a player signed in here carries that player's token last.
    std::string Envelope(const Json& params) const
    {
        Json sent = params;
        // The type checks let odd input through unchanged: an array or a numeric userId is encoded
        // as it stands, where reading it as a string would throw. A sessionToken already given is
        // kept, so a test can send one of its own.
        if (sent.is_object() && sent.contains("userId") && sent["userId"].is_string() && !sent.contains("sessionToken")) {
            auto token = m_tokens.find(sent["userId"].get<std::string>());
            if (token != m_tokens.end())
                sent["sessionToken"] = token->second;
        }
        return Base64::Encode(CompactJson::Print(sent));
    }

    // The game's refusals arrive inside an HTTP 200 answer, so any other HTTP status is recorded
    // as a failure here; cases that expect 404, 413 or 429 use a client directly. A lost
    // connection is recorded too and gives a null Json.
    Json Post(const std::string& path, const Json& params)
    {
        auto res = m_client->Post(path.c_str(), httplib::Params { { "params", Envelope(params) } });
        EXPECT_TRUE(res) << path;
        if (!res)
            return Json();
        EXPECT_EQ(res->status, 200) << path;
        Json answer = Parse(res->body);
        // A later sign-in of the same user replaces the stored token, which matters after a
        // restart, when the new process has signed a new one.
        if (path == "/User/login/" && StatusOf(answer) == 10000)
            m_tokens[answer["userData"]["userId"].get<std::string>()] = answer["sessionToken"].get<std::string>();
        return answer;
    }
    // Sends the same envelope as Post in the other form encoding. It stores no token, so it suits
    // calls of a player who has already signed in.
    Json PostMultipart(const std::string& path, const Json& params)
    {
        auto res = m_client->Post(path.c_str(), httplib::MultipartFormDataItems { { "params", Envelope(params), "", "text/plain" } });
        EXPECT_TRUE(res) << path;
        return res ? Parse(res->body) : Json();
    }
    // Uses the device as loginId and deviceId. A new device gets an account, and the same device
    // later leads back to the same user id.
    std::string Login(const std::string& device)
    {
        Json a = Post("/User/login/", { { "loginType", "GUEST" }, { "loginId", device }, { "platform", "GOOGLE" }, { "deviceId", device },
                                          { "bundleId", "test" }, { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } });
        EXPECT_EQ(StatusOf(a), 10000) << a.dump();
        return a["userData"]["userId"].get<std::string>();
    }
    // Reads the file over its own connection while the server runs, so two snapshots show what
    // reached the database without relying on the server's answers.
    std::string DbSnapshot()
    {
        auto db = SqliteConnection::Open(m_data + "/chainly.sqlite3");
        return db ? Snapshot(*db) : std::string("no database");
    }
    // Takes its arguments by value because it adds to both ends: { "config", "list" } becomes the
    // binary, config, list, --data-dir and the path. RunProgram waits for the exit, so the next
    // HTTP call comes after the command has ended.
    RunResult Admin(std::vector<std::string> args)
    {
        args.insert(args.begin(), CHAINLY_SERVER_BIN);
        args.push_back("--data-dir");
        args.push_back(m_data);
        return RunProgram(args);
    }

    // Members are destroyed in reverse order: the client, then the server, which is killed if
    // still running, and the directory after them.
    TempDir m_dir;
    std::string m_data;
    std::string m_accessLog;
    ServerProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
    std::map<std::string, std::string> m_tokens; // user id -> the token of its last sign-in
};

TEST_F(ServerProcessTest, EveryPathAnswersItsMainCall)
{
    const std::string id = Login("e2e-device");
    // These rows must exist before the table below runs: it opens mail 1 in both the common and
    // the user's box, so the two are numbered apart, and it redeems the coupon HELLO.
    ASSERT_EQ(Admin({ "mail", "add-common", "--title", "Welcome", "--coins", "100", "--unlimited" }).exitCode, 0);
    ASSERT_EQ(Admin({ "mail", "add-user", "--user", id, "--title", "Sorry", "--coins", "30", "--days", "7" }).exitCode, 0);
    ASSERT_EQ(Admin({ "coupon", "add", "--code", "HELLO", "--coins", "200" }).exitCode, 0);

    const Json score = { { "userId", id }, { "score", "1000" }, { "countryCode", "KR" } };
    const Json power = { { "userId", id }, { "power", "12" }, { "countryCode", "KR" } };
    struct Call {
        const char* path;
        Json params;
        const char* field; // a field the game reads from the answer, "" when only the status
    };
    // The order matters, as later rows use what earlier ones stored. The coin upload leaves 10
    // coins and the coupon is worth 200, which is why the coin log reports 10 before and 210
    // after. The nickname set here is looked up again after the loop.
    const Call calls[] = {
        { "/User/getMyInfo/", score, "getMyInfo" },
        { "/User/setNickName/", { { "userId", id }, { "userName", "Runner" } }, "" },
        { "/User/setAvatarIndex/", { { "userId", id }, { "userAvatarIndex", 4 } }, "" },
        { "/User/setUserData/", { { "userId", id }, { "key", "IsFxOn" }, { "data", "0" } }, "mailCount" },
        { "/User/setNumberCount/", { { "userId", id }, { "key", "NT3" }, { "data", "9" } }, "" },
        { "/User/setUserCoinData/", { { "userId", id }, { "coinCount", 10 }, { "getCoin", 10 }, { "useCoin", 0 } }, "mailCount" },
        { "/User/setUserDataEndBlock/",
            { { "userId", id }, { "dragCount", "1" }, { "totalDragCount", "1" }, { "bestPowerRecord", "12" }, { "bestScoreRecord", "1000" },
                { "currentScore", "1000" }, { "currentBestPower", "12" }, { "nextStartPower", "0" }, { "puzzleData", "null" } },
            "" },
        { "/User/setUserDataEndBlockLateUpdate/", { { "userId", id }, { "dragCount", "2" } }, "" },
        { "/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", "64" } }, "seasonData" },
        { "/User/setLeaderBoardSeasonLateUpdate/",
            { { "userId", id }, { "userAvatarIndex", 4 }, { "userName", "Runner" }, { "countryCode", "KR" }, { "bestScoreRecord", "1000" },
                { "bestPowerRecord", "12" }, { "maxPowerCount", "0" }, { "seasonScore", "32" } },
            "seasonData" },
        { "/Coupon/sendCouponCode/", { { "userId", id }, { "deviceId", "e2e-device" }, { "couponCode", "HELLO" } }, "data" },
        { "/User/setCouponCoinLog/", { { "userId", id }, { "couponId", "1" }, { "before", 10 }, { "after", 210 } }, "" },
        { "/User/sendReview/", { { "userId", id }, { "userName", "Runner" }, { "star", 3 }, { "review", "abc" }, { "appVersion", "1.0.0" },
                                  { "countryCode", "KR" } },
            "" },
        { "/User/getLeaderboardSeason/", score, "leaderboard" },
        { "/User/getLeaderboardSeasonTop100/", score, "leaderboard" },
        { "/User/getLeaderboard/", score, "leaderboard" },
        { "/User/getLeaderboardTop100/", score, "leaderboard" },
        { "/User/getLeaderboardLocal/", score, "leaderboard" },
        { "/User/getLeaderboardLocalTop100/", score, "leaderboard" },
        { "/User/getLeaderboardHallOfFame/", score, "leaderboard" },
        { "/User/getLeaderboardBlock/", power, "leaderboard" },
        { "/User/getLeaderboardBlockTop100/", power, "leaderboard" },
        { "/User/getLeaderboardBlockLocal/", power, "leaderboard" },
        { "/User/getLeaderboardBlockLocalTop100/", power, "leaderboard" },
        { "/User/loadUserMailBox/", { { "userId", id } }, "listMailBox" },
        { "/User/getCommonMailBox/", { { "userId", id }, { "mailId", 1 } }, "commonMail" },
        { "/User/getUserMailBox/", { { "userId", id }, { "mailId", 1 } }, "userMail" },
        { "/User/setLogout/", { { "userId", id }, { "type", "GOOGLE" } }, "" },
    };
    for (const auto& c : calls) {
        Json answer = Post(c.path, c.params);
        const int expected = std::string(c.path) == "/User/setLogout/" ? 10006 : 10000; // nothing linked to unlink
        EXPECT_EQ(StatusOf(answer), expected) << c.path << " " << answer.dump();
        // Tests the first character, so a row with "" checks the status alone.
        if (*c.field) {
            EXPECT_TRUE(answer.contains(c.field)) << c.path << " " << answer.dump();
        }
    }
    // Kept out of the table because its content is checked as well. The player is alone on a fresh
    // database, so the rank is 1, sent as text. The call also shows that the token still works
    // after the refused logout.
    Json board2 = Post("/User/getLeaderboardTop100/", score);
    EXPECT_EQ(board2["leaderboard"]["listRank"][0]["userName"], "Runner");
    EXPECT_EQ(board2["leaderboard"]["myRank"], "1");

    // The full upload is long, so the game sends it as multipart form data.
    Json full = { { "userId", id }, { "missionData", "[0,0,0,0,0,0,0,0]" },
        { "puzzleData", "[1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10]" } };
    // The upload carries no userName, so getting "Runner" back shows that a field left out keeps
    // its stored value.
    Json up = PostMultipart("/User/setUserDataAll/", full);
    EXPECT_EQ(StatusOf(up), 10000);
    EXPECT_EQ(up["userData"]["userName"], "Runner");
    // Runs last because it removes the player that the calls above need. The device has to be the
    // one that signed in: the next test expects 10013 for another.
    EXPECT_EQ(StatusOf(Post("/User/deleteUser/", { { "userId", id }, { "deviceId", "e2e-device" }, { "countryCode", "KR" } })), 10000);
}

// Envelope adds the valid token of the signed-in player to the rows that name that player by a
// string id, so these are refused for the argument under test and not for a missing token. The
// other rows go without a token.
TEST_F(ServerProcessTest, HostileInputsGetAClearStatusAndChangeNothing)
{
    const std::string id = Login("victim");
    // Gives the coupon row something to hit: its text would match REAL if it were pasted into an
    // SQL statement, and the answer would then not be 10008.
    ASSERT_EQ(Admin({ "coupon", "add", "--code", "REAL", "--coins", "5" }).exitCode, 0);
    // Taken after the sign-in and the coupon, which both write to the database; from here on
    // nothing may change.
    const std::string before = DbSnapshot();
    // 30000 bytes become 40000 characters in Base64. That is over the 8 KiB allowed for a
    // URL-encoded form but under the 65536 byte body limit, so this row is sent as multipart and
    // reaches the JSON parser.
    const std::string deep = std::string(15000, '[') + std::string(15000, ']');

    struct Case {
        const char* what;
        std::string path;
        std::optional<std::string> field; // the raw "params" value; none: no field at all
        int http;
        int status;
        bool multipart { false };
    };
    // Two size limits are covered: 70000 bytes as multipart pass the body limit, and 9000 bytes as
    // a plain form pass the 8192 bytes for that encoding. The status 0 in the rows for 404 and 413
    // is a filler, as the game's status is compared for HTTP 200 alone.
    const Case cases[] = {
        { "no params field", "/User/login/", std::nullopt, 200, 10013 },
        { "not Base64", "/User/login/", std::string("%%%not base64!"), 200, 10013 },
        { "Base64 of plain text", "/User/login/", Base64::Encode("hello"), 200, 10013 },
        { "Base64 of an array", "/User/login/", Base64::Encode("[1,2,3]"), 200, 10013 },
        { "Base64 of a string", "/User/login/", Base64::Encode("\"x\""), 200, 10013 },
        { "deeply nested array", "/User/getMyInfo/", Base64::Encode(deep), 200, 10013, true },
        { "empty object", "/User/login/", Envelope(Json::object()), 200, 10013 },
        { "login type unknown", "/User/login/", Envelope({ { "loginType", "ADMIN" }, { "loginId", "x" }, { "deviceId", "x" } }), 200, 10013 },
        { "device id as a number", "/User/login/", Envelope({ { "loginType", "GUEST" }, { "loginId", "x" }, { "deviceId", 5 } }), 200, 10013 },
        { "guest of another device", "/User/login/", Envelope({ { "loginType", "GUEST" }, { "loginId", "victim" }, { "deviceId", "thief" } }),
            200, 10013 },
        { "user id as a number", "/User/getMyInfo/", Envelope({ { "userId", std::stoll(id) } }), 200, 10013 },
        { "unknown user", "/User/setNickName/", Envelope({ { "userId", "12345678" }, { "userName", "Ghost" } }), 200, 10013 },
        { "no account", "/User/setNickName/", Envelope({ { "userId", "-1" }, { "userName", "Ghost" } }), 200, 10013 },
        { "user id with SQL", "/User/loadUserMailBox/", Envelope({ { "userId", "1 OR 1=1" } }), 200, 10013 },
        { "nickname with SQL", "/User/setNickName/", Envelope({ { "userId", id }, { "userName", "x'); DELETE FROM users;--" } }), 200, 10014 },
        { "coupon with SQL", "/Coupon/sendCouponCode/",
            Envelope({ { "userId", id }, { "deviceId", "victim" }, { "couponCode", "' OR code LIKE '%" } }), 200, 10008 },
        { "score as a number", "/User/setLeaderBoardSeason/", Envelope({ { "userId", id }, { "seasonScore", 100 } }), 200, 10013 },
        { "score not finite", "/User/setLeaderBoardSeason/", Envelope({ { "userId", id }, { "seasonScore", "inf" } }), 200, 10013 },
        { "mail id as text", "/User/getUserMailBox/", Envelope({ { "userId", id }, { "mailId", "1" } }), 200, 10013 },
        { "board not an array", "/User/setUserDataEndBlock/", Envelope({ { "userId", id }, { "puzzleData", "{}" } }), 200, 10013 },
        { "delete from a stranger", "/User/deleteUser/", Envelope({ { "userId", id }, { "deviceId", "thief" }, { "countryCode", "KR" } }), 200,
            10013 },
        { "body over the limit", "/User/login/", std::string(70000, 'A'), 413, 0, true },
        { "URL-encoded form over 8 KiB", "/User/login/", std::string(9000, 'A'), 413, 0 },
        { "unknown path", "/User/dropTables/", Envelope({ { "userId", id } }), 404, 0 },
    };
    for (const auto& c : cases) {
        httplib::Result res { nullptr, httplib::Error::Unknown };
        if (c.multipart) {
            // A multipart row must have a field, because it is read here without a check; the row
            // without one goes through the form branch.
            res = m_client->Post(c.path.c_str(), httplib::MultipartFormDataItems { { "params", *c.field, "", "text/plain" } });
        } else {
            httplib::Params form;
            if (c.field)
                form.emplace("params", *c.field);
            res = m_client->Post(c.path.c_str(), form);
        }
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.http) << c.what;
        if (c.http == 200) {
            EXPECT_EQ(StatusOf(Parse(res->body)), c.status) << c.what << ": " << res->body;
        }
    }
    // One comparison for the whole table: a difference shows that some case wrote to the database,
    // but not which.
    EXPECT_EQ(DbSnapshot(), before);
    auto health = m_client->Get("/health");
    ASSERT_TRUE(health) << "the server survived";
    EXPECT_EQ(health->status, 200);
}

TEST_F(ServerProcessTest, AccessLogHasOneLinePerRequestAndNoParameters)
{
    Login("secret-device-id");
    m_client->Post("/User/getMyInfo/", httplib::Params { { "params", "junk" } });
    // Stopping the server first means that the log is complete when it is read.
    ASSERT_EQ(m_server.Stop(), 0);
    std::ifstream in(m_accessLog);
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.find("secret-device-id"), std::string::npos);
        // The parameters travel as Base64, so a search for plain text alone would miss them. The
        // first 12 characters are three whole groups and stand for the nine bytes {"loginTy, so
        // they do not depend on what follows in the text.
        EXPECT_EQ(line.find(Base64::Encode("{\"loginType\"").substr(0, 12)), std::string::npos);
        lines.push_back(Parse(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    // A line is written once its answer is on the way, so two quick requests may log in either order.
    auto byPath = [&lines](const std::string& path) -> const Json& {
        // Falls back to the second line without looking at its path, so the path is compared again
        // for both results below. It needs two lines, which the assertion above makes sure of.
        return lines[0]["path"] == path ? lines[0] : lines[1];
    };
    const Json& login = byPath("/User/login/");
    EXPECT_EQ(login["path"], "/User/login/");
    EXPECT_EQ(login["http"], 200);
    EXPECT_EQ(login["status"], 10000);
    EXPECT_TRUE(login["ms"].is_number());
    const Json& junk = byPath("/User/getMyInfo/");
    EXPECT_EQ(junk["path"], "/User/getMyInfo/");
    EXPECT_EQ(junk["status"], 10013);
}

TEST_F(ServerProcessTest, StopsCleanlyOnSigtermAndKeepsItsData)
{
    const std::string id = Login("keeper");
    ASSERT_EQ(StatusOf(Post("/User/setNickName/", { { "userId", id }, { "userName", "Keeper" } })), 10000);
    // Stop returns 128 plus the signal number for a process that a signal killed, so 0 means that
    // the server handled SIGTERM and left by itself. The same is checked for SIGINT at the end.
    EXPECT_EQ(m_server.Stop(SIGTERM), 0);
    // Runs while no server is up, so the operator command has to open the database by itself.
    RunResult top = Admin({ "top", "--board", "global" });
    EXPECT_EQ(top.exitCode, 0);
    ServerProcess again;
    ASSERT_TRUE(again.Start({ "--data-dir", m_data, "--access-log", "off" }));
    httplib::Client client("127.0.0.1", again.Port());
    // Signs in with the device from before the restart; the nickname in the answer can come from
    // nowhere but the stored data. The envelope names no userId, so no token from the stopped
    // process is sent.
    auto res = client.Post("/User/login/",
        httplib::Params { { "params", Envelope({ { "loginType", "GUEST" }, { "loginId", "keeper" }, { "deviceId", "keeper" } }) } });
    ASSERT_TRUE(res);
    EXPECT_EQ(Parse(res->body)["userData"]["userName"], "Keeper");
    EXPECT_EQ(again.Stop(SIGINT), 0);
}

// kill -9 right after the last answer: every acknowledged upload is in the file the next
// process opens, whichever batch carried it.
TEST_F(ServerProcessTest, AnsweredWritesSurviveAKillRightAfterTheirAnswers)
{
    // Six players with 25 moves and two uploads for each move make 300 calls. With all of them
    // answered, a player ends with dragCount 25, currentScore 9 * 25 = 225 and a season score of 1
    // + 2 + ... + 25 = 325.
    constexpr int kPlayers = 6;
    constexpr int kMoves = 25;
    // A server of its own without the rate limit: six players from one address are many calls a second.
    const std::string data = m_dir.Path() + "/killed";
    ServerProcess server;
    ASSERT_TRUE(server.Start({ "--data-dir", data, "--access-log", "off", "--rate-limit", "0" }));
    // Points Login and Post at this server instead of the fixture's. The sign-ins fill m_tokens
    // before the threads start; after that the threads only read it through Envelope.
    m_client = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
    std::vector<std::string> ids;
    for (int p = 0; p < kPlayers; ++p)
        ids.push_back(Login("killed" + std::to_string(p)));
    // What the server has acknowledged, by player. A thread writes to its own element alone, so no
    // lock is needed, and the join below comes before the values are read.
    std::vector<int> lastAnswered(kPlayers, 0);
    std::vector<double> seasonAnswered(kPlayers, 0);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
        threads.emplace_back([&, p] {
            // A client for each thread lets the uploads of the players overlap, so that writes of
            // several players can share a batch.
            httplib::Client client("127.0.0.1", server.Port());
            client.set_read_timeout(20, 0);
            for (int move = 1; move <= kMoves; ++move) {
                const Json upload = { { "userId", ids[p] }, { "dragCount", std::to_string(move) }, { "currentScore", std::to_string(9 * move) } };
                auto res = client.Post("/User/setUserDataEndBlockLateUpdate/", httplib::Params { { "params", Envelope(upload) } });
                if (res && res->status == 200 && StatusOf(Parse(res->body)) == 10000)
                    lastAnswered[p] = move;
                const Json season = { { "userId", ids[p] }, { "userAvatarIndex", 0 }, { "userName", "GUEST" }, { "countryCode", "KR" },
                    { "bestScoreRecord", "1" }, { "bestPowerRecord", "12" }, { "maxPowerCount", "0" }, { "seasonScore", std::to_string(move) } };
                res = client.Post("/User/setLeaderBoardSeasonLateUpdate/", httplib::Params { { "params", Envelope(season) } });
                // Added up, while lastAnswered is overwritten: a season upload adds its score to
                // the total, but the move upload replaces the stored values.
                if (res && res->status == 200 && StatusOf(Parse(res->body)) == 10000)
                    seasonAnswered[p] += move;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // All answers are in after the join, so no call is cut off halfway. SIGKILL cannot be caught,
    // which leaves the server no chance to write anything on its way out; Stop reports such an end
    // as 128 plus the signal.
    EXPECT_EQ(server.Stop(SIGKILL), 128 + SIGKILL);

    ServerProcess again;
    ASSERT_TRUE(again.Start({ "--data-dir", data, "--access-log", "off", "--rate-limit", "0" }));
    m_client = std::make_unique<httplib::Client>("127.0.0.1", again.Port());
    for (int p = 0; p < kPlayers; ++p) {
        EXPECT_EQ(lastAnswered[p], kMoves) << "every upload was answered";
        const std::string device = "killed" + std::to_string(p);
        // Besides reading the stored values back, this sign-in stores a token from the new
        // process, which the leaderboard call below sends.
        Json login = Post("/User/login/", { { "loginType", "GUEST" }, { "loginId", device }, { "deviceId", device } });
        EXPECT_EQ(login["userData"]["dragCount"], std::to_string(lastAnswered[p])) << device;
        EXPECT_EQ(login["userData"]["currentScore"], std::to_string(9 * lastAnswered[p])) << device;
        Json board = Post("/User/getLeaderboardSeason/", { { "userId", ids[p] }, { "score", "0" }, { "countryCode", "KR" } });
        EXPECT_DOUBLE_EQ(std::stod(board["leaderboard"]["myScore"].get<std::string>()), seasonAnswered[p]) << device;
    }
}

// The game shows a title as it stands between the answer's quotes: one that JSON must escape is refused.
TEST_F(ServerProcessTest, MailTitlesTheGameCannotShowAreRefused)
{
    // A refused title has to give a failing exit code from both mail commands. Letters outside
    // ASCII pass because JSON may hold them unescaped; quotes, backslashes and control characters
    // such as newline and tab may not stand as they are.
    const std::string id = Login("titled");
    const struct {
        const char* title;
        bool added;
    } cases[] = {
        { "Welcome back!", true },
        { "\xea\xb0\x80 gift", true },
        { "a \"quoted\" gift", false },
        { "back\\slash", false },
        { "two\nlines", false },
        { "tab\tbed", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Admin({ "mail", "add-user", "--user", id, "--title", c.title, "--coins", "5", "--days", "1" }).exitCode == 0, c.added)
            << c.title;
        EXPECT_EQ(Admin({ "mail", "add-common", "--title", c.title, "--coins", "5", "--unlimited" }).exitCode == 0, c.added) << c.title;
    }
    // Two accepted titles, each added once to the player's own box and once to the common one,
    // make four; a refused title that was stored anyway would raise the count.
    EXPECT_EQ(Post("/User/loadUserMailBox/", { { "userId", id } })["listMailBox"].size(), 4u);
}

TEST_F(ServerProcessTest, OperatorCommandsChangeWhatPlayersSee)
{
    const std::string id = Login("operated");
    // The first value is valid, while the next two commands must fail: one for the value, one for
    // an unknown key. The check after the loop then also shows that "yes" did not replace "0".
    EXPECT_EQ(Admin({ "config", "set", "MAILBOX_ENABLED", "0" }).exitCode, 0);
    EXPECT_NE(Admin({ "config", "set", "MAILBOX_ENABLED", "yes" }).exitCode, 0);
    EXPECT_NE(Admin({ "config", "set", "NO_SUCH_KEY", "1" }).exitCode, 0);
    // The server reads its settings again every Router::kConfigRefreshSeconds.
    Json login;
    // The setting is changed by another process, so the first sign-ins may still show the old
    // value. Asking again every 100 ms ends the wait early, and the 10 seconds bound it; the check
    // after the loop reports a timeout.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        login = Post("/User/login/", { { "loginType", "GUEST" }, { "loginId", "operated" }, { "deviceId", "operated" } });
        if (login["userData"]["config"]["MAILBOX_ENABLED"] == "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    EXPECT_EQ(login["userData"]["config"]["MAILBOX_ENABLED"], "0");
    EXPECT_NE(Admin({ "config", "list" }).out.find("SEASON_LENGTH"), std::string::npos);

    // A score uploaded over HTTP has to show up in the operator's list, which is printed text and
    // so is searched for the id and the score.
    ASSERT_EQ(StatusOf(Post("/User/setUserDataEndBlock/", { { "userId", id }, { "bestScoreRecord", "777" } })), 10000);
    RunResult top = Admin({ "top", "--board", "global", "--count", "5" });
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find(id), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("777"), std::string::npos) << top.out;

    EXPECT_EQ(Admin({ "ban", "--user", id }).exitCode, 0);
    // Unlike the setting above, a ban is expected to hold on the very next call, with no wait.
    // Lifting it has to let the same token work again.
    EXPECT_EQ(StatusOf(Post("/User/loadUserMailBox/", { { "userId", id } })), 10012);
    EXPECT_EQ(Admin({ "unban", "--user", id }).exitCode, 0);
    EXPECT_EQ(StatusOf(Post("/User/loadUserMailBox/", { { "userId", id } })), 10000);
    EXPECT_NE(Admin({ "ban", "--user", "99" }).exitCode, 0);
}

TEST_F(ServerProcessTest, EndingTheSeasonMovesItsBoardToTheHallOfFame)
{
    const std::string id = Login("champion");
    const Json score { { "userId", id }, { "score", "0" }, { "countryCode", "KR" } };
    ASSERT_EQ(StatusOf(Post("/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", "4096" } })), 10000);
    // Read before the season ends, to show that the entry found later comes from the ending and
    // was not there before.
    Json fame = Post("/User/getLeaderboardHallOfFame/", score);
    EXPECT_TRUE(fame["leaderboard"]["listRank"].empty()) << fame.dump();

    RunResult ended = Admin({ "season", "end" });
    ASSERT_EQ(ended.exitCode, 0) << ended.out;
    // Scores from here on belong to the next season.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The pause above is longer than one second, so even a clock that counts whole seconds has
    // moved past the moment the season ended.
    fame = Post("/User/getLeaderboardHallOfFame/", score);
    // One entry stands for one ended season, with its players under rankJson. The score moves
    // there and is gone from the running season, where the same player is back at "0".
    ASSERT_EQ(fame["leaderboard"]["listRank"].size(), 1u) << fame.dump();
    EXPECT_EQ(fame["leaderboard"]["listRank"][0]["rankJson"][0]["bestScore"], "4096");
    Json season = Post("/User/getLeaderboardSeason/", score);
    EXPECT_TRUE(season["leaderboard"]["listRank"].empty()) << season.dump();
    EXPECT_EQ(season["leaderboard"]["myScore"], "0");
}

TEST(ServerRateLimitTest, AFloodFromOneAddressIsSlowedWithHttp429ButHealthChecksAreNot)
{
    TempDir dir;
    ServerProcess server;
    ASSERT_TRUE(server.Start({ "--data-dir", dir.Path(), "--access-log", "off", "--rate-limit", "1" })); // bursts of 10
    httplib::Client client("127.0.0.1", server.Port());
    // Fifty calls are five times the burst of ten, so they can all pass only if health checks are
    // not counted against the address.
    for (int i = 0; i < 50; ++i) {
        auto res = client.Get("/health");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << "health check " << i;
    }
    int ok = 0;
    int limited = 0;
    for (int i = 0; i < 30; ++i) {
        auto res = client.Post("/User/login/", httplib::Params {});
        ASSERT_TRUE(res);
        ok += res->status == 200 ? 1 : 0;
        limited += res->status == 429 ? 1 : 0;
    }
    // The burst of ten has to pass. More may get through because tokens come back while the loop
    // runs, so the exact number is left open.
    EXPECT_GE(ok, 10);
    EXPECT_GT(limited, 0);
    // Rules out a third outcome: a status other than 200 or 429 would be counted in neither
    // number.
    EXPECT_EQ(ok + limited, 30);
    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "still answered while the address is limited";
}

// Uses one server and two clients: the first trusts the development certificate and has to get an
// answer, the second does not and has to fail before any HTTP answer exists.
TEST(ServerHttpsTest, ServesTlsWithAVerifiedDevelopmentCertificate)
{
    TempDir dir;
    RunResult cert = RunProgram({ std::string(CHAINLY_SOURCE_DIR) + "/scripts/make-dev-cert.sh", dir.Path() + "/cert" });
    ASSERT_EQ(cert.exitCode, 0) << cert.out;
    ServerProcess server;
    ASSERT_TRUE(server.Start({ "--data-dir", dir.Path() + "/data", "--access-log", "off", "--tls-cert", dir.Path() + "/cert/server.crt",
        "--tls-key", dir.Path() + "/cert/server.key" }));
    EXPECT_NE(server.Banner().find("https://"), std::string::npos);

    httplib::SSLClient client("127.0.0.1", server.Port());
    // The server's own certificate is given as the trusted root, so verification stays on and can
    // still succeed without a public authority.
    client.set_ca_cert_path((dir.Path() + "/cert/server.crt").c_str());
    client.enable_server_certificate_verification(true);
    auto res = client.Post("/User/login/",
        httplib::Params { { "params", Base64::Encode(R"({"loginType":"GUEST","loginId":"tls","deviceId":"tls"})") } });
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(StatusOf(Parse(res->body)), 10000);

    httplib::SSLClient stranger("127.0.0.1", server.Port());
    stranger.enable_server_certificate_verification(true); // system roots only: the dev certificate is not trusted
    // A Result converts to false when there is no response at all, which is what a failed TLS
    // handshake leaves. An HTTP error status would still convert to true.
    EXPECT_FALSE(stranger.Post("/User/login/", httplib::Params { { "params", "x" } }));
    EXPECT_EQ(server.Stop(), 0);
}

// Stateless servers behind a load balancer: two processes on one PostgreSQL database.
TEST(ServerPostgresTest, TwoServersShareOneDatabase)
{
    // Declared before the servers, so it is destroyed after them and the database outlives the
    // processes connected to it.
    ScratchPostgres postgres;
    const std::string url = postgres.Create();
    if (url.empty())
        GTEST_SKIP() << "no PostgreSQL test cluster (test.sh starts one when PostgreSQL is installed)";
    TempDir dir;
    // One secret for both, as behind a load balancer, so each accepts the tokens the other signed.
    const std::string secret = dir.Path() + "/session.secret";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // servers read it.
    std::ofstream(secret) << "0123456789abcdef0123456789abcdef\n";
    ServerProcess first;
    ServerProcess second;
    ASSERT_TRUE(first.Start({ "--db", "postgres", "--postgres-url", url, "--data-dir", dir.Path(), "--access-log", "off", "--session-secret-file", secret }));
    ASSERT_TRUE(second.Start({ "--db", "postgres", "--postgres-url", url, "--data-dir", dir.Path(), "--access-log", "off", "--session-secret-file", secret }));
    EXPECT_EQ(first.Banner().find(url), std::string::npos) << "the address may hold a password";

    // Works without the fixture, so nothing adds the token: a call in a player's name has to carry
    // it in its own parameters.
    auto post = [](ServerProcess& server, const std::string& path, const Json& params) {
        httplib::Client client("127.0.0.1", server.Port());
        auto res = client.Post(path.c_str(), httplib::Params { { "params", Base64::Encode(CompactJson::Print(params)) } });
        return res ? Parse(res->body) : Json();
    };
    Json login = post(first, "/User/login/", { { "loginType", "GUEST" }, { "loginId", "shared" }, { "deviceId", "shared" } });
    ASSERT_EQ(StatusOf(login), 10000);
    const std::string id = login["userData"]["userId"];
    const std::string token = login["sessionToken"];
    EXPECT_EQ(StatusOf(post(second, "/User/setNickName/", { { "userId", id }, { "userName", "Both" }, { "sessionToken", token } })), 10000);
    EXPECT_EQ(StatusOf(post(first, "/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", "40" }, { "sessionToken", token } })), 10000);
    // 40 points went in through the first server and 2 through this one. The answer "42" shows
    // that the sum is kept in the shared database and not in a process.
    EXPECT_EQ(post(second, "/User/setLeaderBoardSeason/", { { "userId", id }, { "seasonScore", "2" }, { "sessionToken", token } })["score"], "42");
    Json again = post(second, "/User/login/", { { "loginType", "GUEST" }, { "loginId", "shared" }, { "deviceId", "shared" } });
    // The account was made through the first server, so the second finds it by its device instead
    // of making another.
    EXPECT_EQ(again["userData"]["userId"], id);
    EXPECT_EQ(again["userData"]["userName"], "Both");
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(second.Stop(), 0);
}


// Several processes behind one address: one secret, and each accepts the tokens the others signed.
TEST(ServerSessionTest, ProcessesSharingASecretAcceptEachOthersTokens)
{
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    const std::string shared = dir.Path() + "/shared.secret";
    const std::string other = dir.Path() + "/other.secret";
    const std::string accessLog = dir.Path() + "/access.log";
    std::ofstream(shared) << "0123456789abcdef0123456789abcdef0123456789abcdef\n";
    std::ofstream(other) << "fedcba9876543210fedcba9876543210fedcba9876543210\n";
    auto call = [](const ServerProcess& server, const std::string& path, const Json& params) {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(20, 0);
        auto res = client.Post(path.c_str(), httplib::Params { { "params", Base64::Encode(CompactJson::Print(params)) } });
        EXPECT_TRUE(res) << path;
        return res ? Parse(res->body) : Json();
    };

    ServerProcess signer;
    // The signer runs through the whole test and writes the one access log that is searched at the
    // end; the servers started for the cases below have logging off.
    ASSERT_TRUE(signer.Start({ "--data-dir", data, "--access-log", accessLog, "--session-secret-file", shared }));
    Json login = call(signer, "/User/login/", { { "loginType", "GUEST" }, { "loginId", "roamer" }, { "deviceId", "roamer" } });
    ASSERT_EQ(StatusOf(login), 10000);
    const std::string id = login["userData"]["userId"].get<std::string>();
    const std::string token = login["sessionToken"].get<std::string>();

    struct Case {
        const char* what;
        std::vector<std::string> flags;
        Json token; // null: none sent
        int status;
    };
    // All cases use the same data directory, so the player is known to each server and the outcome
    // depends on secret, flag and token. The flag for tokenless clients excuses a missing token,
    // but not one signed with another secret.
    const Case cases[] = {
        { "the same secret", { "--session-secret-file", shared }, Json(token), 10000 },
        { "another secret", { "--session-secret-file", other }, Json(token), 10026 },
        { "no secret: a random one", {}, Json(token), 10026 },
        { "tokenless allowed, no token", { "--session-secret-file", shared, "--allow-tokenless-clients" }, Json(), 10000 },
        { "tokenless allowed, a token from elsewhere", { "--session-secret-file", other, "--allow-tokenless-clients" }, Json(token), 10026 },
        { "tokenless not allowed, no token", { "--session-secret-file", shared }, Json(), 10026 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags = { "--data-dir", data, "--access-log", "off" };
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        ServerProcess second;
        ASSERT_TRUE(second.Start(flags)) << c.what;
        Json params = { { "userId", id }, { "userName", "Roamer" } };
        if (!c.token.is_null())
            params["sessionToken"] = c.token;
        EXPECT_EQ(StatusOf(call(second, "/User/setNickName/", params)), c.status) << c.what;
        // What the player reads back through the signer: changed only by the accepted calls.
        Json again = call(signer, "/User/login/", { { "loginType", "GUEST" }, { "loginId", "roamer" }, { "deviceId", "roamer" } });
        // Holds in both directions: an accepted call must have changed the name, and a refused one
        // must have left it alone.
        EXPECT_EQ(again["userData"]["userName"] == "Roamer", c.status == 10000) << c.what << ": " << again["userData"]["userName"];
        // Puts another name back before the next case. Without this, the "Roamer" of an accepted
        // case would still be there and make a later refused call look as if it had worked. It
        // relies on the first token staying valid after the newer sign-ins.
        call(signer, "/User/setNickName/", { { "userId", id }, { "userName", "Home" }, { "sessionToken", token } });
        EXPECT_EQ(second.Stop(), 0);
    }
    ASSERT_EQ(signer.Stop(), 0);
    std::ifstream in(accessLog);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the two searches below, which would also find nothing in a log that is empty or could
    // not be opened.
    EXPECT_FALSE(log.empty());
    // Searches for the part after the last dot. In a token without a dot, rfind gives npos, adding
    // 1 wraps to 0, and the whole token is searched for.
    EXPECT_EQ(log.find(token.substr(token.rfind('.') + 1)), std::string::npos) << "the token is in the access log";
    EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos) << "the secret is in the access log";
}

// Two ways to have no usable secret: a file with four characters and a newline, and a path where
// no file was written. Both must end with exit code 2, the code that ServerCorsTest also expects
// for a malformed origin, instead of starting with some other secret.
TEST(ServerSessionTest, ASecretTooShortOrUnreadableStopsTheStart)
{
    TempDir dir;
    std::ofstream(dir.Path() + "/short.secret") << "tiny\n";
    for (const std::string& file : { dir.Path() + "/short.secret", dir.Path() + "/missing.secret" }) {
        RunResult r = RunProgram({ CHAINLY_SERVER_BIN, "serve", "--listen", "127.0.0.1:0", "--data-dir", dir.Path(), "--session-secret-file", file });
        EXPECT_EQ(r.exitCode, 2) << file;
    }
}

}
}
