/*
 * Turns the spawn base into the powers of new blocks: Lowest pulls it into range, and each draw
 * starts from there.
 */
#include "puzzle/SpawnRules.h"

#include "platform/Random.h"

#include <algorithm>

namespace chainly {

int SpawnRules::Lowest(int nextStartPower)
{
    return std::clamp(nextStartPower, 0, BoardGeometry::maxPower - RANGE) + 1;
}

int SpawnRules::Draw(Random& random, int nextStartPower)
{
    int lo = Lowest(nextStartPower);
    return random.Range(lo, lo + RANGE);
}

BoardPowers SpawnRules::FreshBoard(Random& random, int nextStartPower)
{
    BoardPowers board {};
    for (int& power : board)
        power = Draw(random, nextStartPower);
    return board;
}

int SpawnRules::NextStartPowerFor(int bestPower)
{
    int k = 0;
    if (bestPower >= 700)
        k = 6;
    else if (bestPower >= 400)
        k = 5;
    else if (bestPower >= 200)
        k = 4;
    else if (bestPower >= 20)
        k = 3;
    else if (bestPower >= 15)
        k = 2;
    else if (bestPower >= 12)
        k = 1;
    // Each band's first power repeats the result before it, so the base never drops: 19 gives 19 -
    // 10 - 2 = 7, and 20 gives 20 - 10 - 3 = 7.
    return std::max(0, bestPower - 10 - k);
}

}
