/*
 * Checks the arithmetic that decides which powers new blocks may have: a start power gives a
 * window of six values, and the best power reached decides the start power.
 */
#include "puzzle/SpawnRules.h"

#include "platform/Random.h"
#include "puzzle/BoardGeometry.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace chainly {

TEST(SpawnRules, DrawAsksTheSeamForTheSixValues)
{
    ScriptedRandom random({ 4 });
    EXPECT_EQ(SpawnRules::Draw(random, 3), 4);
    ASSERT_EQ(random.ranges.size(), 1u);
    // Start power 3 gives 4 to 9, asked for as 4 up to but not including 10.
    EXPECT_EQ(random.ranges[0], (std::pair<int, int> { 4, 10 }));
}

TEST(SpawnRules, DrawsCoverTheRangeAndStayInIt)
{
    SeededRandom random(11);
    for (int base : { 0, 7, 702 }) {
        std::set<int> seen;
        for (int i = 0; i < 600; ++i) {
            int p = SpawnRules::Draw(random, base);
            ASSERT_GE(p, base + 1);
            ASSERT_LE(p, base + 6);
            seen.insert(p);
        }
        EXPECT_EQ(seen.size(), 6u) << base;
    }
}

// A negative base counts as 0, and a base far too high is cut off at the largest power, so a bad
// stored value cannot produce an invalid block.
TEST(SpawnRules, DamagedSpawnBaseStillGivesValidPowers)
{
    EXPECT_EQ(SpawnRules::Lowest(-5), 1);
    EXPECT_EQ(SpawnRules::Highest(-5), 6);
    EXPECT_EQ(SpawnRules::Highest(5000), BoardGeometry::maxPower);
}

TEST(SpawnRules, StartPowerProgressionTable)
{
    // Covers the points where the start power pauses and its distance from the best grows: 19 and
    // 20 both give 7, 199 and 200 both give 186.
    const std::pair<int, int> cases[] = {
        { 1, 0 }, { 9, 0 }, { 10, 0 }, { 11, 1 }, { 12, 1 }, { 13, 2 }, { 14, 3 }, { 15, 3 }, { 16, 4 },
        { 19, 7 }, { 20, 7 }, { 21, 8 }, { 199, 186 }, { 200, 186 }, { 399, 385 }, { 400, 385 },
        { 699, 684 }, { 700, 684 }, { 718, 702 },
    };
    for (auto [best, start] : cases)
        EXPECT_EQ(SpawnRules::NextStartPowerFor(best), start) << best;
    // With b = 20 new blocks are 2^8 .. 2^13.
    EXPECT_EQ(SpawnRules::Lowest(SpawnRules::NextStartPowerFor(20)), 8);
    EXPECT_EQ(SpawnRules::Highest(SpawnRules::NextStartPowerFor(20)), 13);
}

}
