#pragma once

#include "puzzle/BoardGeometry.h"

namespace chainly::test {

// A board where no two neighbours match, so no move is left: cell (c, r) holds 1 + (c mod 2) + 2 × (r mod 2).
inline BoardPowers StuckBoard()
{
    BoardPowers b {};
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
        b[static_cast<std::size_t>(cell)] = 1 + BoardGeometry::ColumnOf(cell) % 2 + 2 * (BoardGeometry::RowOf(cell) % 2);
    return b;
}

}
