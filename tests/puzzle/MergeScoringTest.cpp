/*
 * Pins the rules that turn a merge into score, number tier, combo rewards, records and the popup
 * choice that follows. The functions are called with plain numbers, without a board, and the table
 * rows sit on both sides of the limits where a result changes.
 */
#include "puzzle/MergeScoring.h"
#include "rewards/MissionCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace chainly {

namespace {

    // Decimal digits of 2^p by repeated doubling of a digit string, the tier's meaning spelled out.
    int DecimalDigitsOfPowerOfTwo(int power)
    {
        // A carry can then be appended at the end: "8" doubles to 16, the digit becomes 6 and 1 is
        // pushed, giving "61". The carry is never above 1, as 9 * 2 + 1 = 19.
        std::string digits = "1"; // least significant first
        for (int i = 0; i < power; ++i) {
            int carry = 0;
            for (char& d : digits) {
                int v = (d - '0') * 2 + carry;
                d = static_cast<char>('0' + v % 10);
                carry = v / 10;
            }
            if (carry)
                digits.push_back(static_cast<char>('0' + carry));
        }
        return static_cast<int>(digits.size());
    }

}

TEST(MergeScoring, ScoreGainIsTwoToThePower)
{
    EXPECT_DOUBLE_EQ(MergeScoring::ScoreGain(2), 4.0);
    EXPECT_DOUBLE_EQ(MergeScoring::ScoreGain(12), 4096.0);
    // 2^718 is about 1.4e216, still inside the range of a double.
    EXPECT_GT(MergeScoring::ScoreGain(718), 1e216);
}

// 2^10 = 1024 has 4 digits, so its tier is (4 - 1) / 3 = 1. NumberType is one less and empty for
// tier 0: 2^19 = 524288 is type 0, and 2^20 = 1048576 with 7 digits is type 1.
TEST(MergeScoring, NumberTierCountsThousandsGroupsExactlyUpToTheCap)
{
    for (int p = 1; p <= 718; ++p)
        ASSERT_EQ(MergeScoring::NumberTier(p), (DecimalDigitsOfPowerOfTwo(p) - 1) / 3) << p;
    EXPECT_FALSE(MergeScoring::NumberType(9).has_value());
    EXPECT_EQ(MergeScoring::NumberType(10), 0);
    EXPECT_EQ(MergeScoring::NumberType(19), 0);
    EXPECT_EQ(MergeScoring::NumberType(20), 1);
}

TEST(MergeScoring, ComboTable)
{
    struct Case {
        int length, level;
        std::optional<int> cheer;
        int missionEntry; // the combo mission raised, −1 for none
    };
    // The level is the length minus 5, held between 0 and 5. The cheer is the level minus 1, and
    // from level 2 the mission entry is the level plus 1: length 7 gives level 2, cheer 1, entry
    // 3.
    const Case cases[] = {
        { 2, 0, std::nullopt, -1 },
        { 5, 0, std::nullopt, -1 },
        { 6, 1, 0, -1 },
        { 7, 2, 1, 3 },
        { 9, 4, 3, 5 },
        { 10, 5, 4, 6 },
        { 11, 5, 4, 6 },
        { 40, 5, 4, 6 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MergeScoring::ComboLevel(c.length), c.level) << c.length;
        EXPECT_EQ(MergeScoring::ComboCoins(c.length), c.level) << c.length;
        EXPECT_EQ(MergeScoring::CheerImage(c.length), c.cheer) << c.length;
        std::array<int, 8> gain {};
        gain[0] = gain[1] = gain[2] = c.length;
        if (c.missionEntry >= 0)
            gain[static_cast<std::size_t>(c.missionEntry)] = 1;
        EXPECT_EQ(MissionCounter::Gain(c.length, MergeScoring::ComboLevel(c.length)), gain) << c.length;
    }
    EXPECT_FALSE(MergeScoring::ShowsComboLabel(5));
    EXPECT_TRUE(MergeScoring::ShowsComboLabel(6));
}

TEST(MergeScoring, RecordsAndCovers)
{
    // A tie is not a record, though a block equal to the best does wear the cover.
    EXPECT_TRUE(MergeScoring::IsNewBestScore(100, 101));
    EXPECT_FALSE(MergeScoring::IsNewBestScore(100, 100));
    EXPECT_TRUE(MergeScoring::IsNewBestPower(9, 10));
    EXPECT_FALSE(MergeScoring::IsNewBestPower(10, 10));

    EXPECT_FALSE(MergeScoring::CoversApply(8));
    EXPECT_TRUE(MergeScoring::CoversApply(9));
    EXPECT_TRUE(MergeScoring::HasBestCover(12, 12));
    EXPECT_TRUE(MergeScoring::HasBestCover(13, 12));
    EXPECT_FALSE(MergeScoring::HasBestCover(11, 12));
}

TEST(MergeScoring, AfterMergeChoiceTable)
{
    using A = MergeScoring::AfterMerge;
    struct Case {
        int endPower, bestBefore, bestAfter;
        A choice;
    };
    // A new best wins at any power. Otherwise the gap to the best decides: against 12, an 11 is
    // one below, a 12 the same and a 10 too far.
    const Case cases[] = {
        { 9, 8, 9, A::NewBest },
        { 5, 4, 5, A::NewBest },
        { 8, 9, 9, A::Plain },     // best below 10: no popup even one below it
        { 9, 9, 9, A::Plain },
        { 11, 12, 12, A::DoubleBelowBest },
        { 12, 12, 12, A::DoubleSameBest },
        { 10, 12, 12, A::Otherwise },
        { 718, 718, 718, A::Otherwise }, // the cap never offers doubling
        { 717, 718, 718, A::DoubleBelowBest },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeScoring::AfterMergeChoice(c.endPower, c.bestBefore, c.bestAfter), c.choice) << c.endPower << " " << c.bestBefore;
}

}
