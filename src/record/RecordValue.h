#pragma once

#include "record/RecordField.h"

#include <string_view>

namespace chainly {

// Whether a field's text is one the game can restore and play on. The server stores nothing else,
// so a restore never brings back a board or a mission list the game would throw away.
class RecordValue {
public:
    static constexpr std::size_t BOARD_CELLS { 40 };
    static constexpr int MAX_POWER { 718 };
    // The text the game uploads when no game is running.
    static constexpr std::string_view NO_BOARD { "null" };

    // Board and Array fields by their own rules; every other kind is not decided here.
    static bool IsRestorable(const RecordField& field, std::string_view text);
    // Forty whole powers from 1 to MAX_POWER, or NO_BOARD.
    static bool IsBoard(std::string_view text);
    // Whole counts from 0, no more of them than the field's fresh list holds (a shorter list reads
    // padded with zeros).
    static bool IsCountList(std::string_view text, std::string_view fresh);
};

}
