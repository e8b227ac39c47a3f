#pragma once

#include "puzzle/BoardGeometry.h"

#include <vector>

namespace chainly {

class Random;

// ContinueBlocks as data: the blocks of the game's best power stay, every other cell gets a fresh
// power, and when the fresh board has no move one renewed cell shares its power with its neighbours.
struct ContinuePlan {
    std::vector<int> kept;      // cells of power bestPower, index order
    std::vector<int> renewed;   // every other cell, index order; their covers go off
    std::vector<int> untouched; // renewed cells touching no kept block (what step 3 leaves)
    int forcedCell { -1 };      // x, when the fresh board had no move
    std::vector<int> forcedNeighbours; // cells given x's power, listCheckPos order
    BoardPowers powers {};      // the renewed board
};

class ContinueRenewal {
public:
    // Draws one spawn power per renewed cell in index order, then (if needed) one pick of x.
    // When every renewed cell touches a kept block, x is picked among the renewed cells that have a
    // renewed neighbour and only those neighbours change, so no kept block changes and a move is
    // always left (on a board with no move the kept blocks never touch each other, and then every
    // cell has a renewed neighbour).
    static ContinuePlan Plan(const BoardPowers& board, int bestPower, int nextStartPower, Random& random);
};

}
