#pragma once

#include "SqlConnection.h"
#include "envelope/CompactJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// One ranked list: which rows take part and what they are ordered by. Players are ordered by
// (primary, secondary) from high to low; equal values share a rank (1, 2, 2, 4), and the
// account id breaks the tie in the listing only.
struct BoardSource {
    std::string from;                // tables, always with the users row as "u"
    std::string where;               // who takes part; "?" placeholders only
    std::vector<SqlValue> whereValues;
    std::string primary;             // column expressions, fixed in code
    std::string secondary;           // the tie-breaker; the primary again when there is none
};

struct RankedRow {
    std::int64_t userId { 0 };
    std::int64_t rank { 0 };
    std::int64_t avatarIndex { 0 };
    std::string userName;
    std::string countryCode;
    SqlValue primary;
    SqlValue secondary;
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
