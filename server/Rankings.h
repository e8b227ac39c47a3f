#pragma once

#include "SqlConnection.h"
#include "envelope/CompactJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// Rows of one table (or a join), filtered; "?" placeholders only, every expression fixed in code.
struct BoardRows {
    std::string from;
    std::string where;
    std::vector<SqlValue> values;
    std::string close; // ends the condition after a range is added to it (a subquery's bracket)
};

// One ranked list: which rows take part and what they are ordered by. Players are ordered by
// (primary, secondary) from high to low; equal values share a rank (1, 2, 2, 4), and the
// account id breaks the tie in the listing only.
//
// Every rank is a count of the rows ahead, so each count must be an index range the planner
// takes without reading the rows: it is split into one range per key column instead of an OR,
// and counted on `counted` (one index) less `uncounted` (the few rows of it that are not listed,
// such as banned players on the season board).
struct BoardSource {
    BoardRows listed;                   // who takes part, with the users row as "u"
    std::string primary;                // column expressions, fixed in code
    std::string secondary;              // the tie-breaker; empty when there is none
    std::string id;                     // the account id column the listing orders equals by
    BoardRows counted;                  // a superset of the listed rows, on one index
    std::optional<BoardRows> uncounted; // rows of `counted` that are not listed
};

struct RankedRow {
    std::int64_t userId { 0 };
    std::int64_t rank { 0 };
    std::int64_t avatarIndex { 0 };
    std::string userName;
    std::string countryCode;
    SqlValue primary;
    SqlValue secondary; // the primary again on a board with no tie-breaker
};

class Rankings {
public:
    static constexpr int kAround = 10; // rows shown above and below the player
    static constexpr int kTop = 100;

    // The player's rank, 0 when the player is not on the board.
    static std::optional<std::int64_t> RankOf(SqlConnection& db, const BoardSource& board, std::int64_t userId);
    static std::optional<std::vector<RankedRow>> Top(SqlConnection& db, const BoardSource& board, int count);
    // Up to kAround rows above the player, the player, and up to kAround below; a player who is
    // not on the board sees its last rows.
    static std::optional<std::vector<RankedRow>> Around(SqlConnection& db, const BoardSource& board, std::int64_t userId);

    static BoardSource Global();
    static BoardSource Local(const std::string& countryCode);
    static BoardSource SeasonBoard(std::int64_t seasonId);
    static BoardSource Block();
    static BoardSource BlockLocal(const std::string& countryCode);
};

}
