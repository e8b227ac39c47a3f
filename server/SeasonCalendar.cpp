#include "SeasonCalendar.h"

#include <ctime>

namespace chainly {

namespace {

// 1970-01-05 00:00 UTC was a Monday.
constexpr std::int64_t kMondayAnchor = 4 * 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::optional<Season> ReadSeason(const SqlResult& result)
{
    if (!result.Ok() || result.Empty())
        return std::nullopt;
    const auto& row = result.rows[0];
    return Season { row.Int(0), row.Int(1), row.Int(2) };
}

std::tm UtcOf(std::int64_t t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm {};
    gmtime_r(&tt, &tm);
    return tm;
}

}

int Season::QuarterIndex() const { return UtcOf(startsAt).tm_mon / 3; }
int Season::Year() const { return UtcOf(startsAt).tm_year + 1900; }

std::optional<Season> SeasonCalendar::Current(SqlConnection& db, std::int64_t now, std::int64_t length)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto latestRows = db.Run("SELECT season_id, starts_at, ends_at FROM seasons ORDER BY season_id DESC LIMIT 1");
        if (!latestRows.Ok())
            return std::nullopt;
        auto latest = ReadSeason(latestRows);
        if (latest && latest->startsAt <= now && now < latest->endsAt)
            return latest;
        if (latest && now < latest->startsAt)
            return latest; // the clock went back: stay in the newest season rather than fork history
        Season next;
        if (!latest) {
            next.id = 1;
            next.startsAt = kMondayAnchor + FloorDiv(now - kMondayAnchor, length) * length;
        } else {
            next.id = latest->id + 1;
            // Skip the seasons nobody played in; the next one still starts on the old grid.
            next.startsAt = latest->endsAt + FloorDiv(now - latest->endsAt, length) * length;
        }
        next.endsAt = next.startsAt + length;
        // Two processes may roll over at once; the first insert wins and both read it back.
        auto inserted = db.Run("INSERT INTO seasons (season_id, starts_at, ends_at) VALUES (?, ?, ?) ON CONFLICT (season_id) DO NOTHING",
            { next.id, next.startsAt, next.endsAt });
        if (!inserted.Ok())
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Season> SeasonCalendar::Before(SqlConnection& db, std::int64_t seasonId)
{
    return ReadSeason(db.Run("SELECT season_id, starts_at, ends_at FROM seasons WHERE season_id < ? ORDER BY season_id DESC LIMIT 1",
        { seasonId }));
}

}
