/*
 * Checks integer formatting with .NET-style format strings: grouping, decimals, zero padding and
 * the fallback for formats that are not supported.
 */
#include "data/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace chainly {

TEST(NumberFormat, StandardFormatsOfWholeNumbers)
{
    // D pads the digits and leaves the sign out of the count, so -42 with D5 has five digits after
    // the minus; D2 never shortens 123456. The smallest 64-bit value has no positive counterpart,
    // so negating it first would overflow.
    const struct {
        std::int64_t value;
        const char* format;
        const char* expected;
    } cases[] = {
        { 1234567, "N0", "1,234,567" },
        { -1234567, "n0", "-1,234,567" },
        { 999, "N0", "999" },
        { 1234, "N", "1,234.00" },
        { 1234, "N1", "1,234.0" },
        { 1234, "F", "1234.00" },
        { 1234, "F0", "1234" },
        { 42, "D5", "00042" },
        { -42, "D5", "-00042" },
        { 123456, "D2", "123456" },
        { 1234567, "G", "1234567" },
        { 1234567, "", "1234567" },
        { std::numeric_limits<std::int64_t>::min(), "N0", "-9,223,372,036,854,775,808" },
        { std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(NumberFormat, FormatsItDoesNotKnowGivePlainDigits)
{
    // A bad precision or a custom pattern falls back to the plain number, not to an error or an
    // empty text.
    for (const char* format : { "Q", "N-1", "Nx", "D100", "#,0" })
        EXPECT_EQ(NumberFormat::Format(1234, format), "1234") << format;
}

}
