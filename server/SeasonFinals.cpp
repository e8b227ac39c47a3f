#include "SeasonFinals.h"

namespace chainly {

bool SeasonFinals::Keep(SqlConnection& db, std::int64_t seasonId)
{
    auto kept = db.Run("SELECT finals_kept FROM seasons WHERE season_id = ?", { seasonId });
    if (!kept.Ok() || kept.Empty())
        return false;
    if (kept.rows[0].Int(0) != 0)
        return true;
    // The conditional update is the claim: a second request waits on it and then finds nothing to do.
    auto claim = db.Run("UPDATE seasons SET finals_kept = 1 WHERE season_id = ? AND finals_kept = 0", { seasonId });
    if (!claim.Ok())
        return false;
    if (claim.changes == 0)
        return true;
    // Who takes part is the season board's rule (Rankings::SeasonBoard).
    return db
        .Run("INSERT INTO season_finals (season_id, user_id, place, rank, score) "
             "SELECT s.season_id, s.user_id, ROW_NUMBER() OVER (ORDER BY s.score DESC, s.user_id), RANK() OVER (ORDER BY s.score DESC), "
             "s.score FROM season_scores s JOIN users u ON u.user_id = s.user_id WHERE u.banned = 0 AND s.season_id = ? AND s.score > 0",
            { seasonId })
        .Ok();
}

std::optional<FinalEntry> SeasonFinals::Of(SqlConnection& db, std::int64_t seasonId, std::int64_t userId)
{
    auto r = db.Run("SELECT rank, score FROM season_finals WHERE season_id = ? AND user_id = ?", { seasonId, userId });
    if (!r.Ok())
        return std::nullopt;
    if (r.Empty())
        return FinalEntry { userId, 0, 0 };
    return FinalEntry { userId, r.rows[0].Int(0), r.rows[0].Real(1) };
}

std::optional<std::vector<FinalEntry>> SeasonFinals::Top(SqlConnection& db, std::int64_t seasonId, int count)
{
    auto r = db.Run("SELECT user_id, rank, score FROM season_finals WHERE season_id = ? AND place <= ? ORDER BY place",
        { seasonId, std::int64_t { count } });
    if (!r.Ok())
        return std::nullopt;
    std::vector<FinalEntry> rows;
    for (const auto& row : r.rows)
        rows.push_back({ row.Int(0), row.Int(1), row.Real(2) });
    return rows;
}

}
