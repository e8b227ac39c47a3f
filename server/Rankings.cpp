#include "Rankings.h"

#include <algorithm>

namespace chainly {

namespace {

// A condition on the ordering columns that one index range answers.
struct Range {
    std::string sql;
    std::vector<SqlValue> values;
};

std::vector<SqlValue> Join(std::vector<SqlValue> a, const std::vector<SqlValue>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Columns(const BoardSource& b)
{
    return "SELECT u.user_id, u.avatar_index, u.user_name, u.country_code, " + b.primary + ", "
        + (b.secondary.empty() ? b.primary : b.secondary) + " FROM " + b.listed.from + " WHERE " + b.listed.where;
}

std::string ListingOrder(const BoardSource& b, bool reversed)
{
    const char* down = reversed ? " ASC, " : " DESC, ";
    return " ORDER BY " + b.primary + down + (b.secondary.empty() ? "" : b.secondary + down) + b.id + (reversed ? " DESC" : " ASC");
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

// The rows with a strictly higher (primary, secondary), nearest first: one range per key column
// ("primary equal, secondary higher", then "primary higher"), since an OR of them makes the
// planners walk the whole index.
std::vector<Range> Ahead(const BoardSource& b, const RankedRow& at)
{
    std::vector<Range> ranges;
    if (!b.secondary.empty())
        ranges.push_back({ b.primary + " = ? AND " + b.secondary + " > ?", { at.primary, at.secondary } });
    ranges.push_back({ b.primary + " > ?", { at.primary } });
    return ranges;
}

std::vector<Range> Behind(const BoardSource& b, const RankedRow& at)
{
    std::vector<Range> ranges;
    if (!b.secondary.empty())
        ranges.push_back({ b.primary + " = ? AND " + b.secondary + " < ?", { at.primary, at.secondary } });
    ranges.push_back({ b.primary + " < ?", { at.primary } });
    return ranges;
}

// Equal on every key column, listed before (or after) the given account.
Range Equal(const BoardSource& b, const RankedRow& at, const char* idComparison)
{
    Range r { b.primary + " = ?", {} };
    r.values.push_back(at.primary);
    if (!b.secondary.empty()) {
        r.sql += " AND " + b.secondary + " = ?";
        r.values.push_back(at.secondary);
    }
    r.sql += " AND " + b.id + " " + idComparison + " ?";
    r.values.emplace_back(at.userId);
    return r;
}

std::optional<std::int64_t> CountOn(SqlConnection& db, const BoardRows& rows, const Range& range)
{
    const std::string where = rows.where.empty() ? range.sql : rows.where + " AND " + range.sql;
    auto r = db.Run("SELECT COUNT(*) FROM " + rows.from + " WHERE " + where + rows.close, Join(rows.values, range.values));
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

// The same board with its ordering columns behind a unary plus, which no index answers: the few
// uncounted rows are walked from their own index. SQLite has no statistics of that index until
// the next ANALYZE and would otherwise walk the board's range of a million rows to find them.
BoardSource Unindexed(const BoardSource& b)
{
    BoardSource u = b;
    u.primary = "+" + b.primary;
    u.secondary = b.secondary.empty() ? "" : "+" + b.secondary;
    u.id = "+" + b.id;
    return u;
}

template <typename MakeRanges>
std::optional<std::int64_t> Count(SqlConnection& db, const BoardSource& b, const MakeRanges& ranges)
{
    std::int64_t total = 0;
    for (const auto& range : ranges(b)) {
        auto counted = CountOn(db, b.counted, range);
        if (!counted)
            return std::nullopt;
        total += *counted;
    }
    if (b.uncounted) {
        for (const auto& range : ranges(Unindexed(b))) {
            auto uncounted = CountOn(db, *b.uncounted, range);
            if (!uncounted)
                return std::nullopt;
            total -= *uncounted;
        }
    }
    return total;
}

// Up to `limit` rows next to a player, nearest first, from ranges ordered nearest first.
std::optional<std::vector<RankedRow>> Nearest(
    SqlConnection& db, const BoardSource& b, const std::vector<Range>& ranges, bool upward, std::int64_t limit)
{
    std::vector<RankedRow> rows;
    for (const auto& range : ranges) {
        const std::int64_t wanted = limit - static_cast<std::int64_t>(rows.size());
        if (wanted <= 0)
            break;
        auto part = Read(db.Run(Columns(b) + " AND " + range.sql + ListingOrder(b, upward) + " LIMIT ?", Join(Join(b.listed.values, range.values), { wanted })));
        if (!part)
            return std::nullopt;
        rows.insert(rows.end(), part->begin(), part->end());
    }
    return rows;
}

// Gives each row of a consecutive stretch of the listing its rank, from the first row's.
bool AssignRanks(SqlConnection& db, const BoardSource& b, std::vector<RankedRow>& rows)
{
    if (rows.empty())
        return true;
    auto ahead = Count(db, b, [&](const BoardSource& on) { return Ahead(on, rows[0]); });
    // Listing position of the first row: those ahead plus its equals listed before it.
    auto equalBefore = Count(db, b, [&](const BoardSource& on) { return std::vector<Range> { Equal(on, rows[0], "<") }; });
    if (!ahead || !equalBefore)
        return false;
    const std::int64_t firstPosition = *ahead + 1 + *equalBefore;
    rows[0].rank = *ahead + 1;
    for (std::size_t i = 1; i < rows.size(); ++i)
        rows[i].rank = SameKey(rows[i], rows[i - 1]) ? rows[i - 1].rank : firstPosition + static_cast<std::int64_t>(i);
    return true;
}

std::optional<RankedRow> Self(SqlConnection& db, const BoardSource& b, std::int64_t userId)
{
    auto rows = Read(db.Run(Columns(b) + " AND " + b.id + " = ?", Join(b.listed.values, { userId })));
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->front();
}

// A board of the users table: listed and counted on the plain index of its columns (a country
// first on a local board), the banned players taken off the counts. The board's own "above 0" is
// kept off the index (unary plus): as a second bound on the same column the planners would seek
// on it instead of on the range next to the player. The counts are only ever of rows ahead of one
// on the board, whose values are above 0, so there it needs no term at all.
BoardSource OnUsers(const std::string* country, const std::string& primary, const std::string& secondary)
{
    std::vector<SqlValue> values;
    if (country)
        values.push_back(*country);
    const std::string inCountry = country ? " AND u.country_code = ?" : "";
    return { { "users u", "u.banned = 0 AND +" + primary + " > 0" + inCountry, values, "" }, primary, secondary, "u.user_id",
        { "users u", country ? "u.country_code = ?" : "", values, "" },
        BoardRows { "users u", "u.banned <> 0 AND +" + primary + " > 0" + (country ? " AND u.country_code || '' = ?" : ""), values, "" } };
}

}

std::optional<std::int64_t> Rankings::RankOf(SqlConnection& db, const BoardSource& board, std::int64_t userId)
{
    auto self = Self(db, board, userId);
    if (!self)
        return std::int64_t { 0 };
    auto ahead = Count(db, board, [&](const BoardSource& on) { return Ahead(on, *self); });
    if (!ahead)
        return std::nullopt;
    return *ahead + 1;
}

std::optional<std::vector<RankedRow>> Rankings::Top(SqlConnection& db, const BoardSource& board, int count)
{
    auto rows = Read(db.Run(Columns(board) + ListingOrder(board, false) + " LIMIT ?", Join(board.listed.values, { std::int64_t { count } })));
    if (!rows || !AssignRanks(db, board, *rows))
        return std::nullopt;
    return rows;
}

std::optional<std::vector<RankedRow>> Rankings::Around(SqlConnection& db, const BoardSource& board, std::int64_t userId)
{
    auto self = Self(db, board, userId);
    // Off the board, the player stands below everyone on it: above are its last rows.
    const RankedRow at = self ? *self : RankedRow { userId, 0, 0, {}, {}, SqlValue(std::int64_t { 0 }), SqlValue(std::int64_t { 0 }) };
    std::vector<Range> up { Equal(board, at, "<") };
    for (auto& r : Ahead(board, at))
        up.push_back(std::move(r));
    auto above = Nearest(db, board, up, true, kAround);
    if (!above)
        return std::nullopt;
    std::vector<RankedRow> rows(above->rbegin(), above->rend());
    if (self) {
        rows.push_back(*self);
        std::vector<Range> down { Equal(board, at, ">") };
        for (auto& r : Behind(board, at))
            down.push_back(std::move(r));
        auto below = Nearest(db, board, down, false, kAround);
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
    return OnUsers(nullptr, "u.best_score", "");
}

BoardSource Rankings::Local(const std::string& countryCode)
{
    return OnUsers(&countryCode, "u.best_score", "");
}

BoardSource Rankings::SeasonBoard(std::int64_t seasonId)
{
    // Counted on the season's own index; the banned players, few, are counted apart and taken off,
    // walking the index of banned accounts (a join would walk the season's range and look up each).
    return { { "season_scores s JOIN users u ON u.user_id = s.user_id", "s.season_id = ? AND +s.score > 0 AND u.banned = 0", { seasonId }, "" },
        "s.score", "", "s.user_id", { "season_scores s", "s.season_id = ?", { seasonId }, "" },
        BoardRows { "users u",
            "u.banned <> 0 AND EXISTS (SELECT 1 FROM season_scores s WHERE s.user_id = u.user_id AND s.season_id = ? AND s.score > 0", { seasonId },
            ")" } };
}

BoardSource Rankings::Block()
{
    return OnUsers(nullptr, "u.best_power", "u.max_power_count");
}

BoardSource Rankings::BlockLocal(const std::string& countryCode)
{
    return OnUsers(&countryCode, "u.best_power", "u.max_power_count");
}

}
