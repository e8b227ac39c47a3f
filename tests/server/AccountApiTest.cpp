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
        // Invisible, formatting and line-breaking characters, alone or in a name.
        { "\u200B\u200B", 10014 },     // zero-width spaces
        { "\u200Bab", 10014 },
        { "ab\u200D", 10014 },         // a joiner joining nothing
        { "a\u200Cb", 10014 },         // nor between Latin letters
        { "\uFEFFab", 10014 },         // byte order mark
        { "\u3164\u3164", 10014 },     // Hangul fillers
        { "ab\u115F", 10014 },
        { "ab\uFFA0", 10014 },
        { "ab\u00ADc", 10014 },        // soft hyphen
        { "a\u202Eb", 10014 },         // bidirectional override
        { "a\u2066b\u2069", 10014 },   // isolates
        { "a\u200Fb", 10014 },         // right-to-left mark
        { "ab\u0085", 10014 },         // next line
        { "a\u2028b", 10014 },         // line separator
        { "a\u2029b", 10014 },         // paragraph separator
        { "ab\uFDD0", 10014 },         // noncharacters
        { "ab\U0010FFFF", 10014 },
        { "a\u00A0b", 10014 },         // spaces other than the plain one, inside
        { "a\u3000b", 10014 },
        { "\u00A0\u3000\u2003", 10004 }, // only spaces: blank once trimmed
        // Look-alikes of a taken name or of the default name.
        { "Taken\u00A0", 10005 },
        { "\u3000Taken", 10005 },
        { "\u0422aken", 10005 },       // Cyrillic capital Te
        { "T\u0430ken", 10005 },       // Cyrillic small a
        { "\uFF34\uFF41\uFF4B\uFF45\uFF4E", 10005 }, // full-width
        { "\uFF27\uFF35\uFF25\uFF33\uFF34", 10005 },
        { "GU\u0415ST", 10005 },       // Cyrillic capital Ie
        { "gue\u0455t", 10005 },       // Cyrillic dze
        // Names players type, in their scripts.
        { "김민준", 10000 },
        { "さくら", 10000 },
        { "カタカナ", 10000 },
        { "山田太郎", 10000 },
        { "محمد", 10000 },
        { "می\u200Cرود", 10000 },      // Persian, with its non-joiner
        { "राहुल", 10000 },
        { "क्\u200Dष", 10000 },         // Devanagari half form
        { "José", 10000 },
        { "Jose\u0301e", 10000 },      // an accent as a combining mark
        { "Zoë Đặng", 10000 },
        { "Дмитрий", 10000 },
        { "Νίκος", 10000 },
        { "สมชาย", 10000 },
        { "\U0001F468\u200D\U0001F469\u200D\U0001F467 fam", 10000 }, // a family emoji
        { "\u2764\uFE0FNeo", 10000 },  // emoji presentation
        { "\U0001F44D\U0001F3FD ok", 10000 }, // skin tone
        { "1\uFE0F\u20E3 one", 10000 }, // keycap
        { "\u00A0\u3000Trim\u2003", 10000 },
        { "semi-co_ok.", 10000 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", me }, { "userName", c.name } }), c.status) << c.name;
        if (c.name == "\u00A0\u3000Trim\u2003") {
            EXPECT_EQ(Users::Find(*Db(), std::stoll(me))->userName, "Trim") << "spaces of every kind are trimmed";
        }
    }
    EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", me }, { "userName", 5 } }), 10013);
    auto lease = Db();
    EXPECT_EQ(Users::Find(*lease, std::stoll(me))->userName, "semi-co_ok.");
    EXPECT_EQ(Users::Find(*lease, std::stoll(other))->userName, "Taken");
}

TEST_P(AccountApiTest, AnAccountIsNamedOnlyByItsOwnDecimalId)
{
    const std::string id = Login("iddevice");
    const std::string token = m_tokens.at(id);
    // Each spelling would read as the same number; each carries the account's own token.
    const std::string others[] = { "0" + id, "00" + id, "+" + id, "-" + id, " " + id, id + " ", id + ".0", id + "e0" };
    const std::string before = DbSnapshot();
    for (const auto& other : others) {
        const Json call = { { "userId", other }, { "key", "IsFxOn" }, { "data", "0" }, { "sessionToken", token } };
        EXPECT_EQ(StatusOf(CallWithoutToken("/User/setUserData/", call)), 10013) << '"' << other << '"';
    }
    EXPECT_EQ(DbSnapshot(), before);
    EXPECT_EQ(CallStatus("/User/setUserData/", { { "userId", id }, { "key", "IsFxOn" }, { "data", "0" } }), 10000);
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
