/*
 * Stores coupons, redeems them for players, and records coin logs and reviews. Add and
 * SendCouponCode both pass the code through Normalise, so a stored code and a typed one meet in
 * the same form. Redeeming looks up the coupon, checks its dates and earlier uses, takes one use
 * and records who took it, all inside one transaction that is committed only at the end. Register
 * ties the three handlers to their paths and to the kind of caller each needs.
 */
#include "CouponApi.h"

#include "AccountApi.h"
#include "DecimalText.h"
#include "Router.h"

namespace chainly {

// Trims spaces and tabs at both ends, then upper-cases in place: " ab-1 " becomes "AB-1". An empty
// result stands for refusal, so callers test for that alone.
std::string CouponApi::Normalise(const std::string& code)
{
    std::size_t begin = code.find_first_not_of(" \t");
    std::size_t end = code.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::string out = code.substr(begin, end - begin + 1);
    // Measured after trimming, so surrounding blanks don't count towards the 32.
    if (out.size() > 32)
        return {};
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        // Runs after the upper-casing, so lower-case letters pass; a blank inside the code or a
        // non-ASCII byte refuses it whole.
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!ok)
            return {};
    }
    return out;
}

std::optional<std::int64_t> CouponApi::Add(SqlConnection& db, const NewCoupon& coupon, std::int64_t now)
{
    const std::string code = Normalise(coupon.code);
    // Zero coins is accepted, a negative amount is not.
    if (code.empty() || coupon.coins < 0)
        return std::nullopt;
    auto r = db.Run("INSERT INTO coupons (code, coins, starts_at, expires_at, max_uses, created_at) VALUES (?, ?, ?, ?, ?, ?) RETURNING coupon_id",
        { code, coupon.coins, coupon.startsAt, coupon.expiresAt ? SqlValue(*coupon.expiresAt) : SqlNull(),
            coupon.maxUses ? SqlValue(*coupon.maxUses) : SqlNull(), now });
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

Reply CouponApi::SendCouponCode(ApiContext& c)
{
    auto deviceId = c.params.Text("deviceId", 128);
    auto raw = c.params.Text("couponCode", 256);
    if (!deviceId || !AccountApi::IsPlainId(*deviceId) || !raw)
        return Reply::WrongData();
    const std::string code = Normalise(*raw);
    // A text that could never be stored gets the same answer as an unknown code, before a
    // transaction is opened.
    if (code.empty())
        return Reply::Status(ResultCode::RESULT_ERROR_WARN_COUPON);

    SqlTransaction tx(c.db);
    if (!tx.Started())
        return Reply::Failure();
    auto coupon = c.db.Run("SELECT coupon_id, coins, starts_at, expires_at FROM coupons WHERE code = ?", { code });
    if (!coupon.Ok())
        return Reply::Failure();
    if (coupon.Empty())
        return Reply::Status(ResultCode::RESULT_ERROR_WARN_COUPON);
    const SqlRow& row = coupon.rows[0];
    const std::int64_t couponId = row.Int(0);
    // The start is inclusive and the end exclusive: with 100 and 200, a code works from 100 to
    // 199. A NULL end never expires.
    if (c.now < row.Int(2) || (!row.IsNull(3) && c.now >= row.Int(3)))
        return Reply::Status(ResultCode::RESULT_ERROR_EXPIRED_COUPON);
    // Either match refuses: the same account on another device, or another account on the same
    // device.
    auto used = c.db.Run("SELECT 1 FROM coupon_uses WHERE coupon_id = ? AND (user_id = ? OR device_id = ?)", { couponId, c.user->userId, *deviceId });
    if (!used.Ok())
        return Reply::Failure();
    if (!used.Empty())
        return Reply::Status(ResultCode::RESULT_ERROR_DUPLICATEUSE_COUPON);
    // Taking a use and checking the limit in one statement keeps the limit under concurrency.
    auto taken = c.db.Run("UPDATE coupons SET use_count = use_count + 1 WHERE coupon_id = ? AND (max_uses IS NULL OR use_count < max_uses)",
        { couponId });
    if (!taken.Ok())
        return Reply::Failure();
    // The coupon was found above, so no changed row means that its uses have run out.
    if (taken.changes == 0)
        return Reply::Status(ResultCode::RESULT_ERROR_USED_COUPON);
    auto use = c.db.Run("INSERT INTO coupon_uses (coupon_id, user_id, device_id, used_at) VALUES (?, ?, ?, ?)",
        { couponId, c.user->userId, *deviceId, c.now });
    // The table's own constraint has the last word if the earlier look missed a use. Returning
    // here skips the commit that the raised use_count depends on.
    if (use.status == SqlStatus::Constraint)
        return Reply::Status(ResultCode::RESULT_ERROR_DUPLICATEUSE_COUPON);
    if (!use.Ok() || !tx.Commit())
        return Reply::Failure();
    Reply reply;
    reply.topLevel["data"] = { { "Coin", DecimalText::Int(row.Int(1)) }, { "couponId", DecimalText::Int(couponId) } };
    return reply;
}

// Only adds a log row from the numbers sent; no coupon or balance is touched here.
Reply CouponApi::SetCouponCoinLog(ApiContext& c)
{
    auto couponId = c.params.Id("couponId", 0, INT64_MAX);
    auto before = c.params.Number("before", INT32_MIN, INT32_MAX);
    auto after = c.params.Number("after", INT32_MIN, INT32_MAX);
    if (!couponId || !before || !after)
        return Reply::WrongData();
    if (!c.db.Run("INSERT INTO coupon_coin_log (user_id, coupon_id, coins_before, coins_after, logged_at) VALUES (?, ?, ?, ?, ?)",
                 { c.user->userId, DecimalText::Int(*couponId), *before, *after, c.now })
             .Ok())
        return Reply::Failure();
    return Reply();
}

Reply CouponApi::SendReview(ApiContext& c)
{
    auto star = c.params.Number("star", 0, 5);
    auto review = c.params.Text("review", 16384);
    std::string userName, appVersion, country;
    // A missing field passes and leaves its string empty; a field that is present but not accepted
    // by Text fails the whole request.
    auto optional = [&](const char* name, std::size_t max, std::string& out) {
        if (!c.params.Has(name))
            return true;
        auto v = c.params.Text(name, max);
        if (v)
            out = *v;
        return v.has_value();
    };
    if (!star || !review || !optional("userName", 256, userName) || !optional("appVersion", 32, appVersion)
        || !optional("countryCode", 16, country))
        return Reply::WrongData();
    // The game sends the text encrypted with its own key; it is kept as received.
    if (!c.db.Run("INSERT INTO reviews (user_id, user_name, star, review, app_version, country_code, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 { c.user ? SqlValue(c.user->userId) : SqlNull(), userName, *star, *review, appVersion, country, c.now })
             .Ok())
        return Reply::Failure();
    return Reply();
}

void CouponApi::Register(Router& router)
{
    router.Add("/Coupon/sendCouponCode/", Caller::Player, SendCouponCode);
    router.Add("/User/setCouponCoinLog/", Caller::Player, SetCouponCoinLog);
    // The only route open to callers without an account, which is why SendReview tests c.user
    // before using it. The other two dereference it unchecked and need Caller::Player.
    router.Add("/User/sendReview/", Caller::PlayerOrNone, SendReview);
}

}
