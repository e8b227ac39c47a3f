#include "UserDataApi.h"

#include "MailApi.h"
#include "DecimalText.h"
#include "Router.h"
#include "SeasonApi.h"

#include <cmath>
#include <vector>

namespace chainly {

namespace {

constexpr std::int64_t kMaxPower = 718;
constexpr double kMaxScore = 1e300;

enum class Kind { Flag, Int, Long, Power, Double, Board, Array };

struct Field {
    const char* name;
    Kind kind;
    const char* fallback; // what a new account's record holds
};

// Stored per player in user_data. The best records and the avatar live in the users row, where
// the boards rank them.
const Field kFields[] = {
    { "isReviewed", Kind::Flag, "0" },
    { "isDoneTutorial", Kind::Flag, "0" },
    { "dragCount", Kind::Int, "0" },
    { "totalDragCount", Kind::Int, "0" },
    { "isBgmOn", Kind::Flag, "1" },
    { "isFxOn", Kind::Flag, "1" },
    { "isVibrationOn", Kind::Flag, "1" },
    { "dailyBonusTime", Kind::Long, "0" },
    { "dailyBonusCount", Kind::Int, "0" },
    { "coinCount", Kind::Int, "0" },
    { "getCoin", Kind::Int, "0" },
    { "useCoin", Kind::Int, "0" },
    { "currentBestPower", Kind::Power, "1" },
    { "currentScore", Kind::Double, "0" },
    { "nextStartPower", Kind::Power, "0" },
    { "isNotificationOn", Kind::Flag, "0" },
    { "puzzleData", Kind::Board, "null" },
    { "missionData", Kind::Array, "[0,0,0,0,0,0,0,0]" },
    { "missionComplete", Kind::Array, "[0,0,0,0,0,0,0,0]" },
    { "missionGoal", Kind::Array, "[0,0,0]" },
};

// The player record's store keys that the game reports one by one, and the field each one is.
const std::pair<const char*, const char*> kReportKeys[] = {
    { "IsReviewed", "isReviewed" },
    { "IsDoneTutorial", "isDoneTutorial" },
    { "IsBgmOn", "isBgmOn" },
    { "IsFxOn", "isFxOn" },
    { "IsVibrationOn", "isVibrationOn" },
    { "isNotificationOn", "isNotificationOn" },
    { "DailyBonusTime", "dailyBonusTime" },
    { "DailyBonusCount", "dailyBonusCount" },
    { "MissionData", "missionData" },
    { "MissionComplete", "missionComplete" },
    { "MissionGoal", "missionGoal" },
};

const Field* FindField(const std::string& name)
{
    for (const auto& f : kFields) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

std::optional<std::string> CanonicalText(Kind kind, const std::string& text)
{
    switch (kind) {
    case Kind::Flag:
        if (auto v = DecimalText::ParseInt(text, 0, 1))
            return DecimalText::Int(*v);
        return std::nullopt;
    case Kind::Int:
        if (auto v = DecimalText::ParseInt(text, INT32_MIN, INT32_MAX))
            return DecimalText::Int(*v);
        return std::nullopt;
    case Kind::Long:
        if (auto v = DecimalText::ParseInt(text, INT64_MIN, INT64_MAX))
            return DecimalText::Int(*v);
        return std::nullopt;
    case Kind::Power:
        if (auto v = DecimalText::ParseInt(text, 0, kMaxPower))
            return DecimalText::Int(*v);
        return std::nullopt;
    case Kind::Double:
        if (auto v = DecimalText::ParseDouble(text); v && *v >= 0 && *v <= kMaxScore)
            return DecimalText::Double(*v);
        return std::nullopt;
    case Kind::Board: {
        // The saved board: "null" when none, else the 40 cell powers.
        if (text.size() > 1024)
            return std::nullopt;
        auto parsed = CompactJson::Parse(text);
        if (!parsed)
            return std::nullopt;
        if (parsed->is_null())
            return std::string("null");
        if (!parsed->is_array() || parsed->size() > 40)
            return std::nullopt;
        for (const auto& cell : *parsed) {
            if (!cell.is_number() || cell.get<double>() < 0 || cell.get<double>() > kMaxPower)
                return std::nullopt;
        }
        return text;
    }
    case Kind::Array: {
        if (text.size() > 1024)
            return std::nullopt;
        auto parsed = CompactJson::Parse(text);
        if (!parsed || !parsed->is_array() || parsed->size() > 64)
            return std::nullopt;
        for (const auto& cell : *parsed) {
            if (!cell.is_number())
                return std::nullopt;
        }
        return text;
    }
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
bool RaiseRecords(SqlConnection& db, std::int64_t userId, std::optional<double> bestScore, std::optional<std::int64_t> bestPower)
{
    if (bestScore && !db.Run("UPDATE users SET best_score = ? WHERE user_id = ? AND best_score < ?", { *bestScore, userId, *bestScore }).Ok())
        return false;
    if (bestPower && !db.Run("UPDATE users SET best_power = ? WHERE user_id = ? AND best_power < ?", { *bestPower, userId, *bestPower }).Ok())
        return false;
    return true;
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

void Collect(const Params& params, const char* const* names, std::size_t count, std::int64_t avatarCount, Upload& up)
{
    for (std::size_t i = 0; i < count && up.ok; ++i) {
        const std::string name = names[i];
        if (!params.Has(name.c_str()))
            continue;
        if (name == "bestScoreRecord") {
            auto v = params.DoubleText("bestScoreRecord");
            up.ok = v && *v >= 0 && *v <= kMaxScore;
            up.bestScore = v;
        } else if (name == "bestPowerRecord") {
            up.bestPower = params.IntText("bestPowerRecord", 0, kMaxPower);
            up.ok = up.bestPower.has_value();
        } else if (name == "userAvatarIndex") {
            up.avatarIndex = params.IntText("userAvatarIndex", 0, avatarCount - 1);
            up.ok = up.avatarIndex.has_value();
        } else if (const Field* f = FindField(name)) {
            auto text = params.Text(name.c_str(), 1024);
            auto canonical = text ? CanonicalText(f->kind, *text) : std::nullopt;
            up.ok = canonical.has_value();
            if (canonical)
                up.fields.emplace_back(name, *canonical);
        }
    }
}

bool Apply(SqlConnection& db, std::int64_t userId, const Upload& up)
{
    for (const auto& [field, value] : up.fields) {
        if (!StoreField(db, userId, field, value))
            return false;
    }
    if (up.avatarIndex && !db.Run("UPDATE users SET avatar_index = ? WHERE user_id = ?", { *up.avatarIndex, userId }).Ok())
        return false;
    return RaiseRecords(db, userId, up.bestScore, up.bestPower);
}

const char* const kUpFields[] = { "userAvatarIndex", "isReviewed", "isDoneTutorial", "dragCount", "totalDragCount", "isBgmOn",
    "isFxOn", "isVibrationOn", "dailyBonusTime", "dailyBonusCount", "coinCount", "getCoin", "useCoin", "bestPowerRecord",
    "bestScoreRecord", "currentBestPower", "currentScore", "nextStartPower", "isNotificationOn", "missionData", "missionComplete",
    "missionGoal", "puzzleData" };

const char* const kEndBlockFields[] = { "dragCount", "totalDragCount", "bestPowerRecord", "bestScoreRecord", "currentScore",
    "currentBestPower", "nextStartPower", "puzzleData" };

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
    const Field* f = FindField(field);
    if (!f || !value.is_string())
        return std::nullopt;
    return CanonicalText(f->kind, value.get<std::string>());
}

std::optional<CompactJson::Value> UserDataApi::BuildUserData(SqlConnection& db, const UserRecord& user)
{
    auto stored = db.Run("SELECT field, value FROM user_data WHERE user_id = ?", { user.userId });
    auto counts = db.Run("SELECT tier, count FROM number_counts WHERE user_id = ? AND count > 0 ORDER BY tier", { user.userId });
    if (!stored.Ok() || !counts.Ok())
        return std::nullopt;
    auto value = [&](const char* name) -> std::string {
        for (const auto& row : stored.rows) {
            if (row.Text(0) == name)
                return row.Text(1);
        }
        return FindField(name)->fallback;
    };

    CompactJson::Value d = CompactJson::Value::object();
    d["userId"] = DecimalText::Int(user.userId);
    d["userName"] = user.userName;
    d["supportId"] = user.supportId;
    d["uniqueId"] = user.uniqueId;
    d["userAvatarIndex"] = DecimalText::Int(user.avatarIndex);
    for (const char* name : { "isReviewed", "isDoneTutorial", "dragCount", "totalDragCount", "isBgmOn", "isFxOn", "isVibrationOn",
             "dailyBonusTime", "dailyBonusCount", "coinCount", "getCoin", "useCoin" })
        d[name] = value(name);
    d["bestPowerRecord"] = DecimalText::Int(std::max<std::int64_t>(user.bestPower, 1));
    d["bestScoreRecord"] = DecimalText::Double(user.bestScore);
    // The undo snapshot is never uploaded; an empty one means "nothing to undo".
    d["preCurrentScore"] = "0";
    d["currentBestPower"] = value("currentBestPower");
    d["currentScore"] = value("currentScore");
    d["preNextStartPower"] = "0";
    d["nextStartPower"] = value("nextStartPower");
    d["isNotificationOn"] = value("isNotificationOn");
    d["puzzleData"] = value("puzzleData");
    d["prePuzzleData"] = "[]";
    d["missionData"] = value("missionData");
    d["missionComplete"] = value("missionComplete");
    d["missionGoal"] = value("missionGoal");
    CompactJson::Value tiers = CompactJson::Value::array();
    for (const auto& row : counts.rows)
        tiers.push_back({ { "valueName", "NT" + DecimalText::Int(row.Int(0)) }, { "valueCount", DecimalText::Int(row.Int(1)) } });
    d["userNumberCount"] = std::move(tiers);
    return d;
}

Reply UserDataApi::SetUserDataAll(ApiContext& c)
{
    Upload up;
    Collect(c.params, kUpFields, std::size(kUpFields), c.config.GetInt("AVATAR_COUNT"), up);
    if (!up.ok)
        return Reply::WrongData();
    SqlTransaction tx(c.db);
    // The uploaded progress becomes the account's current one: other devices holding the old
    // progress id restore this copy at their next sign-in.
    if (!tx.Started() || !Apply(c.db, c.user->userId, up)
        || !c.db.Run("UPDATE users SET unique_id = ? WHERE user_id = ?", { Users::NewUniqueId(), c.user->userId }).Ok())
        return Reply::Failure();
    auto user = Users::Find(c.db, c.user->userId);
    auto data = user ? BuildUserData(c.db, *user) : std::nullopt;
    if (!data || !tx.Commit())
        return Reply::Failure();
    Reply reply;
    reply.topLevel["userData"] = std::move(*data);
    reply.topLevel["mailCount"] = MailApi::Count(c.db, c.user->userId, c.now);
    return reply;
}

Reply UserDataApi::SetUserData(ApiContext& c)
{
    auto key = c.params.Text("key", 64);
    auto data = c.params.Text("data", 1024);
    if (!key || !data)
        return Reply::WrongData();
    const char* field = nullptr;
    for (const auto& [storeKey, name] : kReportKeys) {
        if (*key == storeKey)
            field = name;
    }
    if (!field)
        return Reply::WrongData();
    auto canonical = CanonicalText(FindField(field)->kind, *data);
    if (!canonical)
        return Reply::WrongData();
    if (!StoreField(c.db, c.user->userId, field, *canonical))
        return Reply::Failure();
    return WithConfigAndMail(c, SeasonApi::ConfigObject(c));
}

Reply UserDataApi::SetNumberCount(ApiContext& c)
{
    auto key = c.params.Text("key", 8);
    auto data = c.params.IntText("data", 0, INT32_MAX);
    if (!key || !data || key->size() < 3 || key->compare(0, 2, "NT") != 0)
        return Reply::WrongData();
    auto tier = DecimalText::ParseInt(key->substr(2), 0, 99);
    if (!tier || DecimalText::Int(*tier) != key->substr(2))
        return Reply::WrongData();
    SqlTransaction tx(c.db);
    if (!tx.Started()
        || !c.db.Run("INSERT INTO number_counts (user_id, tier, count) VALUES (?, ?, ?) "
                     "ON CONFLICT (user_id, tier) DO UPDATE SET count = excluded.count",
                    { c.user->userId, *tier, *data })
                .Ok())
        return Reply::Failure();
    // The block boards break ties on the count of the highest tier.
    if (*tier == 71 && !c.db.Run("UPDATE users SET max_power_count = ? WHERE user_id = ?", { *data, c.user->userId }).Ok())
        return Reply::Failure();
    if (!tx.Commit())
        return Reply::Failure();
    return Reply();
}

Reply UserDataApi::SetUserCoinData(ApiContext& c)
{
    Upload up;
    for (const char* name : { "coinCount", "getCoin", "useCoin" }) {
        auto v = c.params.Number(name, INT32_MIN, INT32_MAX);
        if (!v)
            return Reply::WrongData();
        up.fields.emplace_back(name, DecimalText::Int(*v));
    }
    SqlTransaction tx(c.db);
    if (!tx.Started() || !Apply(c.db, c.user->userId, up) || !tx.Commit())
        return Reply::Failure();
    return WithConfigAndMail(c, SeasonApi::ConfigObject(c));
}

Reply UserDataApi::SetUserDataEndBlock(ApiContext& c)
{
    Upload up;
    Collect(c.params, kEndBlockFields, std::size(kEndBlockFields), c.config.GetInt("AVATAR_COUNT"), up);
    if (!up.ok)
        return Reply::WrongData();
    SqlTransaction tx(c.db);
    if (!tx.Started() || !Apply(c.db, c.user->userId, up) || !tx.Commit())
        return Reply::Failure();
    return Reply();
}

void UserDataApi::Register(Router& router)
{
    router.Add("/User/setUserDataAll/", Caller::Player, SetUserDataAll);
    router.Add("/User/setUserData/", Caller::Player, SetUserData);
    router.Add("/User/setNumberCount/", Caller::Player, SetNumberCount);
    router.Add("/User/setUserCoinData/", Caller::Player, SetUserCoinData);
    router.Add("/User/setUserDataEndBlock/", Caller::Player, SetUserDataEndBlock);
    router.Add("/User/setUserDataEndBlockLateUpdate/", Caller::Player, SetUserDataEndBlock);
}

}
