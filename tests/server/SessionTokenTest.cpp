// Session tokens: the signed proof that a call naming a player comes from that player's sign-in.
#include "ServerTestSupport.h"
#include "SessionTokens.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <map>
#include <set>

namespace chainly::testing {
namespace {

// Checks who may act for a player, first on the token object alone and then through the server's
// routes. The plain test issues a token at a fixed time and verifies altered copies of it against
// a chosen player and clock. The harness tests sign players in, call routes with a wrong token or
// none, and compare status codes and database contents. A harness test has to sign a player in
// before it looks up that player's token, because the lookup is by the user id that the sign-in
// returns.
constexpr std::int64_t kNow = 1767225600;

TEST(SessionTokensTest, OnlyAnUntouchedUnexpiredTokenOfThatPlayerPasses)
{
    const std::string secret = "the secret of this test, 32 bytes+";
    const SessionTokens tokens(secret);
    const std::string good = tokens.Issue(4242, kNow);
    // Splits the good token at its dots, swaps one part and joins the parts again, leaving the
    // signature as it was unless that is the part swapped. Counting from 0, part 1 is the player
    // id, part 3 the expiry and part 4 the mac, so replaced(1, "4243") claims another player under
    // the old mac.
    auto replaced = [&](std::size_t part, const std::string& with) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        // The loop stops at the last dot, so the text after it, the mac, has to be added
        // separately below.
        for (std::size_t dot; (dot = good.find('.', from)) != std::string::npos; from = dot + 1)
            parts.push_back(good.substr(from, dot - from));
        parts.push_back(good.substr(from));
        parts[part] = with;
        std::string out;
        for (const auto& p : parts)
            out += (out.empty() ? "" : ".") + p;
        return out;
    };
    using Check = SessionTokens::Check;
    struct Case {
        const char* what;
        std::string token;
        std::int64_t userId;
        std::int64_t now;
        Check expected;
    };
    // The lifetime is half open: a token issued at kNow passes at kNow + kLifetimeSeconds - 1 and
    // is expired one second later. A verifier 60 seconds behind the issuer still accepts it, but
    // one 3600 seconds behind answers Expired. OtherPlayer is kept for an intact token checked
    // against the wrong id; once any signed part or the mac has changed, the answer is Malformed,
    // even where the rewritten id matches the player asked for.
    const Case cases[] = {
        { "as issued", good, 4242, kNow, Check::Valid },
        { "on its last second", good, 4242, kNow + SessionTokens::kLifetimeSeconds - 1, Check::Valid },
        { "from a process whose clock runs a little behind", good, 4242, kNow - 60, Check::Valid },
        { "expired", good, 4242, kNow + SessionTokens::kLifetimeSeconds, Check::Expired },
        { "issued far in the future", tokens.Issue(4242, kNow + 3600), 4242, kNow, Check::Expired },
        { "another player's", good, 4243, kNow, Check::OtherPlayer },
        { "player id rewritten", replaced(1, "4243"), 4243, kNow, Check::Malformed },
        { "expiry pushed out", replaced(3, "9999999999"), 4242, kNow, Check::Malformed },
        { "mac changed", replaced(4, std::string(64, '0')), 4242, kNow, Check::Malformed },
        { "mac cut short", good.substr(0, good.size() - 2), 4242, kNow, Check::Malformed },
        { "signed with another secret", SessionTokens("another secret, also 32 bytes long").Issue(4242, kNow), 4242, kNow, Check::Malformed },
        { "empty", "", 4242, kNow, Check::Malformed },
        { "no dots", "abcdef", 4242, kNow, Check::Malformed },
        { "far too long", good + std::string(200, 'a'), 4242, kNow, Check::Malformed },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens.Verify(c.token, c.userId, c.now), c.expected) << c.what << ": " << c.token;

    // Plain HMAC-SHA256 of the signed part: tokens issued before an upgrade, or by another process
    // with the same secret, still pass.
    const std::size_t lastDot = good.rfind('.');
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Only the first lastDot bytes are hashed: the parts before the mac with the dots between
    // them, but not the dot in front of the mac.
    ASSERT_NE(HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(good.data()),
                  lastDot, digest, &length),
        nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, in lower case: a byte of 0xA7 becomes "a7". The comparison below is of
        // text, so upper case or swapped halves would fail it.
        hex.push_back("0123456789abcdef"[digest[i] >> 4]);
        hex.push_back("0123456789abcdef"[digest[i] & 15]);
    }
    EXPECT_EQ(good.substr(lastDot + 1), hex);
    // Two calls must differ, since a constant secret would let every process that draws one accept
    // the others' tokens.
    EXPECT_NE(SessionTokens::RandomSecret(), SessionTokens::RandomSecret());
    EXPECT_EQ(SessionTokens::RandomSecret().size(), SessionTokens::kMinSecretBytes);
}

class SessionTokenTest : public ServerHarness {
protected:
    // What a guarded path is sent: the victim's id and, where a handler needs them, fields that
    // would make the call go through with the right token.
    Json ParamsFor(const std::string& path, const std::string& userId) const
    {
        // A path with no entry here is sent the user id alone. A new guarded route that needs more
        // fields should get an entry, or its call could be refused for the missing fields even
        // with the right token.
        static const std::map<std::string, Json> extra = {
            { "/User/setNickName/", { { "userName", "Thief" } } },
            { "/User/setAvatarIndex/", { { "userAvatarIndex", 2 } } },
            { "/User/setLogout/", { { "type", "GOOGLE" } } },
            { "/User/deleteUser/", { { "deviceId", "victim" }, { "countryCode", "KR" } } },
            { "/User/setUserData/", { { "key", "IsFxOn" }, { "data", "0" } } },
            { "/User/setNumberCount/", { { "key", "NT3" }, { "data", "9" } } },
            { "/User/setUserCoinData/", { { "coinCount", 10 }, { "getCoin", 10 }, { "useCoin", 0 } } },
            { "/User/setUserDataEndBlock/", { { "bestScoreRecord", "99999" } } },
            { "/User/setUserDataEndBlockLateUpdate/", { { "bestScoreRecord", "99999" } } },
            { "/User/setUserDataAll/", { { "bestScoreRecord", "99999" } } },
            { "/User/setLeaderBoardSeason/", { { "seasonScore", "5000" } } },
            { "/User/setLeaderBoardSeasonLateUpdate/", { { "seasonScore", "5000" } } },
            { "/Coupon/sendCouponCode/", { { "deviceId", "victim" }, { "couponCode", "FREE" } } },
            { "/User/setCouponCoinLog/", { { "couponId", "1" }, { "before", 10 }, { "after", 210 } } },
            { "/User/sendReview/", { { "star", 1 }, { "review", "bad" } } },
            { "/User/getUserMailBox/", { { "mailId", 1 } } },
            { "/User/getCommonMailBox/", { { "mailId", 1 } } },
        };
        Json params = { { "userId", userId } };
        if (auto more = extra.find(path); more != extra.end()) {
            for (const auto& [key, value] : more->second.items())
                params[key] = value;
        }
        return params;
    }
};

// Walks the router's own table, so a newly added route is covered without being listed here. Every
// guarded route is called once with each wrong token, always naming the victim.
TEST_P(SessionTokenTest, EveryCallActingForAPlayerNeedsThatPlayersToken)
{
    const std::string victim = Login("victim");
    const std::string thief = Login("thief");
    const std::int64_t victimId = std::stoll(victim);
    const SessionTokens elsewhere("a secret this server never had....");
    struct Token {
        const char* what;
        Json value; // null: no field
    };
    // The garbage and the number test the field's form, the others a well-formed token that is
    // wrong in one respect. The expired one is issued a lifetime and one second ago, by the
    // server's own sessions object, so its age is the only thing wrong with it.
    const Token tokens[] = {
        { "no token", Json() },
        { "garbage", Json("not a token") },
        { "a number", Json(5) },
        { "forged with another secret", Json(elsewhere.Issue(victimId, m_clock.UnixSeconds())) },
        { "another player's", Json(m_tokens.at(thief)) },
        { "expired", Json(m_sessions.Issue(victimId, m_clock.UnixSeconds() - SessionTokens::kLifetimeSeconds - 1)) },
    };
    // Taken after both sign-ins, so that what they write does not count as a change.
    const std::string before = DbSnapshot();
    std::set<std::string> open;
    for (const auto& [path, route] : m_router->Routes()) {
        if (route.caller == Caller::Anyone || route.caller == Caller::Reader) {
            open.insert(path);
            continue;
        }
        for (const Token& token : tokens) {
            Json params = ParamsFor(path, victim);
            // A null value leaves the field out altogether instead of sending a JSON null.
            if (!token.value.is_null())
                params["sessionToken"] = token.value;
            EXPECT_EQ(StatusOf(CallWithoutToken(path, params)), ResultCode::RESULT_ERROR_SESSION) << path << ", " << token.what;
        }
    }
    EXPECT_EQ(DbSnapshot(), before) << "a refused call changed something";
    // Only the sign-in and reads of what every player sees on the boards go without a token.
    const std::set<std::string> expectedOpen = { "/User/login/", "/User/getMyInfo/", "/User/getLeaderboardSeason/",
        "/User/getLeaderboardSeasonTop100/", "/User/getLeaderboard/", "/User/getLeaderboardTop100/", "/User/getLeaderboardLocal/",
        "/User/getLeaderboardLocalTop100/", "/User/getLeaderboardHallOfFame/", "/User/getLeaderboardBlock/",
        "/User/getLeaderboardBlockTop100/", "/User/getLeaderboardBlockLocal/", "/User/getLeaderboardBlockLocalTop100/" };
    // Equality works in both directions: a route opened by mistake fails here, and so does an open
    // route that has become guarded or was removed.
    EXPECT_EQ(open, expectedOpen);

    // The victim's own token does what the others could not.
    EXPECT_EQ(CallStatus("/User/setNickName/", ParamsFor("/User/setNickName/", victim)), 10000);
    // These calls use the same parameters as the refused ones. That they succeed and change the
    // database shows that the unchanged snapshot above came from the token check and not from
    // unusable parameters.
    EXPECT_EQ(CallStatus("/User/setUserDataEndBlock/", ParamsFor("/User/setUserDataEndBlock/", victim)), 10000);
    EXPECT_NE(DbSnapshot(), before);
}

TEST_P(SessionTokenTest, ABannedPlayersStatusIsNotToldWithoutTheToken)
{
    const std::string id = Login("banned");
    ASSERT_TRUE(Db()->Run("UPDATE users SET banned = 1 WHERE user_id = ?", { static_cast<std::int64_t>(std::stoll(id)) }).Ok());
    // The token has to be checked before the ban: the same banned id gets the session error
    // without a token and the ban error only with one.
    EXPECT_EQ(StatusOf(CallWithoutToken("/User/loadUserMailBox/", { { "userId", id } })), ResultCode::RESULT_ERROR_SESSION);
    EXPECT_EQ(CallStatus("/User/loadUserMailBox/", { { "userId", id } }), ResultCode::RESULT_ERROR_BANUSER);
}

TEST_P(SessionTokenTest, TheTokenlessSettingLetsOnlyCallsWithoutAnyTokenThrough)
{
    // The harness's router is replaced by one built with the tokenless setting on. A new router
    // starts without the game's routes, so they are added again before any call.
    m_router = std::make_unique<Router>(*m_db, m_sessions, true);
    Router::AddGameRoutes(*m_router);
    const std::string victim = Login("old-client");
    const std::string other = Login("other");
    const std::int64_t victimId = std::stoll(victim);
    struct Case {
        const char* what;
        Json token;
        int status;
    };
    const Case cases[] = {
        { "forged", Json(SessionTokens("a secret this server never had....").Issue(victimId, m_clock.UnixSeconds())), 10026 },
        { "another player's", Json(m_tokens.at(other)), 10026 },
        { "expired", Json(m_sessions.Issue(victimId, m_clock.UnixSeconds() - SessionTokens::kLifetimeSeconds - 1)), 10026 },
        { "empty", Json(""), 10026 },
        { "none, as an old client sends", Json(), 10000 },
    };
    for (const Case& c : cases) {
        // The name sent tells the calls apart: only the one without a token asks for "NameKept",
        // the others ask for "NameStolen".
        Json params = { { "userId", victim }, { "userName", std::string("Name") + (c.token.is_null() ? "Kept" : "Stolen") } };
        if (!c.token.is_null())
            params["sessionToken"] = c.token;
        EXPECT_EQ(StatusOf(CallWithoutToken("/User/setNickName/", params)), c.status) << c.what;
    }
    // Read from the table itself, so an answer of 10000 that stored nothing would be noticed.
    auto name = Db()->Run("SELECT user_name FROM users WHERE user_id = ?", { victimId });
    ASSERT_FALSE(name.Empty());
    EXPECT_EQ(name.rows[0].Text(0), "NameKept");
}

TEST_P(SessionTokenTest, AReviewWithoutAnAccountNeedsNoToken)
{
    // With "-1" for the user id there is no player to act for, so the call passes without a token,
    // while the same route naming a real player is refused in the test of all routes.
    EXPECT_EQ(StatusOf(CallWithoutToken("/User/sendReview/", { { "userId", "-1" }, { "star", 5 }, { "review", "fine" } })), 10000);
}

CHAINLY_SERVER_BACKENDS(SessionTokenTest);

}
}
