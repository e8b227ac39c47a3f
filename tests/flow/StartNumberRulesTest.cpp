/*
 * Pins the rules for the start buttons with tables of worked cases. One table gives the price and
 * next start power for a button index and power, the other the buttons offered for a best power.
 * The second test also ties the two together, since the price in each choice must match
 * NeedCoinOf().
 */
#include "flow/StartNumberRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace chainly {

// Button 0 is free. For the others the price is 100 for each power above 9: power 20 gives (20 -
// 9) * 100 = 1100. The next start power need not rise with each step, as 19 and 20 both give 7.
TEST(StartNumberRules, PriceAndNextStartPowerOfAChoice)
{
    const struct {
        int index;
        int power;
        int needCoin;
        int nextStartPower;
    } cases[] = {
        { 0, 1, 0, 0 },        // the free 2
        { 1, 10, 100, 0 },
        { 2, 11, 200, 1 },
        { 3, 12, 300, 1 },      // the first step down
        { 4, 14, 500, 3 },
        { 5, 15, 600, 3 },
        { 5, 19, 1000, 7 },
        { 5, 20, 1100, 7 },
        { 5, 199, 19000, 186 },
        { 5, 200, 19100, 186 },
        { 5, 400, 39100, 385 },
        { 5, 700, 69100, 684 },
        { 5, 718, 70900, 702 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.index << ", power " << c.power);
        EXPECT_EQ(StartNumberRules::NeedCoinOf(c.index, c.power), c.needCoin);
        EXPECT_EQ(StartNumberRules::NextStartPower(c.index, c.power), c.nextStartPower);
    }
}

// A special last button lies ten below the best: 30 gives 20 and 24 gives 14. At a best of 20 that
// would be 10, so the ordinary 14 stays.
TEST(StartNumberRules, ButtonsShownForABestPower)
{
    struct Shown {
        int power;
        bool special;
    };
    const struct {
        int buttons;
        int best;
        std::vector<Shown> shown; // in button order
    } cases[] = {
        { 6, 13, { { 1, false }, { 10, false }, { 11, false }, { 12, false } } },
        { 5, 13, { { 1, false }, { 10, false }, { 11, false }, { 12, false } } },
        { 6, 15, { { 1, false }, { 10, false }, { 11, false }, { 12, false }, { 13, false }, { 14, false } } },
        { 6, 20, { { 1, false }, { 10, false }, { 11, false }, { 12, false }, { 13, false }, { 14, false } } },
        { 6, 30, { { 1, false }, { 10, false }, { 11, false }, { 12, false }, { 13, false }, { 20, true } } },
        { 6, 24, { { 1, false }, { 10, false }, { 11, false }, { 12, false }, { 13, false }, { 14, true } } },
        { 2, 40, { { 1, false }, { 30, true } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.buttons << " buttons, best " << c.best);
        std::vector<StartNumberRules::Choice> choices = StartNumberRules::Choices(c.buttons, c.best);
        // Hidden choices stay in the list with shown unset, so its size is the button count even
        // when fewer are offered.
        ASSERT_EQ(static_cast<int>(choices.size()), c.buttons);
        std::vector<StartNumberRules::Choice> shown;
        for (const StartNumberRules::Choice& choice : choices) {
            EXPECT_EQ(choice.needCoin, StartNumberRules::NeedCoinOf(choice.index, choice.power));
            if (choice.shown)
                shown.push_back(choice);
        }
        // Has to stop the test on a mismatch, because the loop below indexes both lists together.
        ASSERT_EQ(shown.size(), c.shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].power, c.shown[i].power) << "shown button " << i;
            EXPECT_EQ(shown[i].special, c.shown[i].special) << "shown button " << i;
        }
    }
}

}
