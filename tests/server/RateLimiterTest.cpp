#include "RateLimiter.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

TEST(RateLimiterTest, BurstThenTheRatePerAddress)
{
    RateLimiter limiter(2); // bursts of 20
    int allowed = 0;
    for (int i = 0; i < 30; ++i)
        allowed += limiter.Allow("10.0.0.1", 100.0) ? 1 : 0;
    EXPECT_EQ(allowed, 20);
    EXPECT_TRUE(limiter.Allow("10.0.0.2", 100.0)) << "another address has its own bucket";
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 100.4));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.5)) << "one token back after half a second";
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 100.5));
    int later = 0;
    for (int i = 0; i < 30; ++i)
        later += limiter.Allow("10.0.0.1", 1000.0) ? 1 : 0;
    EXPECT_EQ(later, 20) << "a long pause refills only up to the burst";
}

TEST(RateLimiterTest, ACheapRequestTakesPartOfAToken)
{
    RateLimiter limiter(1); // bursts of 10
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.0, 0.1)) << i;
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.0)) << i;
    }
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 100.0)) << "a tenth of a token is left";
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 100.0, 0.05));
}

TEST(RateLimiterTest, ZeroMeansNoLimit)
{
    RateLimiter off(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(off.Allow("10.0.0.1", 1.0));
}

}
}
