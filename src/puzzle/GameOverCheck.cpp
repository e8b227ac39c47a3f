/*
 * Walks the board cell by cell and stops at the first neighbour holding an equal power; a full
 * walk without one is the game-over case.
 */
#include "puzzle/GameOverCheck.h"

namespace chainly {

std::optional<GameOverCheck::Pair> GameOverCheck::FirstMove(const BoardPowers& powers)
{
    using G = BoardGeometry;
    for (int row = 0; row < G::ROWS; ++row) {
        for (int column = 0; column < G::COLUMNS; ++column) {
            int cell = G::CellIndex(column, row);
            for (const G::Offset& offset : G::listCheckPos) {
                int otherColumn = column + offset.dx;
                int otherRow = row + offset.dy;
                // Tested before CellIndex, because a border cell's offsets can lead outside the
                // board and powers must not be indexed there.
                if (!G::IsOnBoard(otherColumn, otherRow))
                    continue;
                int other = G::CellIndex(otherColumn, otherRow);
                if (powers[static_cast<std::size_t>(cell)] == powers[static_cast<std::size_t>(other)])
                    return Pair { cell, other };
            }
        }
    }
    return std::nullopt;
}

}
