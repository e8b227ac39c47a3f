#include "UserDataApi.h"

#include "MailApi.h"
#include "DecimalText.h"
#include "Router.h"
#include "SeasonApi.h"

#include "record/RecordKeys.h"
#include "record/RecordValue.h"

#include <cmath>
#include <vector>

namespace chainly {

namespace {

constexpr std::int64_t kMaxPower = RecordValue::MAX_POWER;
constexpr double kMaxScore = 1e300;

const RecordField* FindStored(std::string_view name)
{
    const RecordField* f = RecordKeys::Find(name);
    return f && f->server == ServerCopy::UserData ? f : nullptr;
}

std::optional<std::string> CanonicalText(const RecordField& field, const std::string& text)
{
    switch (field.kind) {
    case RecordKind::Flag:
        if (auto v = DecimalText::ParseInt(text, 0, 1))
            return DecimalText::Int(*v);
        return std::nullopt;
    case RecordKind::Int:
        if (auto v = DecimalText::ParseInt(text, INT32_MIN, INT32_MAX))
            return DecimalText::Int(*v);
        return std::nullopt;
    case RecordKind::Long:
        if (auto v = DecimalText::ParseInt(text, INT64_MIN, INT64_MAX))
            return DecimalText::Int(*v);
        return std::nullopt;
    case RecordKind::Power:
        if (auto v = DecimalText::ParseInt(text, 0, kMaxPower))
            return DecimalText::Int(*v);
        return std::nullopt;
    case RecordKind::Double:
        if (auto v = DecimalText::ParseDouble(text); v && *v >= 0 && *v <= kMaxScore)
            return DecimalText::Double(*v);
        return std::nullopt;
    case RecordKind::Board:
    case RecordKind::Array:
        // Only what the game would restore: a board or a mission list it refuses is no progress.
        if (RecordValue::IsRestorable(field, text))
            return text;
        return std::nullopt;
    case RecordKind::Text:
    case RecordKind::AvatarIndex:
    case RecordKind::TierCounts:
        // Kept in the users row or a table of their own, never in user_data.
        return std::nullopt;
    }
    return std::nullopt;
}

bool StoreField(SqlConnection& db, std::int64_t userId, const std::string& field, const std::string& value)
{
    return db
        .Run("INSERT INTO user_data (user_id, field, value) VALUES (?, ?, ?) "
             "ON CONFLICT (user_id, field) DO UPDATE SET value = excluded.value",
            { userId, field, value })
        .Ok();
}

// Best records only ever rise: an old device uploading its older progress does not lower them.
// One statement for the avatar and both records: a record only rises, and the row is left
// alone, its indexes too, when the upload raises nothing and names no avatar. seen: the row as
// the call's checks read it. A record it already holds at the upload's value or above is not
// set at all (records only rise, so the row holds it still): each record set costs its two
// indexes an entry removed and put back, risen or not, and most uploads raise only the score.
bool UpdateAccount(SqlConnection& db, const UserRecord& seen, std::optional<std::int64_t> avatarIndex, std::optional<double> bestScore,
    std::optional<std::int64_t> bestPower)
{
    const bool raisesScore = bestScore && *bestScore > seen.bestScore;
    const bool raisesPower = bestPower && *bestPower > seen.bestPower;
    const std::int64_t userId = seen.userId;
    std::string sets;
    std::string rises;
    std::vector<SqlValue> values;
    std::vector<SqlValue> riseValues;
    auto add = [](std::string& text, const char* separator, const char* part) { text += text.empty() ? part : separator + std::string(part); };
    if (avatarIndex) {
        add(sets, ", ", "avatar_index = ?");
        values.emplace_back(*avatarIndex);
    }
    if (raisesScore) {
        add(sets, ", ", "best_score = CASE WHEN best_score < ? THEN ? ELSE best_score END");
        add(rises, " OR ", "best_score < ?");
        values.insert(values.end(), { *bestScore, *bestScore });
        riseValues.emplace_back(*bestScore);
    }
    if (raisesPower) {
        add(sets, ", ", "best_power = CASE WHEN best_power < ? THEN ? ELSE best_power END");
        add(rises, " OR ", "best_power < ?");
        values.insert(values.end(), { *bestPower, *bestPower });
        riseValues.emplace_back(*bestPower);
    }
    if (sets.empty())
        return true;
    std::string sql = "UPDATE users SET " + sets + " WHERE user_id = ?";
    values.emplace_back(userId);
    if (!avatarIndex) {
        sql += " AND (" + rises + ")";
        values.insert(values.end(), riseValues.begin(), riseValues.end());
    }
    return db.Run(sql, values).Ok();
}

// The values the game sends are checked first and written together, so a request with one bad
// field changes nothing.
struct Upload {
    std::vector<std::pair<std::string, std::string>> fields;
    std::optional<double> bestScore;
    std::optional<std::int64_t> bestPower;
    std::optional<std::int64_t> avatarIndex;
    bool ok { true };
};

// A field absent from the request is left as it is, unless the upload needs every field.
void Collect(const Params& params, const RecordUpload& upload, bool required, std::int64_t avatarCount, Upload& up)
{
    for (std::size_t i = 0; i < upload.fields.size() && up.ok; ++i) {
        const RecordField& f = *upload.fields[i].field;
        const std::string name(f.name);
        if (!params.Has(name.c_str())) {
            up.ok = !required;
            continue;
        }
        if (upload.fields[i].form == WireForm::Number) {
            auto v = f.kind == RecordKind::Int ? params.Number(name.c_str(), INT32_MIN, INT32_MAX) : std::nullopt;
            up.ok = v.has_value();
            if (v)
                up.fields.emplace_back(name, DecimalText::Int(*v));
        } else if (&f == &RecordKeys::bestScoreRecord) {
            auto v = params.DoubleText(name.c_str());
            up.ok = v && *v >= 0 && *v <= kMaxScore;
            up.bestScore = v;
        } else if (&f == &RecordKeys::bestPowerRecord) {
            up.bestPower = params.IntText(name.c_str(), 0, kMaxPower);
            up.ok = up.bestPower.has_value();
        } else if (&f == &RecordKeys::userAvatarIndex) {
            up.avatarIndex = params.IntText(name.c_str(), 0, avatarCount - 1);
            up.ok = up.avatarIndex.has_value();
        } else if (f.server == ServerCopy::UserData) {
            auto text = params.Text(name.c_str(), 1024);
            auto canonical = text ? CanonicalText(f, *text) : std::nullopt;
            up.ok = canonical.has_value();
            if (canonical)
                up.fields.emplace_back(name, *canonical);
        } else {
            // An upload names a field this server has no place for.
            up.ok = false;
        }
    }
}

// One statement for the whole upload: on the writer's thread every statement counts. The text
// depends only on how many fields there are, so each count is prepared once.
bool StoreFields(SqlConnection& db, std::int64_t userId, const std::vector<std::pair<std::string, std::string>>& fields)
{
    if (fields.empty())
        return true;
    std::string sql = "INSERT INTO user_data (user_id, field, value) VALUES ";
    std::vector<SqlValue> values;
    values.reserve(fields.size() * 3);
    for (const auto& [field, value] : fields) {
        sql += values.empty() ? "(?, ?, ?)" : ", (?, ?, ?)";
        values.insert(values.end(), { userId, field, value });
    }
    // A value sent again unchanged leaves its row, and the page it sits on, as they are.
    sql += " ON CONFLICT (user_id, field) DO UPDATE SET value = excluded.value WHERE user_data.value <> excluded.value";
    return db.Run(sql, values).Ok();
}

bool Apply(SqlConnection& db, const UserRecord& seen, const Upload& up)
{
    if (!StoreFields(db, seen.userId, up.fields))
        return false;
    return UpdateAccount(db, seen, up.avatarIndex, up.bestScore, up.bestPower);
}

// The upload in a transaction of its own: all of it or, answered as a failure, none.
Reply ApplyAll(SqlConnection& db, const UserRecord& seen, const Upload& up)
{
    SqlTransaction tx(db);
    if (!tx.Started() || !Apply(db, seen, up) || !tx.Commit())
        return Reply::Failure();
    return Reply();
}

// The fields the users row holds, as the record the server sends prints them.
std::string AccountText(const RecordField& f, const UserRecord& user)
{
    if (&f == &RecordKeys::userId)
        return DecimalText::Int(user.userId);
    if (&f == &RecordKeys::userName)
        return user.userName;
    if (&f == &RecordKeys::supportId)
        return user.supportId;
    if (&f == &RecordKeys::uniqueId)
        return user.uniqueId;
    if (&f == &RecordKeys::userAvatarIndex)
        return DecimalText::Int(user.avatarIndex);
    if (&f == &RecordKeys::bestPowerRecord)
        return DecimalText::Int(std::max<std::int64_t>(user.bestPower, 1));
    if (&f == &RecordKeys::bestScoreRecord)
        return DecimalText::Double(user.bestScore);
    return {};
}

// The answers the game reads the remote values and the mail indicator from.
Reply WithConfigAndMail(ApiContext& c, CompactJson::Value config)
{
    Reply reply;
    reply.inResult["config"] = std::move(config);
    reply.topLevel["mailCount"] = MailApi::Count(c.db, c.user->userId, c.now);
    return reply;
}

}

std::optional<std::string> UserDataApi::Canonical(const std::string& field, const CompactJson::Value& value)
{
    const RecordField* f = FindStored(field);
    if (!f || !value.is_string())
        return std::nullopt;
    return CanonicalText(*f, value.get<std::string>());
}

std::optional<CompactJson::Value> UserDataApi::BuildUserData(SqlConnection& db, const UserRecord& user)
{
    auto rows = db.Run("SELECT field, value FROM user_data WHERE user_id = ?", { user.userId });
    auto counts = db.Run("SELECT tier, count FROM number_counts WHERE user_id = ? AND count > 0 ORDER BY tier", { user.userId });
    if (!rows.Ok() || !counts.Ok())
        return std::nullopt;
    auto stored = [&](const RecordField& f) -> std::string {
        for (const auto& row : rows.rows) {
            if (row.Text(0) == f.name)
                return row.Text(1);
        }
        return std::string(f.fresh);
    };

    CompactJson::Value d = CompactJson::Value::object();
    for (const RecordField* f : RecordKeys::userData) {
        const std::string name(f->name);
        switch (f->server) {
        case ServerCopy::Account:
            d[name] = AccountText(*f, user);
            break;
        case ServerCopy::UserData:
            d[name] = stored(*f);
            break;
        case ServerCopy::Fixed:
            d[name] = std::string(f->fresh);
            break;
        case ServerCopy::Counts: {
            CompactJson::Value tiers = CompactJson::Value::array();
            for (const auto& row : counts.rows)
                tiers.push_back({ { "valueName", std::string(RecordKeys::tierKeyPrefix) + DecimalText::Int(row.Int(0)) },
                    { "valueCount", DecimalText::Int(row.Int(1)) } });
            d[name] = std::move(tiers);
            break;
        }
        case ServerCopy::None:
            break;
        }
    }
    return d;
}

Reply UserDataApi::SetUserDataAll(ApiContext& c)
{
    Upload up;
    Collect(c.params, RecordUploads::userDataAll, false, c.config.GetInt("AVATAR_COUNT"), up);
    if (!up.ok)
        return Reply::WrongData();
    const std::int64_t userId = c.user->userId;
    return c.Write([&](SqlConnection& db) {
        SqlTransaction tx(db);
        // The uploaded progress becomes the account's current one: other devices holding the old
        // progress id restore this copy at their next sign-in.
        if (!tx.Started() || !Apply(db, *c.user, up)
            || !db.Run("UPDATE users SET unique_id = ? WHERE user_id = ?", { Users::NewUniqueId(), userId }).Ok())
            return Reply::Failure();
        auto user = Users::Find(db, userId);
        auto data = user ? BuildUserData(db, *user) : std::nullopt;
        if (!data || !tx.Commit())
            return Reply::Failure();
        Reply reply;
        reply.topLevel["userData"] = std::move(*data);
        reply.topLevel["mailCount"] = MailApi::Count(db, userId, c.now);
        return reply;
    });
}

Reply UserDataApi::SetUserData(ApiContext& c)
{
    auto key = c.params.Text("key", 64);
    auto data = c.params.Text("data", 1024);
    if (!key || !data)
        return Reply::WrongData();
    const RecordField* field = RecordKeys::FindReported(*key);
    if (!field || field->server != ServerCopy::UserData)
        return Reply::WrongData();
    auto canonical = CanonicalText(*field, *data);
    if (!canonical)
        return Reply::WrongData();
    const Reply stored = c.Write([&](SqlConnection& db) {
        return StoreField(db, c.user->userId, std::string(field->name), *canonical) ? Reply() : Reply::Failure();
    });
    if (stored.status != ResultCode::RESULT_OK)
        return stored;
    return WithConfigAndMail(c, SeasonApi::ConfigObject(c));
}

Reply UserDataApi::SetNumberCount(ApiContext& c)
{
    auto key = c.params.Text("key", 8);
    auto data = c.params.IntText("data", 0, INT32_MAX);
    constexpr std::size_t prefix = RecordKeys::tierKeyPrefix.size();
    if (!key || !data || key->size() <= prefix || !key->starts_with(RecordKeys::tierKeyPrefix))
        return Reply::WrongData();
    auto tier = DecimalText::ParseInt(key->substr(prefix), 0, 99);
    if (!tier || DecimalText::Int(*tier) != key->substr(prefix))
        return Reply::WrongData();
    return c.Write([&](SqlConnection& db) {
        SqlTransaction tx(db);
        if (!tx.Started()
            || !db.Run("INSERT INTO number_counts (user_id, tier, count) VALUES (?, ?, ?) "
                       "ON CONFLICT (user_id, tier) DO UPDATE SET count = excluded.count",
                      { c.user->userId, *tier, *data })
                    .Ok())
            return Reply::Failure();
        // The block boards break ties on the count of the highest tier.
        if (*tier == 71 && !db.Run("UPDATE users SET max_power_count = ? WHERE user_id = ?", { *data, c.user->userId }).Ok())
            return Reply::Failure();
        return tx.Commit() ? Reply() : Reply::Failure();
    });
}

Reply UserDataApi::SetUserCoinData(ApiContext& c)
{
    Upload up;
    Collect(c.params, RecordUploads::coin, true, c.config.GetInt("AVATAR_COUNT"), up);
    if (!up.ok)
        return Reply::WrongData();
    const Reply stored = c.Write([&](SqlConnection& db) { return ApplyAll(db, *c.user, up); });
    if (stored.status != ResultCode::RESULT_OK)
        return stored;
    return WithConfigAndMail(c, SeasonApi::ConfigObject(c));
}

Reply UserDataApi::SetUserDataEndBlock(ApiContext& c)
{
    Upload up;
    Collect(c.params, RecordUploads::endBlock, false, c.config.GetInt("AVATAR_COUNT"), up);
    if (!up.ok)
        return Reply::WrongData();
    return c.Write([&](SqlConnection& db) { return ApplyAll(db, *c.user, up); });
}

void UserDataApi::Register(Router& router)
{
    // Each upload is checked on the request's thread; only its writes wait for the writer.
    constexpr auto checked = Router::Work::ChecksFirst;
    router.Add(std::string(RecordUploads::userDataAll.path), Caller::Player, SetUserDataAll, checked);
    router.Add("/User/setUserData/", Caller::Player, SetUserData, checked);
    router.Add("/User/setNumberCount/", Caller::Player, SetNumberCount, checked);
    router.Add(std::string(RecordUploads::coin.path), Caller::Player, SetUserCoinData, checked);
    router.Add(std::string(RecordUploads::endBlock.path), Caller::Player, SetUserDataEndBlock, checked);
    router.Add(std::string(RecordUploads::endBlockLateUpdate.path), Caller::Player, SetUserDataEndBlock, checked);
}

}
