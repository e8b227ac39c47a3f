#include "Rankings.h"

#include <algorithm>

namespace chainly {

namespace {

std::vector<SqlValue> Join(std::vector<SqlValue> a, const std::vector<SqlValue>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Columns(const BoardSource& b)
{
    return "SELECT u.user_id, u.avatar_index, u.user_name, u.country_code, " + b.primary + ", " + b.secondary + " FROM " + b.from
        + " WHERE " + b.where;
}

std::optional<std::vector<RankedRow>> Read(const SqlResult& result)
{
    if (!result.Ok())
        return std::nullopt;
    std::vector<RankedRow> rows;
    for (const auto& r : result.rows)
        rows.push_back({ r.Int(0), 0, r.Int(1), r.Text(2), r.Text(3), r.cells[4], r.cells[5] });
    return rows;
}

double AsReal(const SqlValue& v)
{
    return SqlRow { { v } }.Real(0);
}

bool SameKey(const RankedRow& a, const RankedRow& b)
{
    return AsReal(a.primary) == AsReal(b.primary) && AsReal(a.secondary) == AsReal(b.secondary);
}

// Rows strictly ahead on (primary, secondary): the rank is one more.
std::optional<std::int64_t> CountAhead(SqlConnection& db, const BoardSource& b, const SqlValue& p, const SqlValue& s)
{
    auto r = db.Run("SELECT COUNT(*) FROM " + b.from + " WHERE " + b.where + " AND (" + b.primary + " > ? OR (" + b.primary + " = ? AND "
            + b.secondary + " > ?))",
        Join(b.whereValues, { p, p, s }));
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

// Gives each row of a consecutive stretch of the listing its rank, from the first row's.
bool AssignRanks(SqlConnection& db, const BoardSource& b, std::vector<RankedRow>& rows)
{
    if (rows.empty())
        return true;
    auto ahead = CountAhead(db, b, rows[0].primary, rows[0].secondary);
    if (!ahead)
        return false;
    // Listing position of the first row: those ahead plus its equals listed before it.
    auto equalBefore = db.Run("SELECT COUNT(*) FROM " + b.from + " WHERE " + b.where + " AND " + b.primary + " = ? AND " + b.secondary
            + " = ? AND u.user_id < ?",
        Join(b.whereValues, { rows[0].primary, rows[0].secondary, rows[0].userId }));
    if (!equalBefore.Ok() || equalBefore.Empty())
        return false;
    const std::int64_t firstPosition = *ahead + 1 + equalBefore.rows[0].Int(0);
    rows[0].rank = *ahead + 1;
    for (std::size_t i = 1; i < rows.size(); ++i)
        rows[i].rank = SameKey(rows[i], rows[i - 1]) ? rows[i - 1].rank : firstPosition + static_cast<std::int64_t>(i);
    return true;
}

std::optional<RankedRow> Self(SqlConnection& db, const BoardSource& b, std::int64_t userId)
{
    auto rows = Read(db.Run(Columns(b) + " AND u.user_id = ?", Join(b.whereValues, { userId })));
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->front();
}

}

std::optional<std::int64_t> Rankings::RankOf(SqlConnection& db, const BoardSource& board, std::int64_t userId)
{
    auto self = Self(db, board, userId);
    if (!self)
        return std::int64_t { 0 };
    auto ahead = CountAhead(db, board, self->primary, self->secondary);
    if (!ahead)
        return std::nullopt;
    return *ahead + 1;
}

std::optional<std::vector<RankedRow>> Rankings::Top(SqlConnection& db, const BoardSource& board, int count)
{
    auto rows = Read(db.Run(Columns(board) + " ORDER BY " + board.primary + " DESC, " + board.secondary + " DESC, u.user_id LIMIT ?",
        Join(board.whereValues, { std::int64_t { count } })));
    if (!rows || !AssignRanks(db, board, *rows))
        return std::nullopt;
    return rows;
}

std::optional<std::vector<RankedRow>> Rankings::Around(SqlConnection& db, const BoardSource& board, std::int64_t userId)
{
    auto self = Self(db, board, userId);
    const SqlValue p = self ? self->primary : SqlValue(std::int64_t { 0 });
    const SqlValue s = self ? self->secondary : SqlValue(std::int64_t { 0 });
    const std::string& P = board.primary;
    const std::string& S = board.secondary;
    auto above = Read(db.Run(Columns(board) + " AND (" + P + " > ? OR (" + P + " = ? AND " + S + " > ?) OR (" + P + " = ? AND " + S
            + " = ? AND u.user_id < ?)) ORDER BY " + P + " ASC, " + S + " ASC, u.user_id DESC LIMIT ?",
        Join(board.whereValues, { p, p, s, p, s, userId, std::int64_t { kAround } })));
    if (!above)
        return std::nullopt;
    std::vector<RankedRow> rows(above->rbegin(), above->rend());
    if (self) {
        rows.push_back(*self);
        auto below = Read(db.Run(Columns(board) + " AND (" + P + " < ? OR (" + P + " = ? AND " + S + " < ?) OR (" + P + " = ? AND " + S
                + " = ? AND u.user_id > ?)) ORDER BY " + P + " DESC, " + S + " DESC, u.user_id ASC LIMIT ?",
            Join(board.whereValues, { p, p, s, p, s, userId, std::int64_t { kAround } })));
        if (!below)
            return std::nullopt;
        rows.insert(rows.end(), below->begin(), below->end());
    }
    if (!AssignRanks(db, board, rows))
        return std::nullopt;
    return rows;
}

BoardSource Rankings::Global()
{
    return { "users u", "u.banned = 0 AND u.best_score > 0", {}, "u.best_score", "u.best_score" };
}

BoardSource Rankings::Local(const std::string& countryCode)
{
    return { "users u", "u.banned = 0 AND u.best_score > 0 AND u.country_code = ?", { countryCode }, "u.best_score", "u.best_score" };
}

BoardSource Rankings::SeasonBoard(std::int64_t seasonId)
{
    return { "season_scores s JOIN users u ON u.user_id = s.user_id", "u.banned = 0 AND s.season_id = ? AND s.score > 0", { seasonId },
        "s.score", "s.score" };
}

BoardSource Rankings::Block()
{
    return { "users u", "u.banned = 0 AND u.best_power > 0", {}, "u.best_power", "u.max_power_count" };
}

BoardSource Rankings::BlockLocal(const std::string& countryCode)
{
    return { "users u", "u.banned = 0 AND u.best_power > 0 AND u.country_code = ?", { countryCode }, "u.best_power", "u.max_power_count" };
}

}
