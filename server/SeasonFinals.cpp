#include "SeasonFinals.h"

#include "Rankings.h"

namespace chainly {

namespace {

// The next rows of the listing after the last one kept: first its equals listed after it, then
// the lower scores, each an index range of season_scores_rank. Who takes part is the season
// board's rule (Rankings::SeasonBoard); the banned are looked up in their own small index, not
// row by row in the users table, which would read a page of it for each row kept.
const char* const kTakesPart = "FROM season_scores s WHERE s.season_id = ? AND s.score > 0 AND s.user_id NOT IN "
                               "(SELECT user_id FROM users WHERE banned <> 0)";

}

std::optional<bool> SeasonFinals::IsKept(SqlConnection& db, std::int64_t seasonId)
{
    auto kept = db.Run("SELECT finals_kept FROM seasons WHERE season_id = ?", { seasonId });
    if (!kept.Ok() || kept.Empty())
        return std::nullopt;
    return kept.rows[0].Int(0) != 0;
}

SeasonFinals::Progress SeasonFinals::KeepSome(SqlConnection& db, std::int64_t seasonId, int batch)
{
    SqlTransaction tx(db);
    // The no-op update takes the season's row: a second keeper waits here, then sees this batch.
    if (!tx.Started() || !db.Run("UPDATE seasons SET finals_kept = finals_kept WHERE season_id = ?", { seasonId }).Ok())
        return Progress::Failed;
    auto kept = IsKept(db, seasonId);
    if (!kept)
        return Progress::Failed;
    if (*kept)
        return Progress::Kept;
    auto last = db.Run("SELECT place, rank, score, user_id FROM season_finals WHERE season_id = ? ORDER BY place DESC LIMIT 1", { seasonId });
    if (!last.Ok())
        return Progress::Failed;
    const std::string takesPart = kTakesPart;
    std::string next;
    std::vector<SqlValue> values { seasonId };
    std::int64_t place = 0;
    SqlValue lastScore;
    std::int64_t lastRank = 0;
    if (last.Empty()) {
        next = "SELECT s.user_id AS player_id, s.score AS score " + takesPart;
        for (const SqlValue& v : { SqlValue(std::int64_t { 0 }), lastScore, SqlValue(std::int64_t { 0 }), SqlValue(std::int64_t { 0 }), SqlValue(seasonId) })
            values.push_back(v);
    } else {
        place = last.rows[0].Int(0);
        lastRank = last.rows[0].Int(1);
        lastScore = last.rows[0].cells[2];
        next = "SELECT player_id, score FROM (SELECT s.user_id AS player_id, s.score AS score " + takesPart
            + " AND s.score = ? AND s.user_id > ? ORDER BY s.user_id LIMIT ?) e UNION ALL SELECT player_id, score FROM (SELECT s.user_id AS player_id, "
            + "s.score AS score " + takesPart + " AND s.score < ? ORDER BY s.score DESC, s.user_id LIMIT ?) l";
        const SqlValue lastId = last.rows[0].cells[3];
        for (const SqlValue& v : { SqlValue(place), lastScore, SqlValue(lastRank), SqlValue(place), SqlValue(seasonId), lastScore, lastId,
                 SqlValue(std::int64_t { batch }), SqlValue(seasonId), lastScore, SqlValue(std::int64_t { batch }) })
            values.push_back(v);
    }
    values.emplace_back(std::int64_t { batch });
    // A row tied with the last kept one shares its rank; any other is ranked after every row
    // already kept and those ahead of it in this batch.
    auto wrote = db.Run("INSERT INTO season_finals (season_id, user_id, place, rank, score) SELECT ?, b.player_id, "
                        "? + ROW_NUMBER() OVER (ORDER BY b.score DESC, b.player_id), "
                        "CASE WHEN b.score = ? THEN ? ELSE ? + RANK() OVER (ORDER BY b.score DESC) END, b.score FROM ("
            + next + " ORDER BY score DESC, player_id LIMIT ?) b",
        values);
    if (!wrote.Ok())
        return Progress::Failed;
    const bool done = wrote.changes < batch;
    if (done && !db.Run("UPDATE seasons SET finals_kept = 1 WHERE season_id = ?", { seasonId }).Ok())
        return Progress::Failed;
    if (!tx.Commit())
        return Progress::Failed;
    // The planner's picture of the table is a season out of date once a whole season is added.
    if (done && db.Dialect() == SqlDialect::Postgres)
        db.Run("ANALYZE season_finals");
    return done ? Progress::Kept : Progress::More;
}

bool SeasonFinals::Keep(SqlConnection& db, std::int64_t seasonId, int batch)
{
    for (;;) {
        switch (KeepSome(db, seasonId, batch)) {
        case Progress::Kept:
            return true;
        case Progress::Failed:
            return false;
        case Progress::More:
            break;
        }
    }
}

std::optional<std::vector<std::int64_t>> SeasonFinals::Unkept(SqlConnection& db, std::int64_t now)
{
    auto r = db.Run("SELECT season_id FROM seasons WHERE finals_kept = 0 AND ends_at <= ? ORDER BY season_id", { now });
    if (!r.Ok())
        return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const auto& row : r.rows)
        ids.push_back(row.Int(0));
    return ids;
}

std::optional<FinalEntry> SeasonFinals::Of(SqlConnection& db, std::int64_t seasonId, std::int64_t userId)
{
    auto kept = IsKept(db, seasonId);
    if (!kept)
        return std::nullopt;
    if (!*kept) {
        const BoardSource board = Rankings::SeasonBoard(seasonId);
        auto rank = Rankings::RankOf(db, board, userId);
        auto score = db.Run("SELECT score FROM season_scores WHERE season_id = ? AND user_id = ?", { seasonId, userId });
        if (!rank || !score.Ok())
            return std::nullopt;
        return FinalEntry { userId, *rank, *rank == 0 || score.Empty() ? 0 : score.rows[0].Real(0) };
    }
    auto r = db.Run("SELECT rank, score FROM season_finals WHERE season_id = ? AND user_id = ?", { seasonId, userId });
    if (!r.Ok())
        return std::nullopt;
    if (r.Empty())
        return FinalEntry { userId, 0, 0 };
    return FinalEntry { userId, r.rows[0].Int(0), r.rows[0].Real(1) };
}

std::optional<std::vector<FinalEntry>> SeasonFinals::Top(SqlConnection& db, std::int64_t seasonId, int count)
{
    auto kept = IsKept(db, seasonId);
    if (!kept)
        return std::nullopt;
    std::vector<FinalEntry> rows;
    if (!*kept) {
        auto listed = Rankings::Top(db, Rankings::SeasonBoard(seasonId), count);
        if (!listed)
            return std::nullopt;
        for (const auto& row : *listed)
            rows.push_back({ row.userId, row.rank, SqlRow { { row.primary } }.Real(0) });
        return rows;
    }
    auto r = db.Run("SELECT user_id, rank, score FROM season_finals WHERE season_id = ? AND place <= ? ORDER BY place",
        { seasonId, std::int64_t { count } });
    if (!r.Ok())
        return std::nullopt;
    for (const auto& row : r.rows)
        rows.push_back({ row.Int(0), row.Int(1), row.Real(2) });
    return rows;
}

}
