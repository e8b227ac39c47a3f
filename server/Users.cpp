/*
 * Reads and changes account rows through the connection the caller passes in, and keeps no state
 * between calls. Create draws random ids, inserts a row and hands it back through Find, so a new
 * account and an existing one are read by the same code. No function here opens a transaction, so
 * a caller that needs several statements to hold together starts its own. Database failures come
 * back as an empty optional or false.
 */
#include "Users.h"

#include "NicknameRules.h"
#include "RandomToken.h"

namespace chainly {

// Find reads these columns by position, so a column added or moved here needs its index changed
// there too.
static const char* const kSelectUser = "SELECT user_id, unique_id, support_id, user_name, avatar_index, country_code, best_score, "
                                       "best_power, max_power_count, banned, last_season_id FROM users WHERE user_id = ?";

std::optional<UserRecord> Users::Find(SqlConnection& db, std::int64_t userId)
{
    auto rows = db.Run(kSelectUser, { userId });
    if (!rows.Ok() || rows.Empty())
        return std::nullopt;
    const auto& r = rows.rows[0];
    UserRecord u;
    u.userId = r.Int(0);
    u.uniqueId = r.Text(1);
    u.supportId = r.Text(2);
    u.userName = r.Text(3);
    u.avatarIndex = r.Int(4);
    u.countryCode = r.Text(5);
    u.bestScore = r.Real(6);
    u.bestPower = r.Int(7);
    u.maxPowerCount = r.Int(8);
    u.banned = r.Int(9) != 0;
    // A NULL season stays an empty optional, which keeps it apart from a season numbered 0.
    if (!r.IsNull(10))
        u.lastSeasonId = r.Int(10);
    return u;
}

std::optional<UserRecord> Users::Create(SqlConnection& db, std::int64_t now)
{
    // A clash of the random id or support id is skipped, not raised: inside a PostgreSQL
    // transaction a raised error would end the whole sign-in.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::int64_t id = RandomToken::Number(kMinId, kMaxId);
        auto inserted = db.Run("INSERT INTO users (user_id, unique_id, support_id, user_name, created_at, last_login_at) "
                               "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING user_id",
            { id, NewUniqueId(), NewSupportId(), std::string(NicknameRules::kDefaultName), now, now });
        if (!inserted.Ok())
            return std::nullopt;
        // RETURNING gives a row only when the insert took place. An empty result means a clash,
        // and the next attempt draws all the ids afresh.
        if (!inserted.Empty())
            return Find(db, id);
    }
    return std::nullopt;
}

bool Users::Delete(SqlConnection& db, std::int64_t userId)
{
    // The users row goes last, after the rows that carry its id. Coupon uses and reviews are kept
    // with user_id set to NULL.
    static const char* const statements[] = {
        "DELETE FROM identities WHERE user_id = ?",
        "DELETE FROM devices WHERE user_id = ?",
        "DELETE FROM user_data WHERE user_id = ?",
        "DELETE FROM number_counts WHERE user_id = ?",
        "DELETE FROM season_scores WHERE user_id = ?",
        "DELETE FROM common_mail_claims WHERE user_id = ?",
        "DELETE FROM user_mail WHERE user_id = ?",
        "UPDATE coupon_uses SET user_id = NULL WHERE user_id = ?",
        "DELETE FROM coupon_coin_log WHERE user_id = ?",
        "UPDATE reviews SET user_id = NULL WHERE user_id = ?",
        "DELETE FROM users WHERE user_id = ?",
    };
    for (const char* sql : statements) {
        if (!db.Run(sql, { userId }).Ok())
            return false;
    }
    return true;
}

bool Users::SetBanned(SqlConnection& db, std::int64_t userId, bool banned)
{
    auto r = db.Run("UPDATE users SET banned = ? WHERE user_id = ?", { std::int64_t { banned ? 1 : 0 }, userId });
    // An id with no row changes nothing and so answers false.
    return r.Ok() && r.changes == 1;
}

std::string Users::NewUniqueId() { return RandomToken::Hex(16); }

std::string Users::NewSupportId()
{
    static const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    return RandomToken::Text(4, alphabet) + "-" + RandomToken::Text(4, alphabet);
}

std::string Users::CountryCode(const std::string& text)
{
    if (text.size() != 2)
        return {};
    std::string code;
    for (char c : text) {
        // Plain ASCII arithmetic, independent of locale: "de" gives "DE", while "d1" gives an
        // empty string.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return {};
        code.push_back(c);
    }
    return code;
}

}
