#pragma once

#include "SqlConnection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace chainly {

struct UserRecord {
    std::int64_t userId { 0 };
    std::string uniqueId;
    std::string supportId;
    std::string userName;
    std::int64_t avatarIndex { 0 };
    std::string countryCode;
    double bestScore { 0 };
    std::int64_t bestPower { 0 };
    std::int64_t maxPowerCount { 0 };
    bool banned { false };
    std::optional<std::int64_t> lastSeasonId;
};

// Account rows. Ids are random in the 32-bit range the game parses, so they say nothing about
// how many players there are and cannot be walked one after another.
class Users {
public:
    static constexpr std::int64_t kMinId = 10000000;
    static constexpr std::int64_t kMaxId = 2147483647;

    static std::optional<UserRecord> Find(SqlConnection& db, std::int64_t userId);
    static std::optional<UserRecord> Create(SqlConnection& db, std::int64_t now);
    // Removes the account and everything that belongs to it; coupon uses stay tied to the
    // device so that deleting and making a new account does not redeem a coupon twice.
    static bool Delete(SqlConnection& db, std::int64_t userId);
    static bool SetBanned(SqlConnection& db, std::int64_t userId, bool banned);

    static std::string NewUniqueId();
    // "ABCD-EFGH": unambiguous letters and digits, easy to read out to support.
    static std::string NewSupportId();
    // Two letters upper-cased, or empty for anything else.
    static std::string CountryCode(const std::string& text);
};

}
