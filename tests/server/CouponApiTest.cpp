/*
 * Drives coupon redemption and reviews through the server's request paths, with coupons put
 * straight into the database. A redemption is tied to both the account and the device, and a
 * coupon may also have a start, an end and a number of uses. Each kind of refusal has its own
 * status and must leave the database as it was. The last test lets several players race for the
 * final uses.
 */
#include "CouponApi.h"
#include "ServerTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace chainly::testing {
namespace {

class CouponApiTest : public ServerHarness {
protected:
    // Without days the coupon has no end, and without uses no limit. The lifetime runs from the
    // start, not from now, so a coupon that starts later still gets its full number of days.
    void AddCoupon(const std::string& code, std::int64_t coins, std::optional<std::int64_t> days = {}, std::optional<std::int64_t> uses = {},
        std::int64_t startsIn = 0)
    {
        CouponApi::NewCoupon c;
        c.code = code;
        c.coins = coins;
        c.startsAt = m_clock.UnixSeconds() + startsIn;
        if (days)
            c.expiresAt = c.startsAt + *days * 86400;
        c.maxUses = uses;
        auto lease = Db();
        ASSERT_TRUE(CouponApi::Add(*lease, c, m_clock.UnixSeconds()));
    }
    // The code is taken as Json rather than text so that a test can also send a number.
    Json Send(const std::string& id, const std::string& device, const Json& code)
    {
        return Call("/Coupon/sendCouponCode/", { { "userId", id }, { "deviceId", device }, { "couponCode", code } });
    }
};

TEST_P(CouponApiTest, RedeemGivesCoinsAndId)
{
    AddCoupon("WELCOME", 500);
    const std::string id = Login("coupondevice");
    // The stored code is found despite the spaces around it and the lower case.
    Json answer = Send(id, "coupondevice", " welcome ");
    ASSERT_EQ(StatusOf(answer), 10000);
    EXPECT_EQ(answer["data"]["Coin"], "500");
    EXPECT_TRUE(answer["data"]["couponId"].is_string());
    EXPECT_EQ(CallStatus("/User/setCouponCoinLog/",
                  { { "userId", id }, { "couponId", answer["data"]["couponId"] }, { "before", 10 }, { "after", 510 } }),
        10000);
}

TEST_P(CouponApiTest, RefusalsEachHaveTheirCode)
{
    AddCoupon("ONCE", 100, std::nullopt, 1);
    // SHORT ends after 86400 seconds and LATER starts after 3600, so the two-day advance below
    // expires the one and opens the other.
    AddCoupon("SHORT", 100, 1);
    AddCoupon("LATER", 100, std::nullopt, std::nullopt, 3600);
    AddCoupon("OPEN", 100);
    const std::string a = Login("dev-a");
    const std::string b = Login("dev-b");
    ASSERT_EQ(StatusOf(Send(a, "dev-a", "ONCE")), 10000);
    ASSERT_EQ(StatusOf(Send(a, "dev-a", "OPEN")), 10000);
    m_clock.Advance(2 * 86400);

    struct Case {
        const char* what;
        std::string user;
        const char* device;
        Json code;
        int status;
    };
    // Player b has redeemed nothing, so the refusal on dev-a can only come from the device, and
    // the one for ONCE only from the use that a took. A code that is text but cannot match answers
    // 10008, while one of the wrong type answers 10013.
    const Case cases[] = {
        { "same account twice", a, "dev-a", "OPEN", 10010 },
        { "another account on the same device", b, "dev-a", "OPEN", 10010 },
        { "all uses taken", b, "dev-b", "ONCE", 10007 },
        { "expired", b, "dev-b", "SHORT", 10009 },
        { "unknown", b, "dev-b", "NOPE", 10008 },
        { "SQL in the code", b, "dev-b", "x' OR '1'='1", 10008 },
        { "quote in the code", b, "dev-b", "OPEN\"", 10008 },
        { "too long", b, "dev-b", std::string(40, 'A'), 10008 },
        { "empty", b, "dev-b", "", 10008 },
        { "code as a number", b, "dev-b", 12, 10013 },
    };
    // Taken after the two good redemptions and the advance, so that only the refused requests lie
    // between the two snapshots.
    const std::string before = DbSnapshot();
    for (const auto& c : cases)
        EXPECT_EQ(StatusOf(Send(c.user, c.device, c.code)), c.status) << c.what;
    EXPECT_EQ(DbSnapshot(), before) << "a refused coupon changes nothing";
    // Comes after the comparison because this redemption does write.
    EXPECT_EQ(StatusOf(Send(b, "dev-b", "later")), 10000) << "its start has come";
}

TEST_P(CouponApiTest, DeletingTheAccountDoesNotRedeemAgain)
{
    AddCoupon("GIFT", 100);
    const std::string id = Login("loopdevice");
    ASSERT_EQ(StatusOf(Send(id, "loopdevice", "GIFT")), 10000);
    ASSERT_EQ(CallStatus("/User/deleteUser/", { { "userId", id }, { "deviceId", "loopdevice" }, { "countryCode", "KR" } }), 10000);
    // The new login follows the deletion, so only a redemption remembered by device can still
    // refuse it.
    const std::string fresh = Login("loopdevice");
    EXPECT_EQ(StatusOf(Send(fresh, "loopdevice", "GIFT")), 10010);
}

TEST_P(CouponApiTest, ReviewsAreKeptAlsoWithoutAnAccount)
{
    // A userId of -1 stands for a player without an account; any other id must exist, as the last
    // request shows.
    const Json review = { { "userId", "-1" }, { "userName", "GUEST" }, { "star", 2 }, { "review", "c2VjcmV0" }, { "appVersion", "1.0" },
        { "countryCode", "KR" } };
    EXPECT_EQ(CallStatus("/User/sendReview/", review), 10000);
    Json bad = review;
    bad["star"] = 9;
    EXPECT_EQ(CallStatus("/User/sendReview/", bad), 10013);
    bad = review;
    bad["userId"] = "12345678";
    EXPECT_EQ(CallStatus("/User/sendReview/", bad), 10013) << "an unknown account";
    auto lease = Db();
    // Both refused reviews must have left no row, so only the first is counted.
    EXPECT_EQ(lease->Run("SELECT COUNT(*) FROM reviews").rows[0].Int(0), 1);
}

TEST_P(CouponApiTest, RacingPlayersCannotPassTheUseLimit)
{
    AddCoupon("FIRST", 100, std::nullopt, 2);
    std::vector<std::string> ids;
    // Eight accounts on eight devices, so no request is refused as a repeat and the use limit
    // alone decides. They log in before the race starts.
    for (int i = 0; i < 8; ++i)
        ids.push_back(Login("rush" + std::to_string(i)));
    std::atomic<int> redeemed { 0 };
    std::atomic<int> usedUp { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            const Json params = { { "userId", ids[static_cast<std::size_t>(i)] }, { "deviceId", "rush" + std::to_string(i) }, { "couponCode", "FIRST" },
                { "sessionToken", m_tokens.at(ids[static_cast<std::size_t>(i)]) } };
            const std::string b64 = Base64::Encode(CompactJson::Print(params));
            // Each thread encodes its own request, with the session token from login, and hands it
            // straight to the router.
            const int status = StatusOf(Parse(m_router->Handle("/Coupon/sendCouponCode/", &b64).body));
            if (status == 10000)
                ++redeemed;
            else if (status == 10007)
                ++usedUp;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(redeemed.load(), 2);
    // 2 + 6 accounts for all eight requests, so none ended with some other status.
    EXPECT_EQ(usedUp.load(), 6);
}

CHAINLY_SERVER_BACKENDS(CouponApiTest);

}
}
