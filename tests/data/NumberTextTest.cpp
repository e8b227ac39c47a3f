/*
 * Fixes how numbers turn into text and back. Doubles are written with at most fifteen significant
 * digits, and the lenient readers turn unusable text into zero. The strict integer parsers return
 * an empty optional instead, so a caller can tell a bad text from a real zero.
 */
#include "data/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chainly {

TEST(NumberText, FormatsDoublesInTheGeneralFifteenDigitForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // The exponent form starts at 1E+15 and again below 0.00001, with at least two exponent
    // digits. Which form applies is settled after rounding to fifteen digits, and trailing zeros
    // are dropped: 0.1 + 0.2 is 0.30000000000000004 as a double but prints as 0.3.
    const Case cases[] = {
        { 0.0, "0" },
        { 12.5, "12.5" },
        { -3.0, "-3" },
        { 123.456, "123.456" },
        { 17184063488.0, "17184063488" },
        { 0.1 + 0.2, "0.3" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 999999999999999.0, "999999999999999" },
        { 999999999999999.9, "1E+15" }, // rounds up to 16 digits, so the exponent form
        { 1e15, "1E+15" },
        { 9007199254740992.0, "9.00719925474099E+15" },
        { -1.5e20, "-1.5E+20" },
        { std::ldexp(1.0, 718), "1.3789130657755E+216" },
        { 1e-5, "0.00001" },
        { 0.0001, "0.0001" },
        { 0.0000012345, "1.2345E-06" },
        { 1e-300, "1E-300" },
        { std::numeric_limits<double>::infinity(), "Infinity" },
        { std::numeric_limits<double>::quiet_NaN(), "NaN" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::FormatDouble(c.value), c.text) << c.text;
}

TEST(NumberText, FormattedDoublesReadBackWithinFifteenDigits)
{
    // Rounding to fifteen digits shifts a value by at most about 5e-15 of its size, so the 1e-14
    // tolerance holds while a lost digit would not pass.
    for (double v : { 1.0, 2.5e-7, 8612949134.0, 2.19902325555e12, std::ldexp(1.0, 700), -42.125 }) {
        double back = NumberText::LenientDouble(NumberText::FormatDouble(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << v;
    }
}

TEST(NumberText, LenientDoubleReadsCommaAsPointAndGivesZeroOtherwise)
{
    struct Case {
        const char* text;
        double value;
    };
    // The whole text has to be a number apart from spaces around it, so "1e" and "1 2" give zero
    // instead of their leading 1. Out-of-range values are still numbers: too large becomes
    // infinity, too small becomes zero.
    const Case cases[] = {
        { "12,5", 12.5 },
        { "12.5", 12.5 },
        { " -0.25 ", -0.25 },
        { "+7", 7 },
        { "1.5E+20", 1.5e20 },
        { "2.5e-7", 2.5e-7 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1e999", std::numeric_limits<double>::infinity() },
        { "1e-999", 0 },
        { "-Infinity", -std::numeric_limits<double>::infinity() },
        { "", 0 },
        { "abc", 0 },
        { "1,000.5", 0 }, // two points once the comma is read as one
        { "inf", 0 },
        { "0x10", 0 },
        { "1e", 0 },
        { "--1", 0 },
        { "1 2", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::LenientDouble(c.text), c.value) << c.text;
    // Kept out of the table because NaN is not equal to itself.
    EXPECT_TRUE(std::isnan(NumberText::LenientDouble("NaN")));
}

TEST(NumberText, IntegersParseStrictlyWithinRange)
{
    EXPECT_EQ(NumberText::ParseLong("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(NumberText::ParseLong("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    // One past the largest value must fail and not wrap round to the smallest.
    EXPECT_FALSE(NumberText::ParseLong("9223372036854775808"));
    EXPECT_FALSE(NumberText::ParseInt("0x1F"));
    EXPECT_FALSE(NumberText::ParseInt("+"));
    // Leading zeros do not switch to octal.
    EXPECT_EQ(NumberText::ParseInt("007"), 7);
    EXPECT_EQ(NumberText::LenientInt("twelve"), 0);
    EXPECT_EQ(NumberText::LenientLong("\t378432000\n"), 378432000);
}

}
