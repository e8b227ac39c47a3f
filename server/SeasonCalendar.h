#pragma once

#include "SqlConnection.h"

#include <cstdint>
#include <optional>

namespace chainly {

struct Season {
    std::int64_t id { 0 };
    std::int64_t startsAt { 0 }; // Unix seconds
    std::int64_t endsAt { 0 };

    std::int64_t RemainTime(std::int64_t now) const { return endsAt > now ? endsAt - now : 0; }
    // The season's label in the game: the quarter (0 to 3) and year in which it started (UTC).
    int QuarterIndex() const;
    int Year() const;
};

// Seasons follow one another without gaps. The first starts on a Monday 00:00 UTC boundary;
// each next one starts where the last ended and lasts the length set when it begins, so an
// operator's change of SEASON_LENGTH never cuts a running season short.
class SeasonCalendar {
public:
    // The running season, rolled over (and stored) when the last one has ended.
    static std::optional<Season> Current(SqlConnection& db, std::int64_t now, std::int64_t length);
    // The latest season before the given one, when there was one.
    static std::optional<Season> Before(SqlConnection& db, std::int64_t seasonId);
};

}
