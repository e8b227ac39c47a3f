#include "AccountApi.h"
#include "ServerTestSupport.h"
#include "Users.h"

namespace chainly::testing {
namespace {

class AccountApiTest : public ServerHarness {
protected:
    Json LoginAs(const std::string& type, const std::string& loginId, const std::string& deviceId)
    {
        return Call("/User/login/", { { "loginType", type }, { "loginId", loginId }, { "platform", "GOOGLE" }, { "deviceId", deviceId },
                                        { "bundleId", "test" }, { "appVersion", "1.0.0" }, { "FCMToken", "" }, { "countryCode", "KR" } });
    }
    std::string IdOf(const Json& answer) { return answer["userData"]["userId"].get<std::string>(); }
};

TEST_P(AccountApiTest, GuestIsFoundAgainByItsDeviceId)
{
    Json first = LoginAs("GUEST", "deviceaaa", "deviceaaa");
    ASSERT_EQ(StatusOf(first), 10000);
    const Json& d = first["userData"];
    for (const char* text : { "userId", "userName", "supportId", "uniqueId", "isUpdate", "isUpdateForce", "updateId", "bestScoreRecord" })
        EXPECT_TRUE(d[text].is_string()) << text;
    EXPECT_TRUE(first["mailCount"].is_number());
    EXPECT_TRUE(first["result"]["status"].is_number());
    EXPECT_TRUE(d["seasonData"].is_array());
    EXPECT_EQ(d["config"]["MAILBOX_ENABLED"], "1");

    Json again = LoginAs("GUEST", "deviceaaa", "deviceaaa");
    EXPECT_EQ(IdOf(again), IdOf(first));
    EXPECT_EQ(again["userData"]["uniqueId"], d["uniqueId"]);
    EXPECT_EQ(again["userData"]["supportId"], d["supportId"]);
    EXPECT_NE(IdOf(LoginAs("GUEST", "devicebbb", "devicebbb")), IdOf(first));
}

TEST_P(AccountApiTest, GuestLoginForAnotherDeviceIsRefused)
{
    Login("victimdevice");
    const std::string before = DbSnapshot();
    EXPECT_EQ(StatusOf(LoginAs("GUEST", "victimdevice", "attackerdevice")), 10013);
    EXPECT_EQ(DbSnapshot(), before);
}

TEST_P(AccountApiTest, LinkedIdentityFollowsThePlayerToAnotherDevice)
{
    const std::string guest = Login("phoneone");
    // Linking on the first phone attaches the identity to the account in use there.
    EXPECT_EQ(IdOf(LoginAs("GOOGLE", "g-123", "phoneone")), guest);
    // A second phone has its own guest account, then signs in with the identity.
    const std::string other = Login("phonetwo");
    EXPECT_NE(other, guest);
    m_clock.Advance(60);
    EXPECT_EQ(IdOf(LoginAs("GOOGLE", "g-123", "phonetwo")), guest);
    // Unlinking on the first phone, then the game's guest sign-in: back on the same account.
    EXPECT_EQ(CallStatus("/User/setLogout/", { { "userId", guest }, { "type", "GOOGLE" } }), 10000);
    EXPECT_EQ(Login("phoneone"), guest);
    // The second phone still signs in with the old identity: it links again to the account that
    // phone used last, not to the phone's own guest account.
    m_clock.Advance(60);
    EXPECT_EQ(IdOf(LoginAs("GOOGLE", "g-123", "phonetwo")), guest);
}

TEST_P(AccountApiTest, UnlinkRules)
{
    const std::string id = Login("deviceccc");
    EXPECT_EQ(CallStatus("/User/setLogout/", { { "userId", id }, { "type", "FACEBOOK" } }), 10006) << "not linked";
    EXPECT_EQ(CallStatus("/User/setLogout/", { { "userId", id }, { "type", "GUEST" } }), 10013);
    EXPECT_EQ(CallStatus("/User/setLogout/", { { "userId", id }, { "type", "google" } }), 10013);
    // An account made by an identity alone keeps it: unlinking it would orphan the account.
    Json appleOnly = LoginAs("APPLE", "apple-1", "devicedd");
    EXPECT_EQ(CallStatus("/User/setLogout/", { { "userId", IdOf(appleOnly) }, { "type", "APPLE" } }), 10006);
}

TEST_P(AccountApiTest, DeleteNeedsADeviceTheAccountUsed)
{
    const std::string id = Login("ownerdevice");
    const std::string before = DbSnapshot();
    EXPECT_EQ(CallStatus("/User/deleteUser/", { { "userId", id }, { "deviceId", "strangerdevice" }, { "countryCode", "KR" } }), 10013);
    EXPECT_EQ(DbSnapshot(), before);
    EXPECT_EQ(CallStatus("/User/deleteUser/", { { "userId", id }, { "deviceId", "ownerdevice" }, { "countryCode", "KR" } }), 10000);
    EXPECT_EQ(CallStatus("/User/getMyInfo/", { { "userId", id }, { "score", "0" }, { "countryCode", "KR" } }), 10013);
    EXPECT_NE(Login("ownerdevice"), id) << "the next sign-in makes a new account";
}

TEST_P(AccountApiTest, NicknameRules)
{
    const std::string me = Login("nickdevice");
    const std::string other = Login("otherdevice");
    ASSERT_EQ(CallStatus("/User/setNickName/", { { "userId", other }, { "userName", "Taken" } }), 10000);
    struct Case {
        std::string name;
        int status;
    };
    const Case cases[] = {
        { "Neo", 10000 },
        { "  Neo  ", 10000 },                                // trimmed
        { "A", 10004 },                                      // too short
        { "abcdefghijklm", 10004 },                          // 13 characters
        { "\xea\xb0\x80\xea\xb0\x80", 10000 },               // two Korean syllables: 2 characters, 6 bytes
        { "\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80"
          "\xea\xb0\x80\xea\xb0\x80",
            10000 },                                         // 12 syllables
        { "     ", 10004 },
        { "TAKEN", 10005 },                                  // case does not make a name new
        { "guest", 10005 },                                  // the default name is reserved
        { "Robert'); DROP TABLE users;--", 10014 },
        { "a<b>", 10014 },
        { "tab\there", 10014 },
        { "semi-co_ok.", 10000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", me }, { "userName", c.name } }), c.status) << c.name;
    EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", me }, { "userName", 5 } }), 10013);
    auto lease = Db();
    EXPECT_EQ(Users::Find(*lease, std::stoll(me))->userName, "semi-co_ok.");
    EXPECT_EQ(Users::Find(*lease, std::stoll(other))->userName, "Taken");
}

TEST_P(AccountApiTest, AvatarIndexIsANumberInsideTheAvatarList)
{
    const std::string id = Login("avatardevice");
    EXPECT_EQ(CallStatus("/User/setAvatarIndex/", { { "userId", id }, { "userAvatarIndex", 5 } }), 10000);
    EXPECT_EQ(CallStatus("/User/setAvatarIndex/", { { "userId", id }, { "userAvatarIndex", "5" } }), 10013);
    EXPECT_EQ(CallStatus("/User/setAvatarIndex/", { { "userId", id }, { "userAvatarIndex", -1 } }), 10013);
    EXPECT_EQ(CallStatus("/User/setAvatarIndex/", { { "userId", id }, { "userAvatarIndex", 32 } }), 10013);
    auto lease = Db();
    EXPECT_EQ(Users::Find(*lease, std::stoll(id))->avatarIndex, 5);
}

TEST_P(AccountApiTest, BannedPlayersAreRefusedEverywhere)
{
    const std::string id = Login("banneddevice");
    {
        auto lease = Db();
        ASSERT_TRUE(Users::SetBanned(*lease, std::stoll(id), true));
    }
    EXPECT_EQ(StatusOf(LoginAs("GUEST", "banneddevice", "banneddevice")), 10012);
    EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", id }, { "userName", "Cheater" } }), 10012);
    EXPECT_EQ(CallStatus("/User/loadUserMailBox/", { { "userId", id } }), 10012);
}

TEST_P(AccountApiTest, UpdateNoticeFollowsTheOperatorsVersions)
{
    {
        auto lease = Db();
        ASSERT_TRUE(RemoteConfig::Set(*lease, "UPDATE_LATEST_VERSION", "1.2.0"));
        ASSERT_TRUE(RemoteConfig::Set(*lease, "UPDATE_MIN_VERSION", "1.0.5"));
        ASSERT_TRUE(RemoteConfig::Set(*lease, "UPDATE_ID", "3"));
    }
    struct Case {
        const char* version;
        const char* update;
        const char* force;
    };
    const Case cases[] = { { "1.0.0", "YES", "YES" }, { "1.1.9", "YES", "NO" }, { "1.2.0", "NO", "NO" }, { "1.10", "NO", "NO" } };
    for (const auto& c : cases) {
        Json a = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "upd" }, { "deviceId", "upd" }, { "appVersion", c.version } });
        EXPECT_EQ(a["userData"]["isUpdate"], c.update) << c.version;
        EXPECT_EQ(a["userData"]["isUpdateForce"], c.force) << c.version;
        EXPECT_EQ(a["userData"]["updateId"], "3");
    }
}

TEST_P(AccountApiTest, MaintenanceAnswersEveryCall)
{
    const std::string id = Login("maintdevice");
    {
        auto lease = Db();
        ASSERT_TRUE(RemoteConfig::Set(*lease, "MAINTENANCE", "1"));
    }
    EXPECT_EQ(CallStatus("/User/login/", { { "loginType", "GUEST" }, { "loginId", "maintdevice" }, { "deviceId", "maintdevice" } }), 10002);
    EXPECT_EQ(CallStatus("/User/getLeaderboard/", { { "userId", id }, { "score", "0" }, { "countryCode", "KR" } }), 10002);
}

CHAINLY_SERVER_BACKENDS(AccountApiTest);

}
}
