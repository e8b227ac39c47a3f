/*
 * Handles the account requests: signing in, reading ranks, changing the name or avatar, unlinking
 * an identity and deleting the account. An account is reached through rows in identities, while
 * devices records which accounts each device has used and when. Login finds or creates the account
 * inside a transaction and answers with a session token. The other handlers work on the user
 * already held in the context, so that must be filled in before they run. Handlers check their
 * parameters before touching the database and report bad input apart from database failures.
 */
#include "AccountApi.h"

#include "MailApi.h"
#include "NicknameRules.h"
#include "DecimalText.h"
#include "Rankings.h"
#include "Router.h"
#include "SeasonApi.h"
#include "UserDataApi.h"

namespace chainly {

namespace {

bool IsLoginType(const std::string& type)
{
    return type == "GUEST" || type == "GOOGLE" || type == "FACEBOOK" || type == "APPLE";
}

// An optional text field: absent gives the fallback, present with another kind fails.
bool OptionalText(const Params& p, const char* name, std::size_t max, std::string& out)
{
    // An absent field leaves out as the caller set it, so the caller's initial value is the
    // fallback.
    if (!p.Has(name))
        return true;
    auto v = p.Text(name, max);
    if (!v)
        return false;
    out = *v;
    return true;
}

std::optional<std::int64_t> UserOfIdentity(SqlConnection& db, const std::string& type, const std::string& id)
{
    auto r = db.Run("SELECT user_id FROM identities WHERE login_type = ? AND login_id = ?", { type, id });
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

bool Link(SqlConnection& db, const std::string& type, const std::string& id, std::int64_t userId, std::int64_t now)
{
    return db.Run("INSERT INTO identities (login_type, login_id, user_id, linked_at) VALUES (?, ?, ?, ?)", { type, id, userId, now }).Ok();
}

// The account a sign-in lands on, made or linked when needed. None on a database failure.
std::optional<UserRecord> Resolve(ApiContext& c, const std::string& type, const std::string& loginId, const std::string& deviceId)
{
    // A known identity decides the account by itself; the device is looked at only when this
    // lookup yields no account.
    if (auto userId = UserOfIdentity(c.db, type, loginId)) {
        if (auto user = Users::Find(c.db, *userId))
            return user;
        // An identity left over without its account: forget it and go on as if new.
        if (!c.db.Run("DELETE FROM identities WHERE login_type = ? AND login_id = ?", { type, loginId }).Ok())
            return std::nullopt;
    }
    // Guests skip this step and get an account of their own. The query filters before it sorts and
    // limits, so an account that already has this login type is passed over for the next most
    // recent one on the device. For example, a first Google sign-in on a device last used by a
    // guest account joins that guest's progress.
    if (type != "GUEST") {
        // A new identity joins the account this device used last, if that has none of its type.
        auto last = c.db.Run("SELECT d.user_id FROM devices d WHERE d.device_id = ? AND NOT EXISTS "
                             "(SELECT 1 FROM identities i WHERE i.user_id = d.user_id AND i.login_type = ?) "
                             "ORDER BY d.last_seen DESC LIMIT 1",
            { deviceId, type });
        if (!last.Ok())
            return std::nullopt;
        if (!last.Empty()) {
            auto user = Users::Find(c.db, last.rows[0].Int(0));
            if (user && Link(c.db, type, loginId, user->userId, c.now))
                return user;
            // The account exists but linking failed, so stop here instead of creating a second
            // account. When the device row points to no account, control falls through to
            // creation.
            if (user)
                return std::nullopt;
        }
    }
    auto user = Users::Create(c.db, c.now);
    if (!user || !Link(c.db, type, loginId, user->userId, c.now))
        return std::nullopt;
    return user;
}

// An empty setting switches off its own test, and a forced update is also an offered one. With
// minimum 1.2.0 and latest 1.4.0, version 1.3.0 gets an optional update and 1.1.0 a forced one.
void UpdateNotice(ApiContext& c, const std::string& appVersion, CompactJson::Value& data)
{
    const std::string latest = c.config.Get("UPDATE_LATEST_VERSION");
    const std::string minimum = c.config.Get("UPDATE_MIN_VERSION");
    const bool force = !minimum.empty() && AccountApi::VersionBelow(appVersion, minimum);
    const bool offer = force || (!latest.empty() && AccountApi::VersionBelow(appVersion, latest));
    data["isUpdate"] = offer ? "YES" : "NO";
    data["isUpdateForce"] = force ? "YES" : "NO";
    data["updateId"] = DecimalText::Int(c.config.GetInt("UPDATE_ID"));
}

}

bool AccountApi::IsPlainId(const std::string& id)
{
    if (id.empty() || id.size() > 128)
        return false;
    for (unsigned char ch : id) {
        // Leaves the printable ASCII characters 0x21 to 0x7E, so spaces, control characters and
        // bytes of multi-byte text are refused.
        if (ch <= 0x20 || ch >= 0x7F)
            return false;
    }
    return true;
}

// Compares dotted versions number by number, not as text, so 1.9 is below 1.10. Missing parts
// count as 0, which makes 1.2 and 1.2.0 equal.
bool AccountApi::VersionBelow(const std::string& a, const std::string& b)
{
    auto parts = [](const std::string& v) {
        std::vector<std::int64_t> out;
        std::int64_t n = 0;
        bool any = false;
        for (char ch : v) {
            if (ch >= '0' && ch <= '9') {
                // The cap is applied after each digit, so a long run of digits cannot overflow the
                // 64-bit number.
                n = std::min<std::int64_t>(n * 10 + (ch - '0'), 1000000000);
                any = true;
            } else if (ch == '.') {
                out.push_back(n);
                n = 0;
                any = false;
            } else {
                // Reading stops at the first other character: 1.4-beta reads as 1.4, and text with
                // no leading number gives no parts, which compares as all zeros.
                break;
            }
        }
        if (any || !out.empty())
            out.push_back(n);
        return out;
    };
    auto x = parts(a);
    auto y = parts(b);
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::int64_t xi = i < x.size() ? x[i] : 0;
        const std::int64_t yi = i < y.size() ? y[i] : 0;
        if (xi != yi)
            return xi < yi;
    }
    return false;
}

Reply AccountApi::Login(ApiContext& c)
{
    auto type = c.params.Text("loginType", 16);
    auto loginId = c.params.Text("loginId", 128);
    auto deviceId = c.params.Text("deviceId", 128);
    std::string platform, bundleId, appVersion, token, country;
    if (!type || !IsLoginType(*type) || !loginId || !IsPlainId(*loginId) || !deviceId || !IsPlainId(*deviceId)
        || !OptionalText(c.params, "platform", 32, platform) || !OptionalText(c.params, "bundleId", 128, bundleId)
        || !OptionalText(c.params, "appVersion", 32, appVersion) || !OptionalText(c.params, "FCMToken", 4096, token)
        || !OptionalText(c.params, "countryCode", 16, country))
        return Reply::WrongData();
    // A guest is its device: signing in as another device's guest is refused.
    if (*type == "GUEST" && *loginId != *deviceId)
        return Reply::WrongData();

    // Resolving the account, recording the device and updating the user share one transaction, so
    // a failure in a later step returns without committing a new account or link.
    SqlTransaction tx(c.db);
    if (!tx.Started())
        return Reply::Failure();
    auto user = Resolve(c, *type, *loginId, *deviceId);
    if (!user)
        return Reply::Failure();
    // The ban is checked before the device and login details are written, and this return also
    // leaves the transaction uncommitted.
    if (user->banned)
        return Reply::Status(ResultCode::RESULT_ERROR_BANUSER);
    // The code is bound twice in the update below: an empty one keeps the stored country, another
    // replaces it. The last_seen time written there is what Resolve later sorts a device's
    // accounts by.
    const std::string code = Users::CountryCode(country);
    if (!c.db.Run("INSERT INTO devices (device_id, user_id, last_seen) VALUES (?, ?, ?) "
                  "ON CONFLICT (device_id, user_id) DO UPDATE SET last_seen = excluded.last_seen",
                 { *deviceId, user->userId, c.now })
             .Ok()
        || !c.db.Run("UPDATE users SET last_login_at = ?, app_version = ?, fcm_token = ?, "
                     "country_code = CASE WHEN ? = '' THEN country_code ELSE ? END WHERE user_id = ?",
                    { c.now, appVersion, token, code, code, user->userId })
                .Ok())
        return Reply::Failure();
    // Read the user again, because the update has changed the row since Resolve returned it.
    user = Users::Find(c.db, user->userId);
    auto season = SeasonApi::CurrentSeason(c);
    auto data = user ? UserDataApi::BuildUserData(c.db, *user) : std::nullopt;
    auto results = data && season ? SeasonApi::LastSeasonResults(c.db, *user, *season) : std::nullopt;
    // The results exist only if the user data and the season do, so this one test covers all
    // three. Commit runs last, and only when the whole answer could be built.
    if (!results || !tx.Commit())
        return Reply::Failure();
    c.user = user;
    (*data)["seasonData"] = std::move(*results);
    (*data)["config"] = SeasonApi::ConfigObject(c);
    UpdateNotice(c, appVersion, *data);
    Reply reply;
    reply.topLevel["userData"] = std::move(*data);
    reply.topLevel["mailCount"] = MailApi::Count(c.db, user->userId, c.now);
    // What every later call for this player carries.
    reply.topLevel["sessionToken"] = c.sessions.Issue(user->userId, c.now);
    return reply;
}

Reply AccountApi::GetMyInfo(ApiContext& c)
{
    auto global = Rankings::RankOf(c.db, Rankings::Global(), c.user->userId);
    const std::string code = c.user->countryCode;
    // A player without a country gets local rank 0 without a query; an empty optional still means
    // the database failed.
    auto local = code.empty() ? std::optional<std::int64_t>(0) : Rankings::RankOf(c.db, Rankings::Local(code), c.user->userId);
    if (!global || !local)
        return Reply::Failure();
    Reply reply;
    reply.topLevel["getMyInfo"] = { { "globalMyRank", DecimalText::Int(*global) }, { "localMyRank", DecimalText::Int(*local) } };
    return reply;
}

Reply AccountApi::SetNickName(ApiContext& c)
{
    auto raw = c.params.Text("userName", 256);
    if (!raw)
        return Reply::WrongData();
    // Everything after this uses the trimmed name, so the text that is checked is also the text
    // that is stored.
    const std::string name = NicknameRules::Trim(*raw);
    if (const int check = NicknameRules::Check(name); check != ResultCode::RESULT_OK)
        return Reply::Status(check);
    const auto key = NicknameRules::Key(name);
    if (!key)
        return Reply::Status(ResultCode::RESULT_ERROR_NICK_SYMBOL);
    // Names are compared by key, so any spelling that shares the default name's key is reported as
    // taken.
    if (*key == NicknameRules::Key(NicknameRules::kDefaultName))
        return Reply::Status(ResultCode::RESULT_ERROR_NICK_EXIST);
    // The unique index decides, also between two players asking for one name at once.
    auto updated = c.db.Run("UPDATE users SET user_name = ?, name_key = ? WHERE user_id = ?", { name, *key, c.user->userId });
    // A constraint failure means the name is taken and gets its own status; other errors are plain
    // failures.
    if (updated.status == SqlStatus::Constraint)
        return Reply::Status(ResultCode::RESULT_ERROR_NICK_EXIST);
    if (!updated.Ok())
        return Reply::Failure();
    return Reply();
}

Reply AccountApi::SetAvatarIndex(ApiContext& c)
{
    // The last valid index is one below the count: with AVATAR_COUNT at 10, 0 to 9 are accepted.
    auto index = c.params.Number("userAvatarIndex", 0, c.config.GetInt("AVATAR_COUNT") - 1);
    if (!index)
        return Reply::WrongData();
    if (!c.db.Run("UPDATE users SET avatar_index = ? WHERE user_id = ?", { *index, c.user->userId }).Ok())
        return Reply::Failure();
    return Reply();
}

Reply AccountApi::SetLogout(ApiContext& c)
{
    auto type = c.params.Text("type", 16);
    // The guest identity cannot be unlinked through this call.
    if (!type || !IsLoginType(*type) || *type == "GUEST")
        return Reply::WrongData();
    // The count and the delete belong to one transaction, so the decision and the change it allows
    // are committed together.
    SqlTransaction tx(c.db);
    auto count = c.db.Run("SELECT COUNT(*) FROM identities WHERE user_id = ?", { c.user->userId });
    if (!tx.Started() || !count.Ok() || count.Empty())
        return Reply::Failure();
    // Unlinking the last identity would leave an account nobody can sign in to.
    if (count.rows[0].Int(0) <= 1)
        return Reply::Status(ResultCode::RESULT_ERROR_NO_OP);
    auto removed = c.db.Run("DELETE FROM identities WHERE user_id = ? AND login_type = ?", { c.user->userId, *type });
    if (!removed.Ok())
        return Reply::Failure();
    // The account may have other identities but none of this type, such as guest and Google when
    // Apple is asked for.
    if (removed.changes == 0)
        return Reply::Status(ResultCode::RESULT_ERROR_NO_OP);
    if (!tx.Commit())
        return Reply::Failure();
    return Reply();
}

Reply AccountApi::DeleteUser(ApiContext& c)
{
    auto deviceId = c.params.Text("deviceId", 128);
    if (!deviceId || !IsPlainId(*deviceId))
        return Reply::WrongData();
    SqlTransaction tx(c.db);
    if (!tx.Started())
        return Reply::Failure();
    // Only a device the account has signed in from may delete it.
    auto known = c.db.Run("SELECT 1 FROM devices WHERE device_id = ? AND user_id = ?", { *deviceId, c.user->userId });
    if (!known.Ok())
        return Reply::Failure();
    if (known.Empty())
        return Reply::WrongData();
    // Commit is reached only if the deletion succeeded.
    if (!Users::Delete(c.db, c.user->userId) || !tx.Commit())
        return Reply::Failure();
    return Reply();
}

void AccountApi::Register(Router& router)
{
    // Login is open to anyone because it is the call that hands out the session token. The
    // handlers below read c.user without testing it, so their routes need a caller kind for which
    // the user is already set.
    router.Add("/User/login/", Caller::Anyone, Login);
    router.Add("/User/getMyInfo/", Caller::Reader, GetMyInfo); // ranks the boards show anyway
    router.Add("/User/setNickName/", Caller::Player, SetNickName);
    router.Add("/User/setAvatarIndex/", Caller::Player, SetAvatarIndex);
    router.Add("/User/setLogout/", Caller::Player, SetLogout);
    router.Add("/User/deleteUser/", Caller::Player, DeleteUser);
}

}
