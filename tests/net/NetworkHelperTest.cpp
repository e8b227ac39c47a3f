/*
 * Exercises the game-server client: decoding answers, packing parameters into the Base64 envelope,
 * and deciding which reports are sent, held back or dropped. In most fixture tests a setter on
 * data or a call on sync leads through network to the recording HTTP client, where the test
 * inspects the request, answers it and pumps to run the callbacks. Time moves only when a test
 * advances the clock, so throttle windows are exact. State such as the session token, mail count
 * and open windows carries over between the steps of a test, so their order matters. The last test
 * sends the same envelope through the real client to a loopback server.
 */
#include "net/NetworkHelper.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "envelope/Base64.h"
#include "net/LmWWW.h"
#include "net/LocalServers.h"
#include "platform/Clock.h"
#include "platform/CurlHttp.h"
#include "platform/FileSystem.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    // The compact JSON text inside a recorded request's "params" field.
    std::string ParamsText(const RecordingHttp::Sent& sent)
    {
        // A field that fails to decode yields a text no expected JSON can equal, so the comparison
        // fails and shows the reason.
        return Base64::Decode(sent.Field("params")).value_or("<not Base64>");
    }

    TEST(NetworkHelperUnicode, DecodesEscapesAsTheServerWritesThem)
    {
        struct Case {
            // Absent and empty text stay distinct: nullopt comes back as nullopt, "" as "".
            std::optional<std::string> in;
            std::optional<std::string> out;
        };
        const Case cases[] = {
            { R"(\u0041\u0062)", "Ab" },
            { R"(\u004)", R"(\u004)" }, // three digits are no escape
            { R"(\u004x1)", R"(\u004x1)" },
            { R"(x\\u0041)", R"(x\\u0041)" }, // an escaped backslash keeps the u literal
            { R"(\\\u0041)", R"(\\A)" },
            { R"(\u00e9\u00E9 \u00Ea)", "\xC3\xA9\xC3\xA9 \xC3\xAA" }, // both cases of hex digits
            { R"(Kim\u0020Lee)", "Kim Lee" },
            { "\xEC\x80\x8D plain", "\xEC\x80\x8D plain" },
            // Any text a name may hold comes out as it went in, escapes aside (found by fuzz_unicode_text).
            { "\x9C#!\xEC\x80\x8D\xEC\x80\x8D\xEC\x80\x8D!#\xFE", "\x9C#!\xEC\x80\x8D\xEC\x80\x8D\xEC\x80\x8D!#\xFE" },
            { R"(a\\b\)", R"(a\\b\)" },
            { R"(\ud83d\ude00!)", "\xF0\x9F\x98\x80!" }, // a surrogate pair is one character
            // Lone halves cannot be written in UTF-8: each becomes U+FFFD.
            { R"(\ud83d)", "\xEF\xBF\xBD" },
            { R"(\ude00\ud83d)", "\xEF\xBF\xBD\xEF\xBF\xBD" },
            { R"(\ud83dx\ude00)", "\xEF\xBF\xBDx\xEF\xBF\xBD" },
            { R"(\ud83d\u0041)", "\xEF\xBF\xBD" "A" },
            { "", "" },
            { std::nullopt, std::nullopt },
        };
        for (const Case& c : cases)
            EXPECT_EQ(NetworkHelper::UnicodeToString(c.in), c.out) << c.in.value_or("<none>");
    }

    // The status must be a JSON number that fits an int: the text "10000" and the value 1e300 both
    // make the whole answer unusable. Fractions are cut toward zero, so 10001.9 reads as 10001 and
    // -10005.5 as -10005.
    TEST(ServerAnswer, OnlyAnObjectWithANumericStatusIsAnAnswer)
    {
        struct Case {
            bool success;
            std::optional<std::string> body;
            std::optional<int> status;
        };
        const Case cases[] = {
            { false, std::nullopt, std::nullopt },
            { true, std::nullopt, std::nullopt },
            { true, "{}", std::nullopt },
            { true, "Service Unavailable", std::nullopt },
            { true, "[{\"result\":{\"status\":10000}}]", std::nullopt },
            { true, "{\"result\":{}}", std::nullopt },
            { true, "{\"result\":null}", std::nullopt },
            { true, "{\"result\":{\"status\":\"10000\"}}", std::nullopt },
            { true, "{\"result\":{\"status\":10000", std::nullopt },
            { true, "{\"result\":{\"status\":1e300}}", std::nullopt },
            { true, "{\"result\":{\"status\":10000}}", 10000 },
            { true, "{\"result\":{\"status\":10001.9}}", 10001 },
            { true, "{\"result\":{\"status\":-10005.5}}", -10005 },
            { true, " {\"userData\":null,\"result\":{\"status\":10014}} ", 10014 },
        };
        for (const Case& c : cases) {
            auto answer = ServerAnswer::Read(c.success, c.body);
            // An ASSERT, because the next check dereferences c.status, which is empty when an
            // answer appears that was not expected.
            ASSERT_EQ(answer.has_value(), c.status.has_value()) << c.body.value_or("<none>");
            if (answer) {
                EXPECT_EQ(answer->status(), *c.status);
            }
        }
    }

    // Text, Int, Long and Double read values the server wrote as strings, while Number and
    // TruncatedNumber read real JSON numbers. A value of the wrong kind gives the same result as a
    // missing one: empty text, zero, nullopt or null, depending on the reader.
    TEST(ServerAnswer, FieldKindsReadByTheirRules)
    {
        auto answer = ServerAnswer::Read(true, R"({"result":{"status":10000},
            "name":"Kim\u0020\"K\"\\", "digits":"42", "negative":"-3", "spaced":" 7 ", "word":"abc", "plainNumber":5,
            "big":"2147483648", "long":"9007199254740993", "double":"1.5", "comma":"1,5", "exp":"1.5E+20",
            "mailCount":4.9, "obj":{"a":"\u0041"}, "arr":[1,"2"], "nothing":null})");
        ASSERT_TRUE(answer);
        const auto& json = answer->json();

        // Text keeps its escapes as written.
        EXPECT_EQ(ServerAnswer::Text(json, "name"), R"(Kim\u0020\"K\"\\)");
        // A bare 5 is not text, so it reads as empty and not as "5".
        EXPECT_EQ(ServerAnswer::Text(json, "plainNumber"), "");
        struct IntCase {
            const char* key;
            std::int32_t value;
        };
        // "big" is 2147483648, one more than an int32 can hold; it reads as 0 instead of wrapping
        // to a negative number. Surrounding spaces are accepted, as " 7 " shows.
        for (IntCase c : { IntCase { "digits", 42 }, IntCase { "negative", -3 }, IntCase { "spaced", 7 }, IntCase { "word", 0 },
                 IntCase { "plainNumber", 0 }, IntCase { "big", 0 }, IntCase { "nothing", 0 }, IntCase { "absent", 0 } })
            EXPECT_EQ(ServerAnswer::Int(json, c.key), c.value) << c.key;
        EXPECT_EQ(ServerAnswer::Long(json, "big"), 2147483648LL);
        // This is 2^53 + 1, which a double cannot represent. Reading it by way of a double would
        // lose the last digit.
        EXPECT_EQ(ServerAnswer::Long(json, "long"), 9007199254740993LL);
        EXPECT_EQ(ServerAnswer::Long(json, "plainNumber"), 0);

        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "double"), 1.5);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "comma"), 0.0);
        // The third argument lets a comma serve as the decimal point. Without it "1,5" gives 0,
        // not 1.
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "comma", true), 1.5);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "exp"), 1.5e20);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "word"), 0.0);
        EXPECT_DOUBLE_EQ(ServerAnswer::Double(json, "absent"), 0.0);

        // The reverse of Int: 4.9 is cut to 4, while "digits" holds the string "42" and so counts
        // as no number.
        EXPECT_EQ(ServerAnswer::TruncatedNumber(json, "mailCount"), 4);
        EXPECT_EQ(ServerAnswer::TruncatedNumber(json, "digits"), std::nullopt);
        EXPECT_EQ(ServerAnswer::Number(json, "nothing"), std::nullopt);

        // Escapes stay undecoded in nested objects too; turning them into characters is a separate
        // step, done by UnicodeToString.
        EXPECT_EQ(ServerAnswer::Text(ServerAnswer::Object(json, "obj"), "a"), R"(\u0041)");
        EXPECT_EQ(ServerAnswer::Array(json, "arr").size(), 2u);
        // Null, absent and wrong-typed fields all give a null value, so callers need a single
        // check.
        for (const char* key : { "nothing", "absent", "arr" })
            EXPECT_TRUE(ServerAnswer::Object(json, key).is_null()) << key;
        EXPECT_TRUE(ServerAnswer::Array(json, "obj").is_null());
    }

    TEST(NetworkHelperSettings, ServerUrlIsAnHttpOriginOrPath)
    {
        struct Case {
            const char* in;
            std::optional<std::string> out;
        };
        const Case cases[] = {
            { "http://127.0.0.1:8470", "http://127.0.0.1:8470" },
            { "https://game.example/", "https://game.example" },
            { "https://game.example/api//", "https://game.example/api" },
            { "ftp://game.example", std::nullopt },
            { "game.example", std::nullopt },
            { "https://", std::nullopt },
            { "https:///path", std::nullopt },
            { "https://game.example/?x=1", std::nullopt },
            { "https://game example", std::nullopt },
        };
        for (const Case& c : cases)
            EXPECT_EQ(NetworkHelper::NormaliseServerUrl(c.in), c.out) << c.in;
    }

    TEST(NetworkHelperEnvelope, ParamsAreBase64OfCompactJsonInOrder)
    {
        // Params has to keep insertion order: sorted by key, couponCode would come before userId
        // and the expected text below would not match.
        NetworkHelper::Params params;
        params["userId"] = "12";
        params["couponCode"] = "a\"b\\c\n";
        params["name"] = "\xC3\xA9t\xC3\xA9";
        params["star"] = 5;
        std::string encoded = NetworkHelper::EncodeParams(params);
        // Allows the standard Base64 alphabet alone, so line breaks and the URL-safe characters -
        // and _ would fail here.
        EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
        EXPECT_EQ(Base64::Decode(encoded), "{\"userId\":\"12\",\"couponCode\":\"a\\\"b\\\\c\\n\",\"name\":\"\xC3\xA9t\xC3\xA9\",\"star\":5}");
    }

    // A player record over memory stores, a recording HTTP client and a hand-driven clock.
    class NetworkHelperTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            // The record is loaded first, so that the time and user id set afterwards hold
            // whatever the load put in place.
            LoadReturningPlayer();
            clock.SetUnixSeconds(1767225600);
            LoginData().SetUserId("12");
        }
        void TearDown() override { www.DropAll(); }

        std::vector<std::string> SentPaths() const
        {
            // Cuts as many characters as the current ServerUrl has, without comparing them.
            // ServerUrl must not change between sending a request and calling this.
            std::vector<std::string> paths;
            for (const auto& sent : http.sent)
                paths.push_back(sent.request.url.substr(network.ServerUrl.size()));
            return paths;
        }

        DesktopReachability reachability;
        RecordingHttp http;
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
    };

    TEST_F(NetworkHelperTest, KeyReportGoesOutAsTheEnvelope)
    {
        network.ServerUrl = "https://game.example";
        // The setter itself triggers the report. The flag travels as the text "0", not as a JSON
        // false.
        data.SetIsBgmOn(false);
        ASSERT_EQ(http.sent.size(), 1u);
        const auto& request = http.sent[0].request;
        EXPECT_EQ(request.url, "https://game.example/User/setUserData/");
        EXPECT_EQ(request.method, HttpMethod::Post);
        EXPECT_DOUBLE_EQ(request.timeoutSeconds, 30.0);
        ASSERT_EQ(request.fields.size(), 1u);
        EXPECT_EQ(request.fields[0].name, "params");
        EXPECT_EQ(ParamsText(http.sent[0]), R"({"userId":"12","key":"IsBgmOn","data":"0"})");
    }

    TEST_F(NetworkHelperTest, APlainHttpServerElsewhereGetsNothing)
    {
        network.ServerUrl = "http://game.example";
        // Three states: empty means the callback has not run, false that it ran without an answer,
        // true that it ran with one.
        std::optional<bool> answered;
        // The refusal depends on the host as well as the scheme, since the loopback server at the
        // end of these tests is reached over plain http. The callback runs inside Post, so no pump
        // is needed.
        network.Post("/User/setNickName/", { { "userId", "12" } }, [&](std::optional<ServerAnswer> a) { answered = a.has_value(); });
        EXPECT_TRUE(http.sent.empty());
        EXPECT_EQ(answered, false) << "the caller hears a failed call";
        EXPECT_TRUE(log.Contains("https://"));
    }

    // The token is added when three things hold: one is set, the parameters contain userId, and
    // they bring no sessionToken of their own. It is appended last, so the order of the existing
    // fields does not change.
    TEST_F(NetworkHelperTest, SessionTokenGoesLastOnEveryCallNamingThePlayer)
    {
        struct Case {
            const char* what;
            std::string token;
            NetworkHelper::Params params;
            std::string sent;
        };
        const Case cases[] = {
            { "a call naming the player", "1.12.5.9.ab", { { "userId", "12" }, { "key", "IsBgmOn" }, { "data", "0" } },
                R"({"userId":"12","key":"IsBgmOn","data":"0","sessionToken":"1.12.5.9.ab"})" },
            { "no token yet", "", { { "userId", "12" }, { "key", "IsBgmOn" } }, R"({"userId":"12","key":"IsBgmOn"})" },
            { "the sign-in names no player", "1.12.5.9.ab", { { "loginType", "GUEST" }, { "loginId", "d" } },
                R"({"loginType":"GUEST","loginId":"d"})" },
            { "a token the call brings itself", "1.12.5.9.ab", { { "userId", "12" }, { "sessionToken", "mine" } },
                R"({"userId":"12","sessionToken":"mine"})" },
        };
        for (const Case& c : cases) {
            http.sent.clear();
            // The token stays in network from one pass to the next, so each case sets its own,
            // even the empty one.
            network.SetSessionToken(c.token);
            network.Post("/User/anything/", c.params, nullptr);
            ASSERT_EQ(http.sent.size(), 1u) << c.what;
            EXPECT_EQ(ParamsText(http.sent[0]), c.sent) << c.what;
        }
    }

    TEST_F(NetworkHelperTest, OnlyASessionRefusalAsksForARenewal)
    {
        int renewals = 0;
        // Declared after renewals, so the connection ends before the counter it writes to goes
        // away.
        ScopedConnection heard = network.sessionRefused.Connect([&] { ++renewals; });
        // Pairs of an answer status and the number of renewal requests it should cause.
        const std::pair<int, int> cases[] = { { 10026, 1 }, { 10013, 0 }, { 10000, 0 }, { 10001, 0 } };
        for (const auto& [status, asks] : cases) {
            renewals = 0;
            http.sent.clear();
            std::optional<int> got;
            // -1 marks a callback that ran without an answer, which keeps it apart from one that
            // has not run at all.
            network.Post("/User/setNickName/", { { "userId", "12" } }, [&](std::optional<ServerAnswer> a) { got = a ? a->status() : -1; });
            ASSERT_EQ(http.sent.size(), 1u);
            http.Answer(http.sent[0].id, 200, R"({"result":{"status":)" + std::to_string(status) + "}}");
            http.Pump();
            EXPECT_EQ(got, status) << "the caller still hears the refusal";
            EXPECT_EQ(renewals, asks) << status;
        }
    }

    // A report needs a user id that is entirely a positive number within 32 bits. 4294967308 is
    // 2^32 + 12 and would pass for player 12 if its upper bits were cut off; "12a" would do the
    // same in a parser that stops at the first letter.
    TEST_F(NetworkHelperTest, ReportsNeedANetworkAndAnAccount)
    {
        struct Case {
            const char* name;
            bool offline;
            std::string userId;
            bool sent;
        };
        const Case cases[] = {
            { "account", false, "12", true },
            { "offline", true, "12", false },
            { "no account", false, "", false },
            { "zero", false, "0", false },
            { "negative", false, "-5", false },
            { "not a number", false, "12a", false },
            { "beyond 32 bits", false, "4294967308", false },
        };
        for (const Case& c : cases) {
            http.sent.clear();
            reachability.SetOffline(c.offline);
            LoginData().SetUserId(c.userId);
            sync.SetUserData("IsFxOn", "1");
            EXPECT_EQ(http.sent.size(), c.sent ? 1u : 0u) << c.name;
        }
    }

    TEST_F(NetworkHelperTest, ReportLogKeepsOnlyTheLatest)
    {
        reachability.SetOffline(true);
        // The count has to stay above REPORT_LOG_LIMIT, or no entry would be pushed out. Reports
        // are logged even though the device is offline.
        for (int i = 0; i < 300; ++i)
            sync.SetUserData("DailyBonusCount", std::to_string(i));
        ASSERT_EQ(network.reports.size(), NetworkHelper::REPORT_LOG_LIMIT);
        // With a limit of L, entries 300 - L to 299 remain, oldest first.
        EXPECT_EQ(network.reports.front().data, std::to_string(300 - NetworkHelper::REPORT_LOG_LIMIT));
        EXPECT_EQ(network.reports.back().data, "299");
    }

    TEST_F(NetworkHelperTest, ReportAnswerAppliesConfigAndMailCount)
    {
        std::vector<ServerAnswer::Json> configs;
        ScopedConnection applying = network.applyConfig.Connect([&](const ServerAnswer::Json& config) { configs.push_back(config); });
        struct Case {
            const char* body;
            std::size_t configs;
            int mailCount;
        };
        // The cases run in order on the same data. The first sets the mail count to 3, and the
        // next two must leave it there: a null count changes nothing, and a status of 10001
        // discards both config and count. The last shows that 0 is a real count and not a missing
        // one.
        const Case cases[] = {
            { R"({"result":{"status":10000,"config":{"ADS_LAUNCH_TIME":"120"}},"mailCount":3})", 1, 3 },
            { R"({"result":{"status":10000,"config":null},"mailCount":null})", 0, 3 },
            { R"({"result":{"status":10001,"config":{"ADS_LAUNCH_TIME":"1"}},"mailCount":9})", 0, 3 },
            { R"({"result":{"status":10000},"mailCount":0})", 0, 0 },
        };
        for (const Case& c : cases) {
            // Cleared on each pass, so the size counts the configs this one answer delivered.
            configs.clear();
            sync.SetUserData("IsFxOn", "1");
            http.Answer(http.Last()->id, 200, c.body);
            http.Pump();
            EXPECT_EQ(configs.size(), c.configs) << c.body;
            EXPECT_EQ(data.mailCount(), c.mailCount) << c.body;
        }
    }

    // The throttle is checked before reachability, so a report that is lost offline still uses up
    // the window. A held-back change is not lost: the next report sends the current values.
    TEST_F(NetworkHelperTest, CoinReportCarriesNumbersAndIsThrottledFirstOfAll)
    {
        customPrefs.SetInt("CoinCount", 5);
        customPrefs.SetInt("UseCoin", 2);
        reachability.SetOffline(true);
        data.SetGetCoin(7); // dropped offline, but the window has started
        reachability.SetOffline(false);
        clock.Advance(10);
        // Ten seconds into the window, so nothing goes out, but the new value 3 replaces the
        // stored 2 and appears in the later report.
        data.SetUseCoin(3);
        EXPECT_TRUE(http.sent.empty());

        clock.Advance(171); // 181 s after the first
        sync.SetUserCoinData();
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(SentPaths()[0], "/User/setUserCoinData/");
        // coinCount comes from the stored preference and the other two from the setters. Unlike
        // the on/off reports, these values are JSON numbers without quotes.
        EXPECT_EQ(ParamsText(http.sent[0]), R"({"userId":"12","coinCount":5,"getCoin":7,"useCoin":3})");
    }

    TEST_F(NetworkHelperTest, TierCountWindowStartsAfterReachabilityAndBeforeTheAccount)
    {
        reachability.SetOffline(true);
        sync.SetNumberCount("NT3", "1"); // offline: no window
        reachability.SetOffline(false);
        // -1 is no valid account, so the next report is dropped, yet its window stays open.
        // Restoring user 12 does not end it, which is why "3" is held back ten seconds later.
        LoginData().SetUserId("-1");
        sync.SetNumberCount("NT3", "2"); // no account: dropped, window starts
        LoginData().SetUserId("12");
        clock.Advance(10);
        sync.SetNumberCount("NT3", "3");
        EXPECT_TRUE(http.sent.empty());

        // 10 + 171 puts this 181 seconds after the window began, so "4" goes out and starts a new
        // one. "5" follows ten seconds later and is held back.
        clock.Advance(171);
        sync.SetNumberCount("NT7", "4");
        clock.Advance(10);
        sync.SetNumberCount("NT7", "5");
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(SentPaths()[0], "/User/setNumberCount/");
        // The data is the "4" sent once the window had passed; values dropped earlier are not sent
        // afterwards.
        EXPECT_EQ(ParamsText(http.sent[0]), R"({"userId":"12","key":"NT7","data":"4"})");
    }

    // The save flag selects another path as well as skipping the throttle: the forced upload goes
    // to setUserDataEndBlock, the two regular ones to setUserDataEndBlockLateUpdate.
    TEST_F(NetworkHelperTest, EndOfMoveUploadIsThrottledUnlessTheSaveFlagForcesIt)
    {
        std::vector<int> results;
        auto collect = [&](int status) { results.push_back(status); };
        sync.SetUserDataEndBlockLateUpdate(collect);
        clock.Advance(100);
        sync.SetUserDataEndBlockLateUpdate(collect); // inside the window: nothing, no call
        data.isSaveData = true;
        // Remembered to show that a forced upload leaves the regular window where it was.
        std::int64_t window = network.checkCount;
        sync.SetUserDataEndBlockLateUpdate(collect); // forced, the clock unchanged
        // The flag is used up by the upload it forces, so it has to be set again for another.
        EXPECT_FALSE(data.isSaveData);
        EXPECT_EQ(network.checkCount, window);
        // 100 + 201 makes 301 seconds since the first upload, which is past the window.
        clock.Advance(201);
        sync.SetUserDataEndBlockLateUpdate(collect);
        EXPECT_EQ(SentPaths(), (std::vector<std::string> { "/User/setUserDataEndBlockLateUpdate/", "/User/setUserDataEndBlock/",
                                   "/User/setUserDataEndBlockLateUpdate/" }));

        http.Answer(http.sent[0].id, 200, R"({"result":{"status":10000}})");
        http.Answer(http.sent[1].id, 500, "");
        http.Answer(http.sent[2].id, 200, R"({"result":{"status":10013}})");
        http.Pump();
        // Three results for four calls, since the throttled one does not run its callback. The
        // HTTP 500 has no readable answer and is reported as 10001; 10013 is passed on as the
        // server gave it.
        EXPECT_EQ(results, (std::vector<int> { 10000, 10001, 10013 }));
    }

    TEST_F(NetworkHelperTest, EndOfMoveFieldsAreTextInTheirOrder)
    {
        customPrefs.SetInt("DragCount", 4);
        customPrefs.SetInt("TotalDragCount", 40);
        data.SetBestPowerRecord(11);
        // Large enough to be written with an exponent: it goes out as "1.5E+15", while the current
        // score of 2048 stays in plain digits.
        data.SetBestScoreRecord(1.5e15);
        data.SetCurrentScore(2048);
        data.SetCurrentBestPower(11);
        data.SetNextStartPower(2);
        // Sent before any puzzle data is set, so that field carries the text "null". A null
        // callback is accepted.
        sync.SetUserDataEndBlock(nullptr);
        data.SetPuzzleData(nlohmann::json::array({ 1, 2, 3 }));
        sync.SetUserDataEndBlock(nullptr);
        // Both uploads go out at the same clock time, so this call has no throttle of its own. The
        // count also shows that the setters used above send nothing themselves.
        ASSERT_EQ(http.sent.size(), 2u);
        EXPECT_EQ(ParamsText(http.sent[0]),
            R"({"userId":"12","dragCount":"4","totalDragCount":"40","bestPowerRecord":"11","bestScoreRecord":"1.5E+15",)"
            R"("currentScore":"2048","currentBestPower":"11","nextStartPower":"2","puzzleData":"null"})");
        // The board is a string holding compact JSON, so the server has to parse it a second time;
        // it is not a nested array.
        EXPECT_NE(ParamsText(http.sent[1]).find(R"("puzzleData":"[1,2,3]")"), std::string::npos);
    }

    TEST_F(NetworkHelperTest, OfflineEndOfMoveUploadReportsNetworkError)
    {
        reachability.SetOffline(true);
        int result = 0;
        // Offline, the callback runs before the call returns, unlike the throttled case, where it
        // does not run at all.
        sync.SetUserDataEndBlock([&](int status) { result = status; });
        EXPECT_EQ(result, NetworkHelper::RESULT_ERROR_NETWORK);
        EXPECT_TRUE(http.sent.empty());
    }

    // The envelope through the real client to a server that decodes it as the game server does.
    TEST(NetworkHelperLocalServer, QuoteReachesTheServerInsideValidJson)
    {
        MemoryLog log;
        ManualClock clock;
        DesktopReachability reachability;
        CurlHttp http;
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };

        // Written by the handler on the server's thread. It is declared before server, whose
        // destructor joins that thread, so it outlives the last write. The test reads it after the
        // answer has arrived.
        std::string received;
        test::LocalHttpServer server;
        server.Route("/Coupon/sendCouponCode/", [&](const httplib::Request& req, httplib::Response& res) {
            // get_param_value has already undone the URL encoding, so the +, / and = of Base64
            // arrive here intact.
            received = Base64::Decode(req.get_param_value("params")).value_or("");
            // With exceptions switched off, bad JSON gives a discarded value. That is tested first
            // below, because value() throws on anything that is not an object.
            auto parsed = nlohmann::json::parse(received, nullptr, false);
            bool valid = !parsed.is_discarded() && parsed.value("couponCode", "") == "SPRING\"25";
            res.set_content(valid ? R"({"result":{"status":10000}})" : R"({"result":{"status":10013}})", "application/json");
        });
        ASSERT_TRUE(server.Start());

        // Declared after http and its seam, so www and network are destroyed while the client is
        // still in place.
        LmWWW www;
        NetworkHelper network { www };
        network.ServerUrl = server.Url("");
        std::optional<int> status;
        NetworkHelper::Params params;
        params["userId"] = "12";
        params["couponCode"] = "SPRING\"25";
        network.Post("/Coupon/sendCouponCode/", params, [&](std::optional<ServerAnswer> answer) {
            status = answer ? answer->status() : -1;
        });
        // Each step pumps the transport and then updates www, all on the test's thread, so status
        // needs no lock. WaitFor gives up after its default of 5000 ms, and the ASSERT keeps an
        // empty status from being read.
        ASSERT_TRUE(test::WaitFor([&] { return status.has_value(); }, [&] { http.PumpWaiting(10); www.Update(); }));
        EXPECT_EQ(*status, 10000);
        // The quote must still be escaped in the text received; unescaped, it would end the string
        // early and break the JSON.
        EXPECT_NE(received.find(R"("couponCode":"SPRING\"25")"), std::string::npos) << received;
    }

}
}
