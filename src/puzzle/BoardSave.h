#pragma once

#include "puzzle/BoardGeometry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The board save text: a compact JSON array of the 40 cell powers in cell-index order.
class BoardSave {
public:
    // The text of a board with no entries (the undo snapshot after an undo).
    static constexpr std::string_view EMPTY_TEXT { "[]" };
    // Longer texts are refused unread: forty entries need a few hundred characters at most.
    static constexpr std::size_t MAX_TEXT_LENGTH { 4096 };

    enum class Status {
        Board,   // forty valid powers
        NoSave,  // empty text, "null" or "[]": no saved game
        Damaged, // anything else that is not a board; the caller makes a fresh one
    };
    struct ReadResult {
        Status status { Status::NoSave };
        BoardPowers powers {};
        bool HasBoard() const { return status == Status::Board; }
    };

    // "[p0,p1,...,p39]" with no spaces.
    static std::string Print(const BoardPowers& powers);
    // The same array as a JSON value, for the record.
    static nlohmann::json ToJson(const BoardPowers& powers);

    // Entries must be whole numbers of at least 1; one at or above maxPower is held as maxPower,
    // as a block of that power would be. Never throws.
    static ReadResult Read(std::string_view text);
    static std::optional<BoardPowers> Parse(std::string_view text);
};

}
