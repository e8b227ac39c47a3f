#pragma once

#include "SqlConnection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chainly {

struct FinalEntry {
    std::int64_t userId { 0 };
    std::int64_t rank { 0 }; // 0: the player was not on the board
    double score { 0 };
};

// The final ranks of a finished season, kept once when it is over: its scores no longer change,
// so the ranks are read back as point lookups instead of counted again on every request. They
// rank as the season board does: by score, equal scores share a rank (1, 2, 2, 4), and the
// account id orders equals in the listing.
class SeasonFinals {
public:
    // Keeps the ranks of a season that has ended, the first time it is asked; call it inside a
    // write transaction so that of two racing requests exactly one computes them.
    static bool Keep(SqlConnection& db, std::int64_t seasonId);
    // The player's final entry; rank 0 when the player did not take part.
    static std::optional<FinalEntry> Of(SqlConnection& db, std::int64_t seasonId, std::int64_t userId);
    // The first rows of the final listing.
    static std::optional<std::vector<FinalEntry>> Top(SqlConnection& db, std::int64_t seasonId, int count);
};

}
