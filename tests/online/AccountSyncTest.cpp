// The sign-in and what its answer may change on the device; the profile's small calls.

#include "ads/ConfigManager.h"
#include "data/LmCipher.h"
#include "data/LumioSettings.h"
#include "envelope/Base64.h"
#include "online/AccountSync.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "record/RecordKeys.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace chainly {
namespace {

    using Json = nlohmann::json;

    // The board has 40 cells and the device's own is [6,6], so one comparison shows whose board
    // the record holds.
    const Json SERVER_BOARD = Json::array({ 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1,
        2, 3, 4, 5, 6, 1, 2, 3, 4 });

    // A whole user-data record as the server sends it: every value a string.
    Json ServerUserData(const std::string& userId, const std::string& uniqueId)
    {
        // The fresh values come first and the overrides after them. The base has to be complete,
        // because a record that lacks even one field, such as coinCount, is refused whole.
        Json u = Json::object();
        // This loop writes plain strings. Fields of kind TierCounts are skipped, since the counts
        // go out further down as a list of objects under userNumberCount.
        for (const RecordField* field : RecordKeys::userData) {
            if (field->kind != RecordKind::TierCounts)
                u[std::string(field->name)] = std::string(field->fresh);
        }
        u["userId"] = userId;
        u["uniqueId"] = uniqueId;
        u["userName"] = "Guest" + userId;
        u["supportId"] = "S-" + userId;
        // The values differ from what SetUp puts on the device (500 coins here, 77 there), so each
        // assertion tells which side won.
        u["coinCount"] = "500";
        u["totalDragCount"] = "40";
        // The decimal comma is deliberate: the score has to be read back as 1234.5.
        u["bestScoreRecord"] = "1234,5";
        u["puzzleData"] = SERVER_BOARD.dump();
        // The list names one tier only. After a restore tier 3 holds 4, and tier 5, which the
        // device had at 2, reads 0: the list replaces the device's counts and is not merged into
        // them.
        u["userNumberCount"] = Json::array({ { { "valueName", "NT3" }, { "valueCount", "4" } } });
        u["seasonData"] = Json::array({ { { "userId", "7" }, { "bestScore", "90" }, { "rank", "2" } } });
        // LIMIT_DRAG works together with a drag count. The 40 drags above are past 10, so taking
        // this record enables the coupon panel.
        u["config"] = { { "COUPONPANEL_ENABLED", "1" }, { "LIMIT_DRAG", "10" }, { "MAILBOX_ENABLED", "1" } };
        u["isUpdate"] = "NO";
        u["isUpdateForce"] = "NO";
        u["updateId"] = "0";
        return u;
    }

    // Wraps a record as a reply body. The status sits inside result, while userData and mailCount
    // stand beside it; 10000 is the status under which the record may be used.
    std::string Answer(const Json& userData, int status = 10000)
    {
        return Json { { "result", { { "status", status } } }, { "userData", userData }, { "mailCount", 3 } }.dump();
    }

    // Runs a real AccountSync over recorded HTTP and a settable network state. Signals are counted
    // in restores and noticeChecks, and finished sign-ins in returns, so a test can check what
    // changed as well as who was told. Members are destroyed in reverse order, so the connections
    // and seams go before the account, the config and the fakes they refer to.
    class AccountSyncTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            // The loaded record comes first, because the coins, counts and board set further down
            // have to lie on top of it.
            LoadReturningPlayer();
            clock.SetUnixSeconds(1767225600);
            // The sign-in hands over the server's config through this signal. Without the
            // connection, config would keep its own values and the MAILBOX_ENABLED checks would
            // fail.
            configAnswers = network.applyConfig.Connect([this](const Json& c) { config.Apply(c); });
            restored = account.recordRestored.Connect([this] { ++restores; });
            notices = account.checkUpdata.Connect([this](const Json&) { ++noticeChecks; });
            // The device's own progress.
            data.SetCoinCount(77);
            data.SetNumTypeCount(5, 2);
            data.SetPuzzleData(Json::array({ 6, 6 }));
            network.checkSetNumberCountTime = 0;
        }
        // Runs while the fixture's members still exist. Some tests leave a sign-in unanswered, and
        // its callback refers to this fixture, so waiting requests are dropped before the counters
        // and the account are gone.
        void TearDown() override { www.DropAll(); }

        // Gives the device an account and the progress id u-1. An answer that carries u-1 counts
        // as the same progress; one with another id, such as u-9, would bring the server's record
        // with it.
        void AsReturningPlayer()
        {
            LoginData().SetUserId("12");
            data.SetUniqueId("u-1");
            data.SetSupportId("S-12");
        }
        // Signs in as a guest; the answer, when given, comes back for the request.
        void SignIn(std::optional<std::pair<long, std::string>> answer)
        {
            // Clearing first makes index 0 the login request of this call. A request id needed
            // later has to be copied before the next SignIn.
            http.sent.clear();
            account.LoginUser(LoginType::Guest, "dev1", [this] { ++returns; });
            // Offline nothing is sent, and back() on an empty list would be undefined, so the
            // answer is then dropped. With nullopt the request stays open for AnswerLast, which
            // lets a test change the device in between.
            if (answer && !http.sent.empty()) {
                http.Answer(http.sent.back().id, answer->first, answer->second);
                http.Pump();
            }
        }
        // Answers the newest request, so at least one must have been sent. When a call sends
        // several, the earlier ones stay unanswered.
        void AnswerLast(long status, const std::string& body)
        {
            http.Answer(http.sent.back().id, status, body);
            http.Pump();
        }
        Json SentParams(std::size_t i) const
        {
            // The params field is JSON in Base64. Text that does not decode becomes JSON null, so
            // the caller's comparison fails instead of an empty optional being read.
            return Json::parse(Base64::Decode(http.sent.at(i).request.fields.empty() ? "" : http.sent.at(i).Field("params")).value_or("null"));
        }
        // Cuts off the server address by length and keeps the leading slash, as in "/User/login/".
        // This relies on each url starting with ServerUrl.
        std::string SentPath(std::size_t i) const { return http.sent.at(i).request.url.substr(network.ServerUrl.size()); }
        // The marker is these three values together: progress id "1", account "-1" and no support
        // id. It says that the progress belongs to no account yet, and a later sign-in that finds
        // it uploads the device's progress.
        bool HoldsMarker() const { return data.UniqueId() == "1" && LoginData().userId() == "-1" && data.SupportId().empty(); }

        // Declared before the account, which is constructed with a reference to it.
        ConfigManager config;
        AccountSync account { data, login, network, sync, config };
        DesktopReachability reachability;
        RecordingHttp http;
        RecordingDevice device;
        // A fixed seed makes the drawn values the same in each run.
        SeededRandom random { 5 };
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        ScopedSeam<Device> deviceSeam { device };
        ScopedSeam<Random> randomSeam { random };
        ScopedConnection configAnswers, restored, notices;
        int returns { 0 };
        int restores { 0 };
        int noticeChecks { 0 };
    };

    TEST_F(AccountSyncTest, FirstStartOnlineTakesTheServersProgress)
    {
        // Left unanswered, so the request can be examined before the reply changes the device.
        SignIn(std::nullopt);
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(SentPath(0), "/User/login/");
        // Compared as text and not as parsed JSON, so the order of the keys and the absence of
        // spaces are checked too.
        EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")),
            R"({"loginType":"GUEST","loginId":"dev1","platform":"GOOGLE","deviceId":")" + account.DeviceId()
                + R"(","bundleId":"com.chainly.game","appVersion":"0.1.0","FCMToken":"","countryCode":"US"})");
        AnswerLast(200, Answer(ServerUserData("12", "u-9")));

        EXPECT_EQ(returns, 1);
        EXPECT_EQ(LoginData().userId(), "12");
        EXPECT_EQ(data.UniqueId(), "u-9");
        EXPECT_EQ(data.SupportId(), "S-12");
        EXPECT_EQ(data.CoinCount(), 500);
        EXPECT_DOUBLE_EQ(data.BestScoreRecord(), 1234.5);
        EXPECT_EQ(data.PuzzleData(), SERVER_BOARD);
        EXPECT_EQ(data.GetNumTypeCount(3), 4);
        // The device had 2 of tier 5, which the server's list does not name.
        EXPECT_EQ(data.GetNumTypeCount(5), 0);
        ASSERT_EQ(data.listSeasonUserData.size(), 1u);
        EXPECT_EQ(data.listSeasonUserData[0].rank, 2);
        EXPECT_EQ(data.mailCount(), 3);
        EXPECT_TRUE(config.MAILBOX_ENABLED);
        // The restored drag count (40) is past the limit (10).
        EXPECT_TRUE(data.IsEnabledCouponPanel);
        EXPECT_EQ(restores, 1);
        EXPECT_EQ(noticeChecks, 1);
        // Taking the server's progress sends nothing back: the login is still the only request.
        EXPECT_EQ(http.sent.size(), 1u);
    }

    TEST_F(AccountSyncTest, OfflineProgressGoesUpAndTheUploadsAnswerComesBack)
    {
        // With the marker in place the login's answer must not overwrite the device. The 77 coins
        // go up instead, although the answer says 500.
        account.WriteNoAccount();
        data.SetDragCount(9);
        SignIn(std::pair<long, std::string> { 200, Answer(ServerUserData("12", "u-1")) });
        // The caller goes on without waiting for the upload.
        EXPECT_EQ(returns, 1);
        // Neither signal fires yet. Both wait for the answer to the upload, which settles whose
        // progress counts.
        EXPECT_EQ(restores, 0);
        EXPECT_EQ(noticeChecks, 0);
        ASSERT_EQ(http.sent.size(), 3u);
        EXPECT_EQ(SentPath(1), "/User/setNumberCount/");
        EXPECT_EQ(SentPath(2), "/User/setUserDataAll/");
        Json up = SentParams(2);
        // The upload already names the account from the login's answer, 12, while the coins, drags
        // and board are the device's own.
        EXPECT_EQ(up["userId"], "12");
        EXPECT_EQ(up["coinCount"], "77");
        EXPECT_EQ(up["dragCount"], "9");
        EXPECT_EQ(up["puzzleData"], "[6,6]");
        // The ids of the login's answer are in use while the upload is on its way, but its coins
        // are not.
        EXPECT_EQ(data.UniqueId(), "u-1");
        EXPECT_EQ(data.CoinCount(), 77);

        // The reply to the upload repeats the 77 coins under a new progress id. Seeing u-2
        // afterwards proves that this second record was taken, not just the first.
        Json echoed = ServerUserData("12", "u-2");
        echoed["coinCount"] = "77";
        AnswerLast(200, Answer(echoed));
        EXPECT_EQ(data.UniqueId(), "u-2");
        EXPECT_EQ(data.CoinCount(), 77);
        EXPECT_EQ(LoginData().userId(), "12");
        EXPECT_EQ(restores, 1);
        EXPECT_EQ(noticeChecks, 1);
        // Still 1: the upload's answer does not call the sign-in's caller a second time.
        EXPECT_EQ(returns, 1);
    }

    TEST_F(AccountSyncTest, AFailedOrLateUploadLeavesTheMarkerForTheNextStart)
    {
        struct Case {
            const char* name;
            // When true, the coins change between the upload and its answer.
            bool playOnFirst;
            long httpStatus;
            std::string body;
        };
        const Case cases[] = {
            { "server error", false, 500, "" },
            { "refused", false, 200, Answer(ServerUserData("12", "u-2"), 10013) },
            { "no user data", false, 200, R"({"result":{"status":10000}})" },
            { "the player moved meanwhile", true, 200, Answer(ServerUserData("12", "u-2")) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each round starts from the marker and 77 coins, so nothing left by the round before
            // can decide the result.
            account.WriteNoAccount();
            data.SetCoinCount(77);
            SignIn(std::pair<long, std::string> { 200, Answer(ServerUserData("12", "u-1")) });
            // AnswerLast answers the newest request, so the upload has to be the last one sent for
            // the case to test what it says.
            ASSERT_EQ(SentPath(http.sent.size() - 1), "/User/setUserDataAll/");
            // The uploaded record describes 77 coins. Taking its answer now would undo the 78th,
            // so a good reply is turned down just like a failed one.
            if (c.playOnFirst)
                data.SetCoinCount(78);
            AnswerLast(c.httpStatus, c.body);
            // The login had already written account 12 and u-1. They are taken back, otherwise the
            // next start would count this progress as stored on the server.
            EXPECT_TRUE(HoldsMarker());
            EXPECT_EQ(data.CoinCount(), c.playOnFirst ? 78 : 77);
            EXPECT_EQ(restores, 0);
        }
    }

    TEST_F(AccountSyncTest, TheSameProgressIdTakesOnlyTheRunsValues)
    {
        AsReturningPlayer();
        // One more than the limit of 10, so the panel opens on the device's own count.
        data.SetTotalDragCount(11);
        SignIn(std::pair<long, std::string> { 200, Answer(ServerUserData("12", "u-1")) });
        EXPECT_EQ(returns, 1);
        // Equal ids need no upload, so the login stays the only request.
        EXPECT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(data.CoinCount(), 77);
        EXPECT_EQ(data.PuzzleData(), Json::array({ 6, 6 }));
        EXPECT_EQ(data.GetNumTypeCount(5), 2);
        EXPECT_EQ(data.UniqueId(), "u-1");
        // Season, mail count, config and panel state are taken even though the saved progress
        // stays; the notice check runs as well.
        EXPECT_EQ(data.listSeasonUserData.size(), 1u);
        EXPECT_EQ(data.mailCount(), 3);
        EXPECT_TRUE(config.MAILBOX_ENABLED);
        EXPECT_TRUE(data.IsEnabledCouponPanel);
        // Nothing of the progress was replaced, so no restore is announced.
        EXPECT_EQ(restores, 0);
        EXPECT_EQ(noticeChecks, 1);
    }

    TEST_F(AccountSyncTest, CouponPanelNeedsMoreDragsThanTheLimit)
    {
        AsReturningPlayer();
        // Exactly the limit, and 10 is not more than 10. The server's record says 40, which would
        // open the panel, so this also shows that the device's own count is compared.
        data.SetTotalDragCount(10);
        SignIn(std::pair<long, std::string> { 200, Answer(ServerUserData("12", "u-1")) });
        EXPECT_FALSE(data.IsEnabledCouponPanel);
    }

    TEST_F(AccountSyncTest, NoUsableAnswerWritesTheMarkerAndKeepsTheProgress)
    {
        // Builds a good reply with one field changed. A null value removes the key, so this helper
        // cannot send a field that is itself null.
        auto with = [](const char* key, Json value) {
            Json u = ServerUserData("12", "u-9");
            if (value.is_null())
                u.erase(key);
            else
                u[key] = value;
            return Answer(u);
        };
        struct Case {
            const char* name;
            bool offline;
            long httpStatus;
            std::string body;
        };
        // The cases move inwards: no connection, a failed request, a body without a usable status
        // or record, then a record with one bad field. Kinds count as well as presence: coinCount
        // must be the text "500", and the number 500 is refused.
        const Case cases[] = {
            { "offline", true, 0, "" },
            { "server error", false, 500, "" },
            { "plain text", false, 200, "maintenance" },
            { "empty object", false, 200, "{}" },
            { "another status", false, 200, Answer(ServerUserData("12", "u-9"), 10002) },
            { "no user data", false, 200, R"({"result":{"status":10000},"mailCount":3})" },
            { "user data not an object", false, 200, R"({"result":{"status":10000},"userData":"x"})" },
            { "no progress id", false, 200, with("uniqueId", nullptr) },
            { "no account id", false, 200, with("userId", "-5") },
            { "a field left out", false, 200, with("coinCount", nullptr) },
            { "a field of another kind", false, 200, with("coinCount", 500) },
            { "counts not a list", false, 200, with("userNumberCount", "NT3") },
            // Found by fuzz_server_answer: a score text past the range of a double.
            { "a score past any double", false, 200, with("bestScoreRecord", "11e3082") },
            { "an infinite score", false, 200, with("currentScore", "-Infinity") },
            { "a score that is no number", false, 200, with("preCurrentScore", "NaN") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The round before ended with the marker. Putting the account back first means that
            // the marker found below was written by this round.
            AsReturningPlayer();
            returns = 0;
            reachability.SetOffline(c.offline);
            SignIn(std::pair<long, std::string> { c.httpStatus, c.body });
            EXPECT_EQ(http.sent.size(), c.offline ? 0u : 1u);
            // The caller is called back after a failure too, so a start-up that waits for the
            // sign-in can go on.
            EXPECT_EQ(returns, 1);
            EXPECT_TRUE(HoldsMarker());
            // In the later cases the rest of the record is good and offers 500 coins. Finding 77
            // proves that a record is checked whole before any of its progress is written.
            EXPECT_EQ(data.CoinCount(), 77);
            EXPECT_EQ(data.PuzzleData(), Json::array({ 6, 6 }));
            EXPECT_EQ(data.GetNumTypeCount(5), 2);
            EXPECT_EQ(restores, 0);
            EXPECT_EQ(noticeChecks, 0);
        }
    }

    TEST_F(AccountSyncTest, AnAnswerAfterThePlayerMovedOnChangesNoProgress)
    {
        SignIn(std::nullopt);
        // The request went out at 77 coins. The change to 80 makes its answer out of date,
        // although the answer itself is good.
        data.SetCoinCount(80);
        AnswerLast(200, Answer(ServerUserData("12", "u-9")));
        EXPECT_EQ(returns, 1);
        EXPECT_EQ(data.CoinCount(), 80);
        EXPECT_EQ(data.PuzzleData(), Json::array({ 6, 6 }));
        // The marker makes the newer progress go up at a later sign-in, so the player's 80 coins
        // are not lost to the server's 500.
        EXPECT_TRUE(HoldsMarker());
        EXPECT_EQ(restores, 0);

        // An older sign-in's answer arriving after a newer one's changes nothing at all.
        AsReturningPlayer();
        SignIn(std::nullopt);
        // Copied now, because the next SignIn clears the list of sent requests.
        const HttpRequestId first = http.sent.back().id;
        SignIn(std::pair<long, std::string> { 200, Answer(ServerUserData("12", "u-1")) });
        // The late reply names account 13 and u-7, so any part of it that got through would show
        // in the checks below.
        http.Answer(first, 200, Answer(ServerUserData("13", "u-7")));
        http.Pump();
        EXPECT_EQ(LoginData().userId(), "12");
        EXPECT_EQ(data.UniqueId(), "u-1");
        EXPECT_EQ(data.CoinCount(), 80);
    }

    TEST_F(AccountSyncTest, StartUpSignInPicksTheFirstLinkedIdentityElseTheDevice)
    {
        // The stored id is cleaned before use: dashes go and letters become lower case, so
        // "AB-CD-12" is sent as "abcd12".
        prefs.SetString(AccountSync::DEVICE_ID_KEY, "AB-CD-12");
        account.SignIn(nullptr);
        EXPECT_EQ(SentParams(0)["loginType"], "GUEST");
        EXPECT_EQ(SentParams(0)["loginId"], "abcd12");
        EXPECT_EQ(SentParams(0)["deviceId"], "abcd12");
        // Both identities are linked, Facebook first. Google is still chosen, so the order of
        // linking does not matter.
        LoginData().SetFacebookId("fb");
        LoginData().SetGoogleId("g");
        account.SignIn(nullptr);
        // Index 1, because account.SignIn is called directly here and nothing clears the earlier
        // request.
        EXPECT_EQ(SentParams(1)["loginType"], "GOOGLE");
        EXPECT_EQ(SentParams(1)["loginId"], "g");
        EXPECT_EQ(SentParams(1)["deviceId"], "abcd12");
    }

    TEST_F(AccountSyncTest, ADeviceIdIsMadeOnceAndKept)
    {
        const std::string id = account.DeviceId();
        EXPECT_EQ(id.size(), 32u);
        // npos means that no character falls outside lower-case hex.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(account.DeviceId(), id);
        // The id is in the preferences exactly as returned; that stored copy is what keeps it the
        // same on later calls.
        EXPECT_EQ(prefs.GetString(AccountSync::DEVICE_ID_KEY, ""), id);
    }

    TEST_F(AccountSyncTest, SmallCallsGuardSendAndReport)
    {
        struct Case {
            const char* name;
            std::function<void(AccountSync&, std::function<void(int)>)> call;
            const char* path;
            std::string params;
            int answered;   // the server's status
            // Differs from the server's status for a refused deletion: 10013 is reported as 10001,
            // while the nickname's 10005 and the logout's 10006 are passed on unchanged.
            int reported;   // what the caller gets
        };
        const Case cases[] = {
            { "nickname", [](AccountSync& a, auto r) { a.SetNickName("Kim \"K\"", r); }, "/User/setNickName/",
                R"({"userId":"12","userName":"Kim \"K\""})", 10005, 10005 },
            { "avatar", [](AccountSync& a, auto r) { a.SetAvatarIndex(3, r); }, "/User/setAvatarIndex/", R"({"userId":"12","userAvatarIndex":3})",
                10000, 10000 },
            { "logout", [](AccountSync& a, auto r) { a.SetLogout(LoginType::Facebook, r); }, "/User/setLogout/",
                R"({"userId":"12","type":"FACEBOOK"})", 10006, 10006 },
            { "delete refused", [](AccountSync& a, auto r) { a.DeleteAccount(r); }, "/User/deleteUser/",
                R"({"userId":"12","deviceId":"dev2","countryCode":"US"})", 10013, 10001 },
            { "delete", [](AccountSync& a, auto r) { a.DeleteAccount(r); }, "/User/deleteUser/",
                R"({"userId":"12","deviceId":"dev2","countryCode":"US"})", 10000, 10000 },
        };
        // Deleting sends the device id along, so it is fixed here to give a known params text.
        prefs.SetString(AccountSync::DEVICE_ID_KEY, "dev2");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<int> got;
            auto collect = [&](int s) { got.push_back(s); };
            // Without an account, then offline: 10001 at once, nothing sent.
            LoginData().SetUserId("-1");
            // Online, so the missing account is the only reason to refuse. The second call has an
            // account but no network, which tests each guard alone.
            reachability.SetOffline(false);
            http.sent.clear();
            c.call(account, collect);
            AsReturningPlayer();
            reachability.SetOffline(true);
            c.call(account, collect);
            EXPECT_TRUE(http.sent.empty());
            EXPECT_EQ(got, (std::vector<int> { 10001, 10001 }));

            reachability.SetOffline(false);
            got.clear();
            c.call(account, collect);
            ASSERT_EQ(http.sent.size(), 1u);
            EXPECT_EQ(SentPath(0), c.path);
            EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")), c.params);
            AnswerLast(200, Json { { "result", { { "status", c.answered } } } }.dump());
            // The same call again, now with a failed request: without a server status to pass on,
            // the caller gets 10001, as it does offline.
            c.call(account, collect);
            AnswerLast(500, "");
            EXPECT_EQ(got, (std::vector<int> { c.reported, 10001 }));
        }
    }

    TEST_F(AccountSyncTest, CouponLogAndReviewGoOutAsTheirFields)
    {
        LumioSettings cipher;
        cipher.rijndaelKey = "0123456789abcdef0123456789abcdef";
        cipher.rijndaelIV = "fedcba9876543210";
        // Quotes and a two-byte character show that the text is enciphered byte for byte as
        // written.
        const std::string review = "Too hard at 2048 \"honestly\" \xC3\xA9";
        // With key and IV fixed, enciphering gives the same result each time, so the expected
        // request can be worked out beforehand.
        const std::string enciphered = LmCipher::EncryptAES(review, cipher).value();
        struct Case {
            const char* name;
            std::function<void(AccountSync&)> call;
            bool offline;
            const char* userId;
            const char* path;    // null: nothing goes out
            std::string params;
        };
        const Case cases[] = {
            { "coin log", [](AccountSync& a) { a.SetCouponCoinLog("7", 20, 170); }, false, "12", "/User/setCouponCoinLog/",
                R"({"userId":"12","couponId":"7","before":20,"after":170})" },
            { "coin log offline", [](AccountSync& a) { a.SetCouponCoinLog("7", 20, 170); }, true, "12", nullptr, "" },
            { "coin log without an account", [](AccountSync& a) { a.SetCouponCoinLog("7", 20, 170); }, false, "-1", nullptr, "" },
            { "review", [&](AccountSync& a) { EXPECT_TRUE(a.SendReview(2, review)); }, false, "12", "/User/sendReview/",
                R"({"userId":"12","userName":"Kim","star":2,"review":")" + enciphered + R"(","appVersion":"0.1.0","countryCode":"US"})" },
            // The review needs no account: the server files it under no one.
            { "review without an account", [&](AccountSync& a) { EXPECT_TRUE(a.SendReview(1, review)); }, false, "-1", "/User/sendReview/",
                R"({"userId":"-1","userName":"Kim","star":1,"review":")" + enciphered + R"(","appVersion":"0.1.0","countryCode":"US"})" },
            { "review offline", [&](AccountSync& a) { a.SendReview(2, review); }, true, "12", nullptr, "" },
        };
        data.SetUserName("Kim");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            http.sent.clear();
            account.settings.cipher = &cipher;
            reachability.SetOffline(c.offline);
            LoginData().SetUserId(c.userId);
            c.call(account);
            if (!c.path) {
                EXPECT_TRUE(http.sent.empty());
                continue;
            }
            ASSERT_EQ(http.sent.size(), 1u);
            EXPECT_EQ(SentPath(0), c.path);
            EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")), c.params);
        }

        // Without a key that works the text would go out in clear: nothing goes out.
        reachability.SetOffline(false);
        LumioSettings noKey;
        // Both ways of having no key: no settings at all, and settings whose key was never filled
        // in. The device is online here, so only the key can stop the review.
        const LumioSettings* const keyless[] = { nullptr, &noKey };
        for (const LumioSettings* settings : keyless) {
            http.sent.clear();
            account.settings.cipher = settings;
            EXPECT_FALSE(account.SendReview(2, review));
            EXPECT_TRUE(http.sent.empty());
        }
    }

    TEST_F(AccountSyncTest, ARefusedSessionSignsInAgainOnceAndTakesOnlyTheToken)
    {
        AsReturningPlayer();
        // The token stands beside userData at the top level of the reply, not inside the record.
        auto withToken = [](Json userData, const std::string& token) {
            Json answer = Json::parse(Answer(userData));
            answer["sessionToken"] = token;
            return answer.dump();
        };
        SignIn(std::pair<long, std::string> { 200, withToken(ServerUserData("12", "u-1"), "tok-1") });
        ASSERT_EQ(LoginData().userId(), "12");
        const int restoresBefore = restores;

        std::vector<int> got;
        auto nickname = [&] {
            http.sent.clear();
            account.SetNickName("Neo", [&](int s) { got.push_back(s); });
        };
        // Counts logins by path, because the list also holds the call that was refused.
        auto loginsSent = [&] {
            return std::count_if(http.sent.begin(), http.sent.end(), [&](const auto& s) { return s.request.url.ends_with("/User/login/"); });
        };
        nickname();
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(Base64::Decode(http.sent[0].Field("params")), R"({"userId":"12","userName":"Neo","sessionToken":"tok-1"})");
        AnswerLast(200, R"({"result":{"status":10026}})");
        // Status 10026 starts a login by itself. The refused nickname is not sent again: its
        // caller gets 10026 and has to repeat the call.
        ASSERT_EQ(http.sent.size(), 2u);
        EXPECT_EQ(SentPath(1), "/User/login/");
        // Kept so that the renewal can be answered after the list is cleared and another request
        // has gone out.
        const auto renewal = http.sent[1].id;

        // A second refusal while the renewal is on its way starts no other.
        http.sent.clear();
        account.SetNickName("Neo", [&](int s) { got.push_back(s); });
        AnswerLast(200, R"({"result":{"status":10026}})");
        EXPECT_EQ(loginsSent(), 0);
        EXPECT_EQ(got, (std::vector<int> { 10026, 10026 }));

        // The renewal's answer brings other progress: only its token is taken.
        Json other = ServerUserData("12", "u-other");
        http.Answer(renewal, 200, withToken(other, "tok-2"));
        http.Pump();
        EXPECT_EQ(data.UniqueId(), "u-1");
        EXPECT_EQ(data.CoinCount(), 77);
        EXPECT_EQ(restores, restoresBefore);

        got.clear();
        nickname();
        EXPECT_EQ(Base64::Decode(http.sent.back().Field("params")), R"({"userId":"12","userName":"Neo","sessionToken":"tok-2"})");
        AnswerLast(200, R"({"result":{"status":10000}})");
        EXPECT_EQ(got, (std::vector<int> { 10000 }));

        // Refusals within the back-off after the last renewal ask for none; after it, one more.
        nickname();
        AnswerLast(200, R"({"result":{"status":10026}})");
        EXPECT_EQ(loginsSent(), 0);
        // Advances by exactly the back-off, so the limit itself already allows a new renewal.
        clock.Advance(static_cast<double>(AccountSync::SESSION_RENEW_BACKOFF));
        nickname();
        AnswerLast(200, R"({"result":{"status":10026}})");
        ASSERT_EQ(loginsSent(), 1);

        // A renewal that lands on another account leaves the token as it was.
        AnswerLast(200, withToken(ServerUserData("99", "u-99"), "tok-99"));
        EXPECT_EQ(LoginData().userId(), "12");
        nickname();
        EXPECT_EQ(Base64::Decode(http.sent.back().Field("params")), R"({"userId":"12","userName":"Neo","sessionToken":"tok-2"})");
    }

    TEST_F(AccountSyncTest, MyInfoIsTheAnswersObjectOnSuccessOnly)
    {
        AsReturningPlayer();
        // The best score goes along as text, "2048", although it is set as a number.
        data.SetBestScoreRecord(2048);
        std::vector<std::optional<Json>> got;
        auto collect = [&](std::optional<Json> info) { got.push_back(std::move(info)); };
        account.GetMyInfo(collect);
        EXPECT_EQ(Base64::Decode(http.sent.at(0).Field("params")), R"({"userId":"12","score":"2048","countryCode":"US"})");
        AnswerLast(200, R"({"result":{"status":10000},"getMyInfo":{"globalMyRank":"4","localMyRank":"1"}})");
        account.GetMyInfo(collect);
        // The reply does carry a getMyInfo object, but status 10002 makes the result empty all the
        // same.
        AnswerLast(200, R"({"result":{"status":10002},"getMyInfo":{"globalMyRank":"4"}})");
        reachability.SetOffline(true);
        account.GetMyInfo(collect);
        ASSERT_EQ(got.size(), 3u);
        ASSERT_TRUE(got[0]);
        EXPECT_EQ(ServerAnswer::Int(*got[0], "globalMyRank"), 4);
        EXPECT_FALSE(got[1]);
        EXPECT_FALSE(got[2]);
        // Two requests for three calls: the offline one reports an empty result without sending.
        EXPECT_EQ(http.sent.size(), 2u);
    }

}
}
