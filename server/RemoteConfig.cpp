/*
 * One table of known settings drives the defaults, the check on each value and the choice of what
 * the game is told. Validate runs before a value is stored and again on every row that Load reads,
 * so a loaded config holds only known keys with values that fit them. Load lays the stored rows
 * over the defaults, which is why Get finds every key of the table whether or not it was ever set.
 */
#include "RemoteConfig.h"

#include "DecimalText.h"

namespace chainly {

const std::vector<RemoteConfig::Key>& RemoteConfig::Keys()
{
    static const std::vector<Key> keys = {
        { "MAILBOX_ENABLED", "1", true, true, 0, 1, "1 shows the mailbox button" },
        { "COUPONPANEL_ENABLED", "1", true, true, 0, 1, "1 offers the coupon field (after LIMIT_DRAG moves)" },
        { "LIMIT_DRAG", "100", true, true, 0, INT32_MAX, "moves a player must have made before the coupon field shows" },
        { "ADS_LAUNCH_TIME", "180", true, true, 0, INT32_MAX, "seconds of play between two timed coin breaks" },
        { "SEASON_LENGTH", "604800", false, true, 3600, 31622400, "seconds per season; applies from the next season" },
        { "MAINTENANCE", "0", false, true, 0, 1, "1 answers every call with 10002" },
        { "AVATAR_COUNT", "32", false, true, 1, 1000, "avatar pictures in the game; indices from 0 below this" },
        { "UPDATE_ID", "0", false, true, 0, INT32_MAX, "id of the current update notice (raise it to ask again)" },
        { "UPDATE_LATEST_VERSION", "", false, false, 0, 0, "app versions below this are offered an update" },
        { "UPDATE_MIN_VERSION", "", false, false, 0, 0, "app versions below this must update" },
    };
    return keys;
}

// The pointer stays good for the life of the program, since it points into the static table that
// Keys returns by reference.
static const RemoteConfig::Key* FindKey(const std::string& name)
{
    for (const auto& key : RemoteConfig::Keys()) {
        if (name == key.name)
            return &key;
    }
    return nullptr;
}

std::optional<std::string> RemoteConfig::Validate(const std::string& name, const std::string& value)
{
    const Key* key = FindKey(name);
    if (!key)
        return "unknown setting " + name;
    if (key->integer && !DecimalText::ParseInt(value, key->min, key->max))
        return name + " takes a whole number from " + std::to_string(key->min) + " to " + std::to_string(key->max);
    // Text settings are held to a length in bytes and nothing else, so an empty value passes, as
    // their defaults are.
    if (!key->integer && value.size() > 32)
        return name + " takes at most 32 characters";
    return std::nullopt;
}

bool RemoteConfig::Set(SqlConnection& db, const std::string& name, const std::string& value)
{
    // Validate returns an error text, so a result here means refusal. The caller gets the same
    // false for a refused value and a failed statement, and has to call Validate itself to learn
    // the reason.
    if (Validate(name, value))
        return false;
    return db.Run("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 { name, value })
        .Ok();
}

RemoteConfig::RemoteConfig()
{
    for (const auto& key : Keys())
        m_values[key.name] = key.defaultValue;
}

std::optional<RemoteConfig> RemoteConfig::Load(SqlConnection& db)
{
    auto rows = db.Run("SELECT key, value FROM settings");
    // A failed query is reported as no config, not as the defaults, so the caller can tell it from
    // an empty table.
    if (!rows.Ok())
        return std::nullopt;
    // Starting from the defaults means a row refused below leaves its key at the default instead
    // of missing.
    RemoteConfig config;
    for (const auto& row : rows.rows) {
        const std::string name = row.Text(0);
        // A value stored by an older or broken tool never reaches the game unchecked.
        if (!Validate(name, row.Text(1)))
            config.m_values[name] = row.Text(1);
    }
    return config;
}

std::string RemoteConfig::Get(const std::string& name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? std::string() : it->second;
}

std::int64_t RemoteConfig::GetInt(const std::string& name) const
{
    // An unknown name or text that does not parse reads as 0, which the caller cannot tell from a
    // stored 0.
    return DecimalText::ParseInt(Get(name), INT64_MIN, INT64_MAX).value_or(0);
}

CompactJson::Value RemoteConfig::ClientObject() const
{
    CompactJson::Value object = CompactJson::Value::object();
    for (const auto& key : Keys()) {
        if (key.client)
            object[key.name] = Get(key.name);
    }
    return object;
}

}
