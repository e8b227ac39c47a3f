#pragma once

#include <vector>

namespace chainly {

// What the start-number choice offers a player whose best power is B: which buttons show, the power and
// price of each, and the spawn base a chosen start brings. Plain rules, so the popup only displays them.
class StartNumberRules {
public:
    struct Choice {
        int index { 0 };
        int power { 1 };
        int needCoin { 0 };
        bool shown { false };
        bool special { false };
    };

    // The offer of each of `buttonCount` buttons (two or more): button 0 is the free 2, the middle ones
    // 1024, 2K, 4K, … below B, the last one a big jump ten below B.
    static std::vector<Choice> Choices(int buttonCount, int bestPowerRecord);
    // p × 100 − 900 when positive, else free; the first button is always free.
    static int NeedCoinOf(int index, int power);
    // The spawn base after starting from `power` on button `index`: the higher the start, the further
    // below it the new blocks stay.
    static int NextStartPower(int index, int power);
};

}
