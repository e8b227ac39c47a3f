/*
 * Answers the leaderboard requests. Register binds each path to a handler, most of them built from
 * a span and a local flag; the handler picks a BoardSource, Board fetches the rows and the
 * player's own rank, and Answer wraps the result under "leaderboard". Season boards add their own
 * fields between those two steps, and the hall of fame builds its list without Board. A failed
 * query travels up as an empty optional and ends as Reply::Failure, so a half-filled board is not
 * sent.
 */
#include "LeaderboardApi.h"

#include "DecimalText.h"
#include "Rankings.h"
#include "Router.h"
#include "SeasonApi.h"

#include <algorithm>

namespace chainly {

namespace {

// Decides which fields ListOf writes: Score sends the primary value as bestScore, Block sends it
// as bestPower with the secondary value as maxPowerCount.
enum class Shape { Score, Block };
enum class Span { Around, Top };

CompactJson::Value ListOf(const std::vector<RankedRow>& rows, Shape shape)
{
    CompactJson::Value list = CompactJson::Value::array();
    for (const auto& row : rows) {
        CompactJson::Value e = CompactJson::Value::object();
        e["userId"] = DecimalText::Int(row.userId);
        e["rank"] = DecimalText::Int(row.rank);
        e["userAvatarIndex"] = DecimalText::Int(row.avatarIndex);
        e["userName"] = row.userName;
        e["countryCode"] = row.countryCode;
        if (shape == Shape::Score) {
            // Wrapping the value in a one-column SqlRow borrows its conversions: a real number
            // here, integers for the block fields below.
            e["bestScore"] = DecimalText::Double(SqlRow { { row.primary } }.Real(0));
        } else {
            e["bestPower"] = DecimalText::Int(SqlRow { { row.primary } }.Int(0));
            e["maxPowerCount"] = DecimalText::Int(SqlRow { { row.secondary } }.Int(0));
        }
        list.push_back(std::move(e));
    }
    return list;
}

// The country a local board is for: the one the game sends now, else the one last seen.
std::string CountryOf(ApiContext& c)
{
    auto sent = c.params.Text("countryCode", 16);
    std::string code = sent ? Users::CountryCode(*sent) : std::string();
    // Still empty when neither source knows a country; the local boards then pass that on as an
    // empty board.
    return code.empty() ? c.user->countryCode : code;
}

// None means a query failed. With empty set, no query runs and the answer is rank 0 with an empty
// list, which is a valid board and not a failure.
std::optional<CompactJson::Value> Board(ApiContext& c, const BoardSource& source, Shape shape, Span span, bool empty)
{
    CompactJson::Value board = CompactJson::Value::object();
    std::vector<RankedRow> rows;
    std::int64_t myRank = 0;
    if (!empty) {
        auto listed = span == Span::Top ? Rankings::Top(c.db, source, Rankings::kTop) : Rankings::Around(c.db, source, c.user->userId);
        if (!listed)
            return std::nullopt;
        rows = std::move(*listed);
        // A rank is a count over the rows ahead: one listed with the player already carries it.
        auto self = std::find_if(rows.begin(), rows.end(), [&](const RankedRow& r) { return r.userId == c.user->userId; });
        if (self != rows.end()) {
            myRank = self->rank;
        } else if (span == Span::Top) {
            // Only the top list needs this second query, for a player ranked below its last row. A
            // player missing from an Around list keeps rank 0.
            auto rank = Rankings::RankOf(c.db, source, c.user->userId);
            if (!rank)
                return std::nullopt;
            myRank = *rank;
        }
    }
    board["myRank"] = DecimalText::Int(myRank);
    board["listRank"] = ListOf(rows, shape);
    return board;
}

Reply Answer(std::optional<CompactJson::Value> board)
{
    if (!board)
        return Reply::Failure();
    Reply reply;
    reply.topLevel["leaderboard"] = std::move(*board);
    return reply;
}

ApiHandler ScoreBoard(Span span, bool local)
{
    // Captured by value, because the handler runs long after ScoreBoard has returned.
    return [span, local](ApiContext& c) {
        if (!local)
            return Answer(Board(c, Rankings::Global(), Shape::Score, span, false));
        const std::string code = CountryOf(c);
        return Answer(Board(c, Rankings::Local(code), Shape::Score, span, code.empty()));
    };
}

ApiHandler BlockBoard(Span span, bool local)
{
    return [span, local](ApiContext& c) {
        if (!local)
            return Answer(Board(c, Rankings::Block(), Shape::Block, span, false));
        const std::string code = CountryOf(c);
        // An empty code sets Board's empty flag, so the source built from it is not queried.
        return Answer(Board(c, Rankings::BlockLocal(code), Shape::Block, span, code.empty()));
    };
}

ApiHandler SeasonBoard(Span span)
{
    return [span](ApiContext& c) {
        // Looked up on every request, not at registration, so the handler follows the change from
        // one season to the next.
        auto season = SeasonApi::CurrentSeason(c);
        if (!season)
            return Reply::Failure();
        auto board = Board(c, Rankings::SeasonBoard(season->id), Shape::Score, span, false);
        if (!board)
            return Reply::Failure();
        // Board yields the player's rank but not the score, and the player may be outside the
        // listed rows. No row means a score of 0, while a failed query fails the whole reply.
        auto score = c.db.Run("SELECT score FROM season_scores WHERE season_id = ? AND user_id = ?", { season->id, c.user->userId });
        if (!score.Ok())
            return Reply::Failure();
        (*board)["remainTime"] = DecimalText::Int(season->RemainTime(c.now));
        (*board)["config"] = SeasonApi::ConfigObject(c);
        (*board)["myScore"] = DecimalText::Double(score.Empty() ? 0 : score.rows[0].Real(0));
        return Answer(std::move(board));
    };
}

Reply HallOfFame(ApiContext& c)
{
    auto season = SeasonApi::CurrentSeason(c);
    if (!season)
        return Reply::Failure();
    // Only seasons with an id below the current one count as finished. The EXISTS test keeps
    // seasons without scores from using up the LIMIT, so 20 rows mean 20 seasons that were played.
    auto past = c.db.Run("SELECT season_id, starts_at, ends_at FROM seasons WHERE season_id < ? AND EXISTS "
                         "(SELECT 1 FROM season_scores s WHERE s.season_id = seasons.season_id) ORDER BY season_id DESC LIMIT ?",
        { season->id, std::int64_t { LeaderboardApi::kHallOfFameSeasons } });
    if (!past.Ok())
        return Reply::Failure();
    CompactJson::Value list = CompactJson::Value::array();
    for (const auto& row : past.rows) {
        const Season s { row.Int(0), row.Int(1), row.Int(2) };
        // One more query per season, so up to 20 follow the one above; a failure in any of them
        // drops the whole answer.
        auto top = Rankings::Top(c.db, Rankings::SeasonBoard(s.id), LeaderboardApi::kHallOfFameTop);
        if (!top)
            return Reply::Failure();
        // EXISTS proves only that score rows exist, so a season whose top list still comes back
        // empty is left out instead of being sent with no entries.
        if (top->empty())
            continue;
        CompactJson::Value entries = CompactJson::Value::array();
        for (const auto& r : *top) {
            // These entries carry no rank or user id: a player's place shows only in the order of
            // the list, which must stay as Top returned it.
            entries.push_back({ { "userAvatarIndex", DecimalText::Int(r.avatarIndex) }, { "userName", r.userName },
                { "countryCode", r.countryCode }, { "bestScore", DecimalText::Double(SqlRow { { r.primary } }.Real(0)) } });
        }
        list.push_back({ { "year", DecimalText::Int(s.Year()) }, { "quarterIndex", DecimalText::Int(s.QuarterIndex()) },
            { "rankJson", std::move(entries) } });
    }
    CompactJson::Value board = CompactJson::Value::object();
    board["listRank"] = std::move(list);
    return Answer(std::move(board));
}

}

// Paths ending in Top100 take Span::Top, and those with Local in their name pass true as the local
// flag.
void LeaderboardApi::Register(Router& router)
{
    // The boards change nothing and show what every player sees: any existing account may read them.
    router.Add("/User/getLeaderboardSeason/", Caller::Reader, SeasonBoard(Span::Around));
    router.Add("/User/getLeaderboardSeasonTop100/", Caller::Reader, SeasonBoard(Span::Top));
    router.Add("/User/getLeaderboard/", Caller::Reader, ScoreBoard(Span::Around, false));
    router.Add("/User/getLeaderboardTop100/", Caller::Reader, ScoreBoard(Span::Top, false));
    router.Add("/User/getLeaderboardLocal/", Caller::Reader, ScoreBoard(Span::Around, true));
    router.Add("/User/getLeaderboardLocalTop100/", Caller::Reader, ScoreBoard(Span::Top, true));
    router.Add("/User/getLeaderboardHallOfFame/", Caller::Reader, HallOfFame);
    router.Add("/User/getLeaderboardBlock/", Caller::Reader, BlockBoard(Span::Around, false));
    router.Add("/User/getLeaderboardBlockTop100/", Caller::Reader, BlockBoard(Span::Top, false));
    router.Add("/User/getLeaderboardBlockLocal/", Caller::Reader, BlockBoard(Span::Around, true));
    router.Add("/User/getLeaderboardBlockLocalTop100/", Caller::Reader, BlockBoard(Span::Top, true));
}

}
