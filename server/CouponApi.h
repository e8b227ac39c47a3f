#pragma once

#include "ApiContext.h"

#include <optional>
#include <string>

namespace chainly {

class Router;

// Coupon codes and the two logs the game sends (coupon coins, reviews). A code is redeemed at
// most once per account and once per device; it can have a start, an end and a total number of
// uses. Codes are compared upper-cased and without surrounding spaces.
class CouponApi {
public:
    static void Register(Router& router);

    struct NewCoupon {
        std::string code;
        std::int64_t coins { 0 };
        std::int64_t startsAt { 0 };
        std::optional<std::int64_t> expiresAt; // none: never
        std::optional<std::int64_t> maxUses;   // none: any number of players
    };
    // The coupon's id; none when the code is taken or not a valid code.
    static std::optional<std::int64_t> Add(SqlConnection& db, const NewCoupon& coupon, std::int64_t now);
    // The stored form of a code; empty when it cannot be one (1 to 32 letters, digits, "-", "_").
    static std::string Normalise(const std::string& code);

    static Reply SendCouponCode(ApiContext& c);
    static Reply SetCouponCoinLog(ApiContext& c);
    static Reply SendReview(ApiContext& c);
};

}
