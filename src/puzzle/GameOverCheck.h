#pragma once

#include "puzzle/BoardGeometry.h"

#include <optional>

namespace chainly {

// A board has a move exactly when two neighbouring cells (diagonals included) hold the same power.
class GameOverCheck {
public:
    struct Pair {
        int cell { -1 };
        int neighbour { -1 };
    };

    // CheckGameOver: true when no two neighbouring cells hold the same power.
    static bool CheckGameOver(const BoardPowers& powers) { return !FirstMove(powers).has_value(); }
    // The first equal pair in the game's walk: rows 0..7, columns 0..4, offsets in listCheckPos order.
    static std::optional<Pair> FirstMove(const BoardPowers& powers);
};

}
