/*
 * Pins down SeededRandom::Range: the upper bound is excluded, so Range(1, 7) gives 1 to 6, and
 * equal seeds repeat the sequence.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(SeededRandom, SameSeedGivesSameSequenceWithinBounds)
{
    SeededRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(1, 7);
        EXPECT_EQ(x, b.Range(1, 7));
        EXPECT_GE(x, 1);
        EXPECT_LT(x, 7);
    }
}

TEST(SeededRandom, EmptyRangeGivesItsLowerEnd)
{
    SeededRandom r(1);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

}
