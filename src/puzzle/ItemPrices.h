#pragma once

namespace chainly {

// What the game's best power costs and pays: one coin price for every item (hammer, switch, undo)
// and the coins a rewarded video gives. Both rise slowly with the best power of the game.
class ItemPrices {
public:
    // itemNeedCoinCount: 100 up to power 10, then +100 every four powers with steps of 100/120/150/170.
    static int ItemNeedCoinCount(int bestPower);
    // videoRewardCoinCount: 120 below power 8, then +10 every five powers, 125 between the steps.
    static int VideoRewardCoinCount(int bestPower);
};

}
