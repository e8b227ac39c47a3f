#include "Schema.h"

#include "NicknameRules.h"

#include "platform/Log.h"

#include <set>
#include <string>

namespace chainly {

namespace {

// Names compare by NicknameRules::Key. The keys of older versions are made again; of two names
// that now share a key the older account keeps it, and the other keeps its name without holding it.
bool RekeyNames(SqlConnection& db)
{
    auto named = db.Run("SELECT user_id, user_name FROM users WHERE name_key IS NOT NULL ORDER BY created_at, user_id");
    if (!named.Ok() || !db.Run("UPDATE users SET name_key = NULL").Ok())
        return false;
    std::set<std::string> taken;
    if (auto reserved = NicknameRules::Key(NicknameRules::kDefaultName))
        taken.insert(*reserved);
    for (const auto& row : named.rows) {
        auto key = NicknameRules::Key(NicknameRules::Trim(row.Text(1)));
        if (!key || !taken.insert(*key).second)
            continue;
        if (!db.Run("UPDATE users SET name_key = ? WHERE user_id = ?", { *key, row.Int(0) }).Ok())
            return false;
    }
    return true;
}

// Migration steps, in order; step i brings the schema from version i to i + 1: its script, then
// what SQL alone cannot do. "{ID}" is the backend's auto-numbered key. Append new steps; never edit
// a step that has shipped.
struct Step {
    const char* script;
    bool (*then)(SqlConnection& db) { nullptr };
};

const Step kSteps[] = {
    { R"SQL(
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users (
    user_id BIGINT PRIMARY KEY,
    unique_id TEXT NOT NULL,
    support_id TEXT NOT NULL UNIQUE,
    user_name TEXT NOT NULL,
    name_key TEXT UNIQUE,
    avatar_index BIGINT NOT NULL DEFAULT 0,
    country_code TEXT NOT NULL DEFAULT '',
    best_score DOUBLE PRECISION NOT NULL DEFAULT 0,
    best_power BIGINT NOT NULL DEFAULT 0,
    max_power_count BIGINT NOT NULL DEFAULT 0,
    banned BIGINT NOT NULL DEFAULT 0,
    last_season_id BIGINT,
    app_version TEXT NOT NULL DEFAULT '',
    fcm_token TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    last_login_at BIGINT NOT NULL
);
CREATE INDEX users_score ON users (best_score DESC, user_id);
CREATE INDEX users_country_score ON users (country_code, best_score DESC, user_id);
CREATE INDEX users_power ON users (best_power DESC, max_power_count DESC, user_id);
CREATE INDEX users_country_power ON users (country_code, best_power DESC, max_power_count DESC, user_id);
CREATE TABLE identities (
    login_type TEXT NOT NULL,
    login_id TEXT NOT NULL,
    user_id BIGINT NOT NULL,
    linked_at BIGINT NOT NULL,
    PRIMARY KEY (login_type, login_id)
);
CREATE UNIQUE INDEX identities_user_type ON identities (user_id, login_type);
CREATE TABLE devices (
    device_id TEXT NOT NULL,
    user_id BIGINT NOT NULL,
    last_seen BIGINT NOT NULL,
    PRIMARY KEY (device_id, user_id)
);
CREATE INDEX devices_user ON devices (user_id);
CREATE INDEX devices_seen ON devices (device_id, last_seen);
CREATE TABLE user_data (
    user_id BIGINT NOT NULL,
    field TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (user_id, field)
);
CREATE TABLE number_counts (
    user_id BIGINT NOT NULL,
    tier BIGINT NOT NULL,
    count BIGINT NOT NULL,
    PRIMARY KEY (user_id, tier)
);
CREATE TABLE seasons (season_id BIGINT PRIMARY KEY, starts_at BIGINT NOT NULL, ends_at BIGINT NOT NULL);
CREATE TABLE season_scores (
    season_id BIGINT NOT NULL,
    user_id BIGINT NOT NULL,
    score DOUBLE PRECISION NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (season_id, user_id)
);
CREATE INDEX season_scores_rank ON season_scores (season_id, score DESC, user_id);
CREATE INDEX season_scores_user ON season_scores (user_id);
CREATE TABLE common_mail (
    mail_id {ID},
    title TEXT NOT NULL,
    item_type TEXT NOT NULL,
    reward_count DOUBLE PRECISION NOT NULL,
    starts_at BIGINT NOT NULL,
    expires_at BIGINT
);
CREATE TABLE common_mail_claims (
    mail_id BIGINT NOT NULL,
    user_id BIGINT NOT NULL,
    claimed_at BIGINT NOT NULL,
    PRIMARY KEY (mail_id, user_id)
);
CREATE INDEX common_mail_claims_user ON common_mail_claims (user_id);
CREATE TABLE user_mail (
    mail_id {ID},
    user_id BIGINT NOT NULL,
    title TEXT NOT NULL,
    item_type TEXT NOT NULL,
    reward_count DOUBLE PRECISION NOT NULL,
    created_at BIGINT NOT NULL,
    expires_at BIGINT,
    claimed_at BIGINT
);
CREATE INDEX user_mail_user ON user_mail (user_id, claimed_at);
CREATE TABLE coupons (
    coupon_id {ID},
    code TEXT NOT NULL UNIQUE,
    coins BIGINT NOT NULL,
    starts_at BIGINT NOT NULL,
    expires_at BIGINT,
    max_uses BIGINT,
    use_count BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE TABLE coupon_uses (
    use_id {ID},
    coupon_id BIGINT NOT NULL,
    user_id BIGINT,
    device_id TEXT NOT NULL,
    used_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX coupon_uses_user ON coupon_uses (coupon_id, user_id);
CREATE UNIQUE INDEX coupon_uses_device ON coupon_uses (coupon_id, device_id);
CREATE TABLE coupon_coin_log (
    log_id {ID},
    user_id BIGINT NOT NULL,
    coupon_id TEXT NOT NULL,
    coins_before BIGINT NOT NULL,
    coins_after BIGINT NOT NULL,
    logged_at BIGINT NOT NULL
);
CREATE TABLE reviews (
    review_id {ID},
    user_id BIGINT,
    user_name TEXT NOT NULL,
    star BIGINT NOT NULL,
    review TEXT NOT NULL,
    app_version TEXT NOT NULL,
    country_code TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
)SQL" },
    { "", RekeyNames },
    // A finished season's ranks are kept once (SeasonFinals); the running boards count the rows
    // ahead of a player on indexes that hold only the players on the board, banned included so
    // that the count never reads the rows themselves.
    { R"SQL(
ALTER TABLE seasons ADD COLUMN finals_kept BIGINT NOT NULL DEFAULT 0;
CREATE TABLE season_finals (
    season_id BIGINT NOT NULL,
    user_id BIGINT NOT NULL,
    place BIGINT NOT NULL,
    rank BIGINT NOT NULL,
    score DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (season_id, user_id)
);
CREATE UNIQUE INDEX season_finals_place ON season_finals (season_id, place);
CREATE INDEX users_board_score ON users (best_score DESC, user_id, banned) WHERE banned = 0 AND best_score > 0;
CREATE INDEX users_board_country_score ON users (country_code, best_score DESC, user_id, banned) WHERE banned = 0 AND best_score > 0;
CREATE INDEX users_board_power ON users (best_power DESC, max_power_count DESC, user_id, banned) WHERE banned = 0 AND best_power > 0;
CREATE INDEX users_board_country_power ON users (country_code, best_power DESC, max_power_count DESC, user_id, banned)
    WHERE banned = 0 AND best_power > 0;
)SQL" },
    // Ranks are counted on the plain indexes of the ordering columns with nothing else to check
    // (Rankings), the banned players among them found from this index of the few banned accounts
    // and taken off; the board indexes of the last step are left with no query and go.
    { R"SQL(
CREATE INDEX users_banned ON users (user_id) WHERE banned <> 0;
DROP INDEX users_board_score;
DROP INDEX users_board_country_score;
DROP INDEX users_board_power;
DROP INDEX users_board_country_power;
)SQL" },
};

std::string ForDialect(std::string sql, SqlDialect dialect)
{
    const std::string id = dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                         : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    for (std::size_t at = sql.find("{ID}"); at != std::string::npos; at = sql.find("{ID}", at))
        sql.replace(at, 4, id);
    return sql;
}

}

static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == Schema::kVersion);

bool Schema::Migrate(SqlConnection& db)
{
    SqlTransaction tx(db);
    if (!tx.Started())
        return false;
    // Several server processes may start together against one PostgreSQL database.
    if (db.Dialect() == SqlDialect::Postgres && !db.Run("SELECT pg_advisory_xact_lock(8470)").Ok())
        return false;
    if (!db.RunScript("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)"))
        return false;
    auto current = db.Run("SELECT version FROM schema_version");
    if (!current.Ok())
        return false;
    int version = current.Empty() ? 0 : static_cast<int>(current.rows[0].Int(0));
    if (version > kVersion) {
        Log::Error("the database was made by a newer chainly-server (schema " + std::to_string(version) + ")");
        return false;
    }
    for (; version < kVersion; ++version) {
        const Step& step = kSteps[version];
        if ((*step.script && !db.RunScript(ForDialect(step.script, db.Dialect()))) || (step.then && !step.then(db)))
            return false;
    }
    if (!db.Run("DELETE FROM schema_version").Ok() || !db.Run("INSERT INTO schema_version (version) VALUES (?)", { std::int64_t { kVersion } }).Ok())
        return false;
    return tx.Commit();
}

}
