/*
 * Pins down the exact text that the number formatters of Static produce, along with its time
 * reading and its shuffle. The formatter tests are tables of value and expected text walked by one
 * loop, so a new case is one more row. The time and shuffle tests put a manual clock or a seeded
 * generator in place through a ScopedSeam held for the length of the test, which makes their
 * results repeatable.
 */
#include "puzzle/Static.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace chainly {

namespace {

    struct FormatCase {
        double value;
        const char* expected;
    };

    // Seventeen significant digits tell any two doubles apart, so a failure names the exact input.
    // The longest such text is about 24 characters, well inside the buffer.
    std::string Describe(double v)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return buffer;
    }

    const double NaN = std::numeric_limits<double>::quiet_NaN();

}

// A tier is a power of 1000, and the quotient is cut, not rounded: 65536 gives 65K. 2^244 is about
// 28 * 1000^24, and with "a" at tier 5, tier 24 is "t". The exponent form does round to two
// decimals, so 9.996e301 carries over into 1E+302.
TEST(StaticShortString, FormatsBlockNumbers)
{
    const FormatCase cases[] = {
        { 2, "2" },
        { 1024, "1024" },
        { 2047, "2047" },
        { 2048, "2K" },
        { 65536, "65K" },
        { std::ldexp(1.0, 19), "524K" },
        { std::ldexp(1.0, 20), "1M" },
        { std::ldexp(1.0, 30), "1B" },
        { std::ldexp(1.0, 40), "1T" },
        { std::ldexp(1.0, 50), "1a" },
        { std::ldexp(1.0, 100), "1f" },
        { std::ldexp(1.0, 244), "28t" },
        { std::ldexp(1.0, 400), "2aj" },
        { std::ldexp(1.0, 718), "1bp" }, // tier 72, the cap
        { 9999999, "9M" },
        { 5e243, "5by" }, // tier 81...
        { 5e246, "5ca" }, // ...is followed by 82: there is no "bz"
        { 1.23456e300, "1.23E+300" }, // tier 100 has no suffix
        { 1e301, "1E+301" },
        { 9.996e301, "1E+302" },
        { 0, "0" },
        { 1.5, "1.5" },
        { -4, "-4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Static::ShowDoubleInShortString(c.value), c.expected) << Describe(c.value);
}

// Scores keep up to seven digits before a suffix is used, and then take the lowest tier whose
// number still has at most seven. So 5e246 is 5,000,000bx here but 5ca as a short string, two
// tiers higher.
TEST(StaticShortScore, FormatsScores)
{
    const FormatCase cases[] = {
        { 0, "0" },
        { 2048, "2,048" },
        { 1234.5, "1,235" }, // halves away from zero
        { 9999999, "9,999,999" },
        { 10000000, "10,000K" },
        { 12345678, "12,345K" },
        { 999999999, "1,000,000K" }, // the single-precision quotient rounds up
        { 1234567890, "1,234,567K" },
        { 9999999999, "10,000M" }, // first choice is ten characters long, so the second tier is taken
        { 12345678901, "12,345M" },
        { 123456789012345, "123,456B" },
        { std::ldexp(1.0, 30), "1,073,741K" },
        { std::ldexp(1.0, 718), "1,378,913bn" },
        { 5e246, "5,000,000bx" },
        { 1e301, "10,000cr" },
        { 1e305, "1E+305" }, // tier 100
        { -1234567, "-1,234,567" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Static::ShowDoubleInShortScore(c.value), c.expected) << Describe(c.value);
}

TEST(StaticFormats, NotANumberAndInfinity)
{
    EXPECT_EQ(Static::ShowDoubleInShortString(NaN), "???");
    EXPECT_EQ(Static::ShowDoubleInShortScore(NaN), "???");
    // An overflowing score must still give a readable label, not junk from an undefined tier.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Static::ShowDoubleInShortString(inf), "Infinity");
    EXPECT_EQ(Static::ShowDoubleInShortScore(inf), "Infinity");
}

// The smallest 64-bit value is in the table because its magnitude does not fit the type: negating
// it to strip the sign would overflow.
TEST(StaticFormats, ThousandsSeparators)
{
    const struct {
        std::int64_t value;
        const char* expected;
    } cases[] = {
        { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 123456, "123,456" }, { 1234567, "1,234,567" }, { -1000, "-1,000" },
        { std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Static::FormatN0(c.value), c.expected);
    EXPECT_EQ(Static::FormatPlusN0(1250), "+1,250");
    // 1e20 lies beyond the 64-bit integer range, so it has to be formatted as a double.
    EXPECT_EQ(Static::FormatN0(1e20), "100,000,000,000,000,000,000");
}

// Single letters cover tiers 5 to 30 and pairs start at 31. Because "bz" is skipped, tier 82 is
// "ca" and 99 is "cr" (82 + 17). Tiers 0 and 100, just outside the ladder, give an empty suffix.
TEST(StaticFormats, TierSuffixLadder)
{
    const struct {
        int tier;
        const char* suffix;
    } cases[] = { { 1, "K" }, { 4, "T" }, { 5, "a" }, { 30, "z" }, { 31, "aa" }, { 56, "az" }, { 57, "ba" },
        { 72, "bp" }, { 81, "by" }, { 82, "ca" }, { 99, "cr" }, { 100, "" }, { 0, "" } };
    for (const auto& c : cases)
        EXPECT_EQ(Static::TierSuffix(c.tier), c.suffix) << c.tier;
}

TEST(StaticNowTime, CountsFromTheStartOf2015)
{
    ManualClock clock(1420070400 + 12345);
    ScopedSeam<Clock> seam(clock);
    EXPECT_EQ(Static::NowTime(), 12345);
    // The clock now stands at 12347.9 seconds; the fraction is dropped, not rounded.
    clock.Advance(2.9);
    EXPECT_EQ(Static::NowTime(), 12347);
}

TEST(StaticShuffleList, EmptiesTheInputAndKeepsEveryElement)
{
    SeededRandom random(3);
    ScopedSeam<Random> seam(random);

    std::vector<int> empty;
    EXPECT_TRUE(Static::ShuffleList(empty).empty());

    std::vector<int> input { 1, 2, 3, 4, 5, 6, 7, 8 };
    std::vector<int> shuffled = Static::ShuffleList(input);
    EXPECT_TRUE(input.empty());
    ASSERT_EQ(shuffled.size(), 8u);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    // The draw order follows the seeded source: same seed, same order.
    random.Reseed(3);
    // A fresh list is needed, since the first shuffle emptied its input.
    std::vector<int> again { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ(Static::ShuffleList(again), shuffled);
}

}
