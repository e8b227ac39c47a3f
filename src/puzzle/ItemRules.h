#pragma once

#include "puzzle/BoardGeometry.h"
#include "puzzle/RefillPlanner.h"

#include <vector>

namespace chainly {

// What a tap on a block does in switch mode, given the blocks already picked.
enum class SwitchTap {
    Ignored,    // two are picked: their swap is running
    Picked,     // the first block of the pair
    PickedTwice, // the same block again: the mode ends, free
    Swap,       // a second, different block: swap the two
};

// The items' rules on plain board data: which boards the hammer may be used on, which taps it refuses,
// the board change of a strike, and the switch selection. The conductor plays what they decide.
class ItemRules {
public:
    // The hammer needs a block below nextStartPower + 3 (the small numbers new blocks bring).
    static bool HasLowBlock(const BoardPowers& board, int nextStartPower);
    // A block of the game's best power is never struck.
    static bool IsHammerRefused(int power, int currentBestPower) { return power == currentBestPower; }
    // The strike on `cell`: the cell is emptied and its block re-enters its own column with its own power.
    static RefillRequest HammerChange(const BoardPowers& board, int cell, int nextStartPower);
    // `picked` are the cells picked so far, in order.
    static SwitchTap TapForSwitch(const std::vector<int>& picked, int cell);
    // The best-number covers after a swap follow the numbers: each cell takes the other's.
    static std::pair<bool, bool> SwapCovers(bool firstHadCover, bool secondHadCover) { return { secondHadCover, firstHadCover }; }
};

}
