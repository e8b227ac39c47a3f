/*
 * Tests the mailbox over the server's request paths, with mail placed directly in the database.
 * Common mail is open to every player and claimed once by each, while personal mail belongs to one
 * player; the two have separate claim paths. The tests follow mail from listing through claiming
 * to expiry, and end with several threads claiming the same mail at once.
 */
#include "MailApi.h"
#include "ServerTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace chainly::testing {
namespace {

class MailApiTest : public ServerHarness {
protected:
    // Returns the new mail's id, or -1 if it could not be stored. Without a lifetime the mail does
    // not expire.
    std::int64_t AddCommon(const std::string& title, double coins, std::optional<std::int64_t> lifetime)
    {
        MailApi::NewMail m;
        m.title = title;
        m.rewardCount = coins;
        m.startsAt = m_clock.UnixSeconds();
        if (lifetime)
            m.expiresAt = m.startsAt + *lifetime;
        auto lease = Db();
        return MailApi::AddCommon(*lease, m).value_or(-1);
    }
    // As AddCommon, but for one player, whose id is text in requests and a number in the database.
    std::int64_t AddPersonal(const std::string& id, double coins, std::optional<std::int64_t> lifetime)
    {
        MailApi::NewMail m;
        m.title = "for you";
        m.rewardCount = coins;
        m.startsAt = m_clock.UnixSeconds();
        if (lifetime)
            m.expiresAt = m.startsAt + *lifetime;
        auto lease = Db();
        return MailApi::AddPersonal(*lease, std::stoll(id), m).value_or(-1);
    }
    Json Load(const std::string& id) { return Call("/User/loadUserMailBox/", { { "userId", id } }); }
};

TEST_P(MailApiTest, ListShowsBothKindsWithTheirLifetimes)
{
    const std::string id = Login("maildevice");
    // The title begins with a three-byte UTF-8 character, which must come back unchanged in the
    // list.
    AddCommon("\xea\xb0\x80 gift", 100, std::nullopt);
    AddPersonal(id, 30, 3600);
    Json answer = Load(id);
    ASSERT_EQ(StatusOf(answer), 10000);
    const Json& list = answer["listMailBox"];
    ASSERT_EQ(list.size(), 2u);
    // Personal mail is listed first although the common mail was added before it.
    EXPECT_EQ(list[0]["type"], "user");
    EXPECT_EQ(list[0]["unlimited"], "0");
    // The time field holds the seconds left; the clock has not moved, so it is still the full
    // 3600.
    EXPECT_EQ(list[0]["time"], "3600");
    EXPECT_EQ(list[0]["rewardCount"], "30");
    EXPECT_EQ(list[1]["type"], "common");
    EXPECT_EQ(list[1]["unlimited"], "1");
    EXPECT_EQ(list[1]["itemType"], "Coin");
    EXPECT_EQ(list[1]["title"], "\xea\xb0\x80 gift");
    for (const auto& mail : list) {
        // Numbers too are sent as text in the list, whereas the login's mailCount below is a real
        // number.
        for (const char* field : { "mailId", "type", "itemType", "rewardCount", "title", "unlimited", "time" })
            EXPECT_TRUE(mail[field].is_string()) << field;
    }
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "maildevice" }, { "deviceId", "maildevice" } });
    EXPECT_EQ(login["mailCount"], 2);
}

TEST_P(MailApiTest, EachMailIsClaimedOnceOnly)
{
    const std::string a = Login("claimer-a");
    const std::string b = Login("claimer-b");
    const std::int64_t common = AddCommon("for all", 50, std::nullopt);
    const std::int64_t mine = AddPersonal(a, 20, std::nullopt);

    Json first = Call("/User/getCommonMailBox/", { { "userId", a }, { "mailId", common } });
    ASSERT_EQ(StatusOf(first), 10000);
    EXPECT_EQ(first["commonMail"]["rewardCount"], "50");
    EXPECT_EQ(first["commonMail"]["mailId"], std::to_string(common));
    // A second claim answers 10006, the same status as for another player's mail or an expired
    // one.
    EXPECT_EQ(CallStatus("/User/getCommonMailBox/", { { "userId", a }, { "mailId", common } }), 10006);
    EXPECT_EQ(CallStatus("/User/getCommonMailBox/", { { "userId", b }, { "mailId", common } }), 10000) << "common mail is per player";

    // Tried before the owner's claim, which must still succeed afterwards: a refused claim does
    // not use the mail up.
    EXPECT_EQ(CallStatus("/User/getUserMailBox/", { { "userId", b }, { "mailId", mine } }), 10006) << "another player's mail";
    Json claimed = Call("/User/getUserMailBox/", { { "userId", a }, { "mailId", mine } });
    ASSERT_EQ(StatusOf(claimed), 10000);
    EXPECT_EQ(claimed["userMail"]["rewardCount"], "20");
    EXPECT_EQ(CallStatus("/User/getUserMailBox/", { { "userId", a }, { "mailId", mine } }), 10006);
    EXPECT_EQ(Load(a)["listMailBox"].size(), 0u);
    // The id is sent as text here and as a number above; the type is refused with 10013 before it
    // matters whether such a mail exists.
    EXPECT_EQ(CallStatus("/User/getUserMailBox/", { { "userId", a }, { "mailId", "1" } }), 10013);
}

TEST_P(MailApiTest, ExpiredMailIsNeitherListedNorClaimable)
{
    const std::string id = Login("expiredevice");
    const std::int64_t common = AddCommon("soon gone", 10, 60);
    const std::int64_t mine = AddPersonal(id, 10, 60);
    m_clock.Advance(30);
    EXPECT_EQ(Load(id)["listMailBox"][0]["time"], "30");
    // 30 + 30 reaches the lifetime of 60 exactly, and at that second the mail is already gone from
    // the list and from both claim paths.
    m_clock.Advance(30);
    EXPECT_EQ(Load(id)["listMailBox"].size(), 0u);
    EXPECT_EQ(CallStatus("/User/getCommonMailBox/", { { "userId", id }, { "mailId", common } }), 10006);
    EXPECT_EQ(CallStatus("/User/getUserMailBox/", { { "userId", id }, { "mailId", mine } }), 10006);
}

TEST_P(MailApiTest, RacingClaimsOfOneMailPayOnce)
{
    const std::string id = Login("racer");
    const std::int64_t common = AddCommon("race", 10, std::nullopt);
    const std::int64_t mine = AddPersonal(id, 10, std::nullopt);
    // The same race is run for each kind of mail, as each has its own claim path.
    for (const auto& [path, mailId] : { std::pair<std::string, std::int64_t> { "/User/getCommonMailBox/", common }, { "/User/getUserMailBox/", mine } }) {
        std::atomic<int> paid { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            // Structured bindings cannot be captured directly in C++17, so path and mailId are
            // copied into captures of their own.
            threads.emplace_back([&, path = path, mailId = mailId] {
                // Every thread sends the same request under the same session, as a client
                // repeating a claim would.
                const std::string b64 = Base64::Encode(CompactJson::Print(Json { { "userId", id }, { "mailId", mailId }, { "sessionToken", m_tokens.at(id) } }));
                if (StatusOf(Parse(m_router->Handle(path, &b64).body)) == 10000)
                    ++paid;
            });
        }
        // Joined within the loop, because the threads refer to this round's paid, which ends with
        // the round.
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(paid.load(), 1) << path;
    }
}

CHAINLY_SERVER_BACKENDS(MailApiTest);

}
}
