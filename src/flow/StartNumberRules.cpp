/*
 * Works out the offered start numbers, their prices and the resulting spawn base from the
 * arguments alone.
 */
#include "flow/StartNumberRules.h"

#include <algorithm>

namespace chainly {

std::vector<StartNumberRules::Choice> StartNumberRules::Choices(int buttonCount, int bestPowerRecord)
{
    const int n = buttonCount;
    const int best = bestPowerRecord;
    std::vector<Choice> choices;
    for (int k = 0; k < n; ++k) {
        Choice c;
        c.index = k;
        if (k == 0) {
            c.power = 1;
            c.shown = true;
        } else if (k < n - 1) {
            // Six buttons give powers 10 to 13 here; the last button's minimum, n + 8 = 14,
            // continues the series.
            c.power = k + 9;
            c.shown = c.power < best;
        } else {
            // For six buttons, a best of 25 offers 15 and marks it special; a best of 20 offers
            // the minimum 14 without the mark.
            c.power = std::max(n + 8, best - 10);
            c.shown = n + 8 < best;
            c.special = best - 10 >= n + 8;
        }
        c.needCoin = NeedCoinOf(k, c.power);
        choices.push_back(c);
    }
    return choices;
}

int StartNumberRules::NeedCoinOf(int index, int power)
{
    // Power 10 costs 100; power 9 or lower costs nothing.
    return index == 0 ? 0 : std::max(0, power * 100 - 900);
}

int StartNumberRules::NextStartPower(int index, int power)
{
    if (index == 0)
        return 0;
    int a = 0;
    if (power >= 700)
        a = -6;
    else if (power >= 400)
        a = -5;
    else if (power >= 200)
        a = -4;
    else if (power >= 20)
        a = -3;
    else if (power >= 15)
        a = -2;
    else if (power >= 12)
        a = -1;
    // Power 15 gives 15 - 10 - 2 = 3; the clamp keeps small starts at 0.
    return std::max(0, power - 10 + a);
}

}
