/*
 * Fixes the coin price of an item and the coins paid for a video at chosen best powers, including
 * the cap.
 */
#include "puzzle/ItemPrices.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(ItemPrices, ItemPriceFollowsTheBestPower)
{
    // The price stays at 100 up to power 10, then grows by 25 a power, rounded down to tens: 13
    // gives 175, so 170.
    const struct {
        int bestPower;
        int price;
    } cases[] = {
        { 1, 100 }, { 10, 100 }, { 11, 120 }, { 12, 150 }, { 13, 170 }, { 14, 200 }, { 15, 220 }, { 16, 250 },
        { 17, 270 }, { 18, 300 }, { 718, 17800 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemPrices::ItemNeedCoinCount(c.bestPower), c.price) << "best power " << c.bestPower;
}

TEST(ItemPrices, VideoRewardFollowsTheBestPower)
{
    const struct {
        int bestPower;
        int reward;
    } cases[] = {
        { 1, 120 }, { 7, 120 }, { 8, 125 }, { 11, 125 }, { 12, 130 }, { 13, 135 }, { 16, 135 }, { 17, 140 },
        { 718, 1545 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemPrices::VideoRewardCoinCount(c.bestPower), c.reward) << "best power " << c.bestPower;
}

}
