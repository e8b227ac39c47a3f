/*
 * Integer step formulas that turn the best power into coin amounts.
 */
#include "puzzle/ItemPrices.h"

namespace chainly {

int ItemPrices::ItemNeedCoinCount(int bestPower)
{
    // Also keeps the remainder below from going negative and indexing before STEP.
    if (bestPower <= 10)
        return 100;
    static constexpr int STEP[4] { 100, 120, 150, 170 };
    int k = (bestPower - 10) / 4;
    // Power 19 gives k = 2 and r = 1, so 200 + 120 = 320.
    int r = (bestPower - 10) % 4;
    return 100 * k + STEP[r];
}

int ItemPrices::VideoRewardCoinCount(int bestPower)
{
    if (bestPower < 8)
        return 120;
    int m = (bestPower - 7) / 5;
    // Power 12 gives 130, power 13 gives 135.
    return (bestPower - 7) % 5 == 0 ? 10 * m + 120 : 10 * m + 125;
}

}
