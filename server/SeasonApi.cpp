#include "SeasonApi.h"

#include "DecimalText.h"
#include "Router.h"
#include "SeasonFinals.h"

namespace chainly {

namespace {

constexpr double kMaxSeasonGain = 1e300;

struct SeasonReport {
    Season season;
    bool isNew { false };
    double score { 0 };
};

// Adds the gain and reads the signal in one transaction, so two reports racing at the turn of a
// season cannot both announce it. user: the player's row as the call's checks read it; of it
// only the season it was last in counts here, and that only moves on.
std::optional<SeasonReport> AddSeasonScore(SqlConnection& db, const ApiContext& c, const UserRecord& user, double gain, SqlTransaction& tx)
{
    auto season = SeasonCalendar::Current(db, c.now, c.config.GetInt("SEASON_LENGTH"));
    if (!season || !tx.Started())
        return std::nullopt;
    SeasonReport report { *season };
    // Seasons only move on, so a player the checks found already in this season is in it for
    // good: nearly every report, and one statement fewer on the writer.
    if (!user.lastSeasonId || *user.lastSeasonId < season->id) {
        // The conditional update lets exactly one of two racing reports move the player on.
        auto moved = db.Run("UPDATE users SET last_season_id = ? WHERE user_id = ? AND (last_season_id IS NULL OR last_season_id < ?)",
            { season->id, user.userId, season->id });
        if (!moved.Ok())
            return std::nullopt;
        report.isNew = moved.changes == 1 && user.lastSeasonId.has_value();
    }
    if (gain > 0
        && !db.Run("INSERT INTO season_scores (season_id, user_id, score, updated_at) VALUES (?, ?, ?, ?) "
                     "ON CONFLICT (season_id, user_id) DO UPDATE SET score = season_scores.score + excluded.score, "
                     "updated_at = excluded.updated_at",
                    { season->id, user.userId, gain, c.now })
                .Ok())
        return std::nullopt;
    // Not RETURNING: SQLite buffers a returned row in a table of its own, which costs more.
    auto score = db.Run("SELECT score FROM season_scores WHERE season_id = ? AND user_id = ?", { season->id, user.userId });
    if (!score.Ok())
        return std::nullopt;
    report.score = score.Empty() ? 0 : score.rows[0].Real(0);
    return report;
}

// Last season's results never change once it is over, so they are read off the writer, before
// the report; only a report that finds the season turned meanwhile reads them again inside.
struct LastResults {
    std::optional<Season> season;
    std::optional<CompactJson::Value> results;
};

LastResults ReadLastResults(ApiContext& c)
{
    LastResults last;
    last.season = SeasonApi::CurrentSeason(c);
    if (last.season)
        last.results = SeasonApi::LastSeasonResults(c.db, *c.user, *last.season);
    return last;
}

// What a report's step hands back to the call. The answer is put together after the write,
// off the writer: its JSON cost the writer a few percent of its time.
struct Reported {
    SeasonReport report;
    // Read again on the writer only when the season turned after the results were read.
    std::optional<CompactJson::Value> fresh;
};

// On the writer, after the score is added: false when the results could not be read again.
bool Report(SqlConnection& db, const ApiContext& c, const LastResults& read, const SeasonReport& report, std::optional<Reported>& out)
{
    std::optional<CompactJson::Value> fresh;
    if (!read.season || read.season->id != report.season.id) {
        fresh = SeasonApi::LastSeasonResults(db, *c.user, report.season);
        if (!fresh)
            return false;
    }
    out = Reported { report, std::move(fresh) };
    return true;
}

// After the write: the results read before it unless the writer had to read them again.
CompactJson::Value ResultsOf(Reported& reported, LastResults& read)
{
    return reported.fresh ? std::move(*reported.fresh) : std::move(*read.results);
}

}

std::optional<Season> SeasonApi::CurrentSeason(ApiContext& c)
{
    return SeasonCalendar::Current(c.db, c.now, c.config.GetInt("SEASON_LENGTH"));
}

CompactJson::Value SeasonApi::ConfigObject(ApiContext& c)
{
    CompactJson::Value config = c.config.ClientObject();
    // Every "config" the game applies overwrites the season label, so each one must carry it.
    auto season = CurrentSeason(c);
    config["quarterIndex"] = DecimalText::Int(season ? season->QuarterIndex() : -1);
    config["year"] = DecimalText::Int(season ? season->Year() : 0);
    return config;
}

std::optional<CompactJson::Value> SeasonApi::LastSeasonResults(SqlConnection& db, const UserRecord& user, const Season& current)
{
    CompactJson::Value list = CompactJson::Value::array();
    auto last = SeasonCalendar::Before(db, current.id);
    if (!last)
        return list;
    auto self = SeasonFinals::Of(db, last->id, user.userId);
    if (!self)
        return std::nullopt;
    // The boards leave banned players out whenever they are read.
    if (self->rank == 0 || user.banned)
        return list;
    auto top = SeasonFinals::Top(db, last->id, 3);
    if (!top)
        return std::nullopt;
    bool listed = false;
    for (const auto& row : *top)
        listed = listed || row.userId == user.userId;
    if (!listed)
        top->push_back(*self);
    for (const auto& row : *top) {
        list.push_back(
            { { "userId", DecimalText::Int(row.userId) }, { "bestScore", DecimalText::Double(row.score) }, { "rank", DecimalText::Int(row.rank) } });
    }
    return list;
}

Reply SeasonApi::SetLeaderBoardSeason(ApiContext& c)
{
    auto gain = c.params.DoubleText("seasonScore");
    if (!gain || *gain < 0 || *gain > kMaxSeasonGain)
        return Reply::WrongData();
    LastResults last = ReadLastResults(c);
    if (!last.results)
        return Reply::Failure();
    // Set afresh on every run: the writer may run a step twice.
    std::optional<Reported> reported;
    Reply reply = c.Write([&](SqlConnection& db) {
        reported.reset();
        SqlTransaction tx(db);
        auto report = AddSeasonScore(db, c, *c.user, *gain, tx);
        if (!report || !Report(db, c, last, *report, reported) || !tx.Commit())
            return Reply::Failure();
        return Reply();
    });
    if (reply.status != ResultCode::RESULT_OK || !reported)
        return reply;
    const SeasonReport& report = reported->report;
    reply.topLevel["seasonData"] = ResultsOf(*reported, last);
    reply.topLevel["isNewSeason"] = report.isNew ? "1" : "0";
    reply.topLevel["remainTime"] = DecimalText::Int(report.season.RemainTime(c.now));
    reply.topLevel["score"] = DecimalText::Double(report.score);
    return reply;
}

Reply SeasonApi::SetLeaderBoardSeasonLateUpdate(ApiContext& c)
{
    auto gain = c.params.DoubleText("seasonScore");
    auto avatar = c.params.Number("userAvatarIndex", 0, c.config.GetInt("AVATAR_COUNT") - 1);
    auto country = c.params.Text("countryCode", 16);
    auto bestScore = c.params.DoubleText("bestScoreRecord");
    auto bestPower = c.params.IntText("bestPowerRecord", 0, 718);
    auto maxPowerCount = c.params.IntText("maxPowerCount", 0, INT32_MAX);
    if (!gain || *gain < 0 || *gain > kMaxSeasonGain || !avatar || !country || !bestScore || *bestScore < 0 || *bestScore > 1e300
        || !bestPower || !maxPowerCount)
        return Reply::WrongData();
    // "userName" rides along but is ignored: names change only through the nickname rules.
    const std::string code = Users::CountryCode(*country);
    LastResults last = ReadLastResults(c);
    if (!last.results)
        return Reply::Failure();
    // The row as the checks read it, not read again on the writer: a report racing another call
    // of the same player then acts as if it came first, and the records only rise in the statement.
    const UserRecord& user = *c.user;
    std::optional<Reported> reported;
    Reply reply = c.Write([&](SqlConnection& db) {
        reported.reset();
        SqlTransaction tx(db);
        if (!tx.Started())
            return Reply::Failure();
        // Only what this report changes is written: every indexed column set costs its indexes
        // an entry removed and put back, changed or not. The conditions stay in the statement,
        // as PostgreSQL writers run side by side.
        std::string sets;
        std::vector<SqlValue> values;
        auto set = [&](const char* assignment, std::initializer_list<SqlValue> v) {
            sets += sets.empty() ? assignment : std::string(", ") + assignment;
            values.insert(values.end(), v);
        };
        if (*avatar != user.avatarIndex)
            set("avatar_index = ?", { *avatar });
        if (!code.empty() && code != user.countryCode)
            set("country_code = ?", { code });
        if (*bestScore > user.bestScore)
            set("best_score = CASE WHEN best_score < ? THEN ? ELSE best_score END", { *bestScore, *bestScore });
        if (*bestPower > user.bestPower)
            set("best_power = CASE WHEN best_power < ? THEN ? ELSE best_power END", { *bestPower, *bestPower });
        if (*maxPowerCount > user.maxPowerCount)
            set("max_power_count = CASE WHEN max_power_count < ? THEN ? ELSE max_power_count END", { *maxPowerCount, *maxPowerCount });
        if (!sets.empty()) {
            values.emplace_back(user.userId);
            if (!db.Run("UPDATE users SET " + sets + " WHERE user_id = ?", values).Ok())
                return Reply::Failure();
        }
        auto report = AddSeasonScore(db, c, user, *gain, tx);
        if (!report || !Report(db, c, last, *report, reported) || !tx.Commit())
            return Reply::Failure();
        return Reply();
    });
    if (reply.status != ResultCode::RESULT_OK || !reported)
        return reply;
    const SeasonReport& report = reported->report;
    reply.topLevel["seasonData"] = { { "isNewSeason", report.isNew ? "1" : "0" },
        { "remainTime", DecimalText::Int(report.season.RemainTime(c.now)) }, { "rankData", ResultsOf(*reported, last) } };
    return reply;
}

void SeasonApi::Register(Router& router)
{
    router.Add("/User/setLeaderBoardSeason/", Caller::Player, SetLeaderBoardSeason, Router::Work::ChecksFirst);
    router.Add("/User/setLeaderBoardSeasonLateUpdate/", Caller::Player, SetLeaderBoardSeasonLateUpdate, Router::Work::ChecksFirst);
}

}
