#pragma once

#include "puzzle/BoardGeometry.h"

namespace chainly {

class Random;

// The powers new blocks get: uniform over nextStartPower + 1 .. nextStartPower + 6, and the
// start-power progression that lifts that range as the best power grows.
class SpawnRules {
public:
    static constexpr int RANGE { 6 };

    // Bounds of the range, both included. A spawn base outside 0 .. maxPower − 6 (a damaged record)
    // is pulled inside, so a drawn power is always a valid block power.
    static int Lowest(int nextStartPower);
    static int Highest(int nextStartPower) { return Lowest(nextStartPower) + RANGE - 1; }

    // One draw from the board's stream: Range(lo, hi + 1).
    static int Draw(Random& random, int nextStartPower);

    // A whole new board: one draw per cell in cell-index order (a new game, or a restore with no save).
    static BoardPowers FreshBoard(Random& random, int nextStartPower);

    // max(0, b − 10 − k), k from the best power's band (0 below 12 up to 6 from 700).
    static int NextStartPowerFor(int bestPower);
};

}
