#pragma once

namespace chainly {

// Why coins came or went; listeners (the coin toast, analytics) tell the cases apart.
enum class CoinReason {
    Combo,      // a chain of six or more
    Item,       // hammer, switch or undo
    Video,      // a rewarded video
    DailyBonus,
    Mission,
    Mailbox,
    CoinBreak,
    StartNumber, // a new game from a bought start number
    Continue,    // the same game goes on after it ran out of moves
    Script,      // what a scripted run starts with
    Reward,      // shown and credited by the reward popup; its opener refreshes the counters when it closes
};

}
