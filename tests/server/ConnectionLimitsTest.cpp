/*
 * Exercises the counting of open connections: admission against a cap per address and a total,
 * release, and the pressure signal near the total.
 */
#include "ConnectionLimits.h"

#include <gtest/gtest.h>

namespace chainly::testing {
namespace {

using Admission = ConnectionLimits::Admission;

TEST(ConnectionLimitsTest, EachAddressHasItsShareAndTheServerItsTotal)
{
    ConnectionLimits limits(2, 8);
    EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::Admitted);
    EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::Admitted);
    // A refused connection takes no place, or Open() would not be 3 below.
    EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::OverAddress);
    EXPECT_EQ(limits.Admit("10.0.0.2"), Admission::Admitted) << "another address has its own share";
    limits.Release("10.0.0.1");
    EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::Admitted) << "a closed connection frees its place";
    EXPECT_EQ(limits.Open(), 3);

    // Five new addresses fill the places from 3 to 8, so the next one meets the total although its
    // own share is unused.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(limits.Admit("10.0.0." + std::to_string(i)), Admission::Admitted);
    EXPECT_EQ(limits.Admit("10.0.0.99"), Admission::OverTotal);
}

TEST(ConnectionLimitsTest, NoCapPerAddressBehindALoadBalancer)
{
    // A per-address cap of 0 means no cap; only the total of 100 still refuses.
    ConnectionLimits limits(0, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::Admitted);
    EXPECT_EQ(limits.Admit("10.0.0.1"), Admission::OverTotal);
}

TEST(ConnectionLimitsTest, PressurePastThreeQuartersOfTheTotal)
{
    ConnectionLimits limits(0, 8);
    for (int i = 0; i < 6; ++i)
        limits.Admit("a");
    // 6 of 8 is exactly three quarters and not yet pressure; the seventh connection is.
    EXPECT_FALSE(limits.UnderPressure());
    limits.Admit("a");
    EXPECT_TRUE(limits.UnderPressure());
    limits.Release("a");
    EXPECT_FALSE(limits.UnderPressure());
    limits.Release("unknown");
    EXPECT_EQ(limits.Open(), 6) << "an address never admitted releases nothing";
}

}
}
