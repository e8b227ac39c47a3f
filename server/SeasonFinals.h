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
//
// They are written in batches, each a short write transaction of its own, so the turn of a big
// season never holds the writer for long; a stop in the middle leaves the kept rows to be carried
// on from. Until the last batch marks the season kept, readers count its ranks from the scores,
// which give the same answers.
class SeasonFinals {
public:
    // Each kept row lands at a random place of the (season, account) index, so a batch costs about a
    // page write a row: a few hundred rows hold the writer for milliseconds.
    static constexpr int kBatch = 250;

    enum class Progress { Kept, More, Failed };

    // Keeps the next batch of the final listing in a transaction of its own (never call it inside
    // one). Racing keepers queue on the season's row, so each batch is written once.
    static Progress KeepSome(SqlConnection& db, std::int64_t seasonId, int batch = kBatch);
    // Every remaining batch.
    static bool Keep(SqlConnection& db, std::int64_t seasonId, int batch = kBatch);
    // The finished seasons whose ranks are not all kept yet, oldest first.
    static std::optional<std::vector<std::int64_t>> Unkept(SqlConnection& db, std::int64_t now);

    // The player's final entry; rank 0 when the player did not take part.
    static std::optional<FinalEntry> Of(SqlConnection& db, std::int64_t seasonId, std::int64_t userId);
    // The first rows of the final listing.
    static std::optional<std::vector<FinalEntry>> Top(SqlConnection& db, std::int64_t seasonId, int count);

private:
    static std::optional<bool> IsKept(SqlConnection& db, std::int64_t seasonId);
};

}
